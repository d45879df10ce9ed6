#include "core/batch/ImportBox.h"

#include "core/batch/AllDomainsList.h"
#include "core/batch/DomainImport.h"
#include "core/runtime/Messages.h"
#include "core/text/Strings.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace regsniper {

namespace {

// The box text as a path: one line, blanks around it dropped; nothing when it is a list.
std::optional<std::string> AsPath(std::string_view boxText) {
    const size_t first = boxText.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t last = boxText.find_last_not_of(" \t\r\n");
    const std::string_view line = boxText.substr(first, last - first + 1);
    if (line.find('\n') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path(line);
    struct stat info {};
    // A name that is there is a file whatever its extension; a typed ".txt" or ".xml" name that
    // is not there is still meant as one, and its failure is reported.
    if (stat(path.c_str(), &info) == 0 || Contains(line, ".txt") || Contains(line, ".xml")) {
        return path;
    }
    return std::nullopt;
}

bool IsQueryExport(std::string_view path) {
    return path.size() >= 4 && EqualsNoCase(path.substr(path.size() - 4), ".xml");
}

} // namespace

ImportCommandResult ImportCommand(AppState& state, std::string_view boxText) {
    if (Contains(boxText, kImportPromptFirstLine)) {
        ShowMessage("需要清空默认说明文字");
        return ImportCommandResult::PromptText;
    }
    // The view is empty while the import runs.
    ClearAllDomains(state);
    const auto path = AsPath(boxText);
    if (!path) {
        ImportPastedText(state, boxText);
        return ImportCommandResult::Imported;
    }
    const bool read =
        IsQueryExport(*path) ? ImportQueryExport(state, *path) : ImportTextFile(state, *path);
    return read ? ImportCommandResult::Imported : ImportCommandResult::FileFailed;
}

} // namespace regsniper
