// A working directory as the program ships, and a whole program started in one: for the tests
// that need what only the program object does (loading and saving system.xml, its exit), and
// for the CLI tests, whose program reads both files.
#pragma once
#include "app/CMainApp.h"
#include "core/interfaces/ApiInfo.h"
#include "support/TestWorkDir.h"

#include <filesystem>
#include <memory>
#include <string>

namespace regsniper::test {

// A TestWorkDir holding the settings database the build makes (system.mdb); with `interfaces`
// also system.xml holding them (skin 0), written as the program writes it.
class ProgramDir : public TestWorkDir {
public:
    ProgramDir();
    explicit ProgramDir(const ApiList& interfaces);
};

// For a ProgramDir whose system.xml lists no interface.
inline const ApiList kNoInterfaces;

// One machine's working directory `name` inside `root`, as a ProgramDir holds it, for tests that
// run several programs side by side (each with --workdir): its path.
std::filesystem::path MachineDir(const TestWorkDir& root, const std::string& name,
                                 const ApiList& interfaces);

// A CMainApp started in a ProgramDir with `interfaces`. Messages of the start-up are not
// recorded: install a recorder after it when a test reads them.
class TestProgram {
public:
    explicit TestProgram(const ApiList& interfaces = {});

    AppState& State() { return app_->State; }
    // Ends the program as its exit does (every thread stopped, then system.xml saved); once.
    void End() { app_.reset(); }

    ProgramDir Dir;

private:
    std::unique_ptr<CMainApp> app_;
};

} // namespace regsniper::test
