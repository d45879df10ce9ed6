#include "support/ProgramDir.h"

#include "core/interfaces/ConfigText.h"

#include <filesystem>

namespace regsniper::test {

ProgramDir::ProgramDir() {
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, File("system.mdb"));
}

ProgramDir::ProgramDir(const ApiList& interfaces) : ProgramDir() {
    Write("system.xml", WriteConfigText(interfaces, 0));
}

std::filesystem::path MachineDir(const TestWorkDir& root, const std::string& name,
                                 const ApiList& interfaces) {
    std::filesystem::create_directories(root.File(name));
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, root.File(name + "/system.mdb"));
    root.Write(name + "/system.xml", WriteConfigText(interfaces, 0));
    return root.File(name);
}

TestProgram::TestProgram(const ApiList& interfaces)
    : Dir(interfaces), app_(std::make_unique<CMainApp>()) {
    app_->OpenJournal();
}

} // namespace regsniper::test
