#include "core/app/AppState.h"

#include "core/platform/ProgramFolders.h"

namespace regsniper {

namespace {
constexpr size_t kWorkDirCapacity = 500; // bytes, the terminator included

constexpr std::array<const char*, 21> kSkinFileNames{
    "skinh.she",      "adamant.she",    "aero.she",     "asus.she",     "black.she",    "china.she",
    "compact.she",    "darkroyale.she", "dogmax.she",   "elegance.she", "enjoy.she",    "gem.she",
    "hlong.she",      "homestead.she",  "insomnia.she", "itunes.she",   "longhorn.she", "MSN.she",
    "office2007.she", "REAL.she",       "积木.she"};

std::string CurrentDirectory() {
    std::string dir = CurrentFolder();
    if (dir.empty() || dir.size() >= kWorkDirCapacity) {
        return {};
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir == "/" ? std::string() : dir;
}
} // namespace

AppState::AppState() : WorkDir(CurrentDirectory()) {
    for (size_t i = 0; i < kSkinFileNames.size(); ++i) {
        SkinFiles[i] = kSkinFileNames[i];
    }
}

TaskSlot AppState::Task(int number) {
    if (number == 2) {
        return {2,          Task2Running,    Task2Interval,   Task2Interfaces,       Task2Domain,
                Task2Log,   Task2CountLabel, Task2StartLabel, Task2LogFeed,          Task2NoteFeed,
                Task2RunId, Task2LogSizes,   Task2SuccessRun, Task2EndedBySuccessRun};
    }
    return {1,          Task1Running,    Task1Interval,   Task1Interfaces,       Task1Domain,
            Task1Log,   Task1CountLabel, Task1StartLabel, Task1LogFeed,          Task1NoteFeed,
            Task1RunId, Task1LogSizes,   Task1SuccessRun, Task1EndedBySuccessRun};
}

std::string AppState::PathInWorkDir(const std::string& name) const {
    return WorkDir + "/" + name;
}

} // namespace regsniper
