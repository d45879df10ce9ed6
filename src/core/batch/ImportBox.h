// The import box of the batch page and its "导入" command: the box text is either a file path
// (one line naming a file that is there, or with ".txt" or ".xml" in it; a ".xml" file is the
// query tool's export, any other a plain list) or a pasted list.
#pragma once
#include <string_view>

namespace regsniper {

struct AppState;

// The first line of the import box's prompt; a box text containing it is the prompt.
inline constexpr std::string_view kImportPromptFirstLine = "输入域名：\r\n";

enum class ImportCommandResult {
    PromptText, // the prompt was still in the box: the page empties the box
    Imported,
    FileFailed, // a file could not be read (its message was shown); AllDomains is empty
};

// Runs the command on the whole box text. May run on any thread: every change to AllDomains is
// one quick swap under DomainsLock.
ImportCommandResult ImportCommand(AppState& state, std::string_view boxText);

} // namespace regsniper
