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

TestProgram::TestProgram(const ApiList& interfaces)
    : Dir(interfaces), app_(std::make_unique<CMainApp>()) {
    app_->OpenJournal();
}

} // namespace regsniper::test
