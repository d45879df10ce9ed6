// Where the program keeps its working files. From the build tree (and wherever its own files
// are not beside it) that is the current directory; an installed program, whose folder is not
// the user's to write, works in the user's folder (core/platform/ProgramFolders.h:
// $XDG_DATA_HOME/regsniper, %APPDATA%\RegSniper), filled on first start from the install's
// shared folder.
#pragma once
#include "core/platform/ProgramFolders.h"

#include <filesystem>
#include <string>

namespace regsniper {

// The shared folder of an install beside `executable` (Linux: <its folder>/../share/regsniper;
// Windows: its own folder when not writable) when that holds the settings database; empty when
// the program does not run from an install.
std::filesystem::path InstalledSharedDir(const std::filesystem::path& executable);

// Creates `dir` (mode 0700, parents as needed) and copies into it whatever of the shipped
// working files of `sharedDir` (when not empty: system.mdb, skin/, rdap/) it does not hold yet,
// then writes a system.xml without
// interfaces when there is none. Files already there are never touched. False with the system's
// reason in `error`.
bool PrepareUserWorkDir(const std::filesystem::path& dir, const std::filesystem::path& sharedDir,
                        std::string& error);

// The working directory of this run: `chosen` when the user named one (made absolute, and set up
// like a first start's folder when it holds no settings database yet); else, for an installed
// program, the prepared user folder; else empty, meaning the current directory. Throws
// std::runtime_error when the folder cannot be made.
std::string ResolveWorkDir(const std::string& chosen);

// Moves into the working directory ResolveWorkDir gives, for a program that uses the current
// directory throughout. False when that failed; the reason has been shown as a message.
bool EnterWorkDir(const std::string& chosen);

} // namespace regsniper
