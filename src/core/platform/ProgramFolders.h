// Where the program's files are and where the user's working files go, in each system's
// custom: on Linux an install under bin/ with its shared files in ../share/regsniper works in
// $XDG_DATA_HOME/regsniper; on Windows a program whose folder the user cannot write (an install
// under Program Files) works in %APPDATA%\RegSniper, filled from the program's folder.
#pragma once
#include <filesystem>
#include <string>

namespace regsniper {

// The program file that runs; empty when the system does not say.
std::filesystem::path OwnProgramFile();

// Where an install beside `executable` would keep its shared files (whether it holds them is
// the caller's to check); empty when the program does not run from an install.
std::filesystem::path SharedFolderCandidate(const std::filesystem::path& executable);

// The user's folder for the working files of an installed program; empty, with the reason in
// `why`, when the environment names none.
std::filesystem::path UserDataFolder(std::string& why);

// $XDG_DATA_HOME/regsniper, or ~/.local/share/regsniper when the variable is unset, empty or
// not absolute (as the XDG rules say); empty when there is no home either.
std::filesystem::path UserWorkDir(const char* xdgDataHome, const char* home);

// The current directory in UTF-8; empty when the system cannot say.
std::string CurrentFolder();

// Makes `dir` the current directory; false with the system's reason.
bool ChangeDirectory(const std::string& dir, std::string& error);

} // namespace regsniper
