#include "core/batch/ImportBox.h"

#include "core/batch/AllDomainsList.h"
#include "core/batch/DomainImport.h"
#include "core/runtime/Messages.h"
#include "core/text/Strings.h"

#include <string>

namespace regsniper {

ImportCommandResult ImportCommand(AppState& state, std::string_view boxText) {
    if (Contains(boxText, kImportPromptFirstLine)) {
        ShowMessage("需要清空默认说明文字");
        return ImportCommandResult::PromptText;
    }
    // The view is empty while the import runs.
    ClearAllDomains(state);
    const bool isText = Contains(boxText, ".txt");
    const bool isExport = Contains(boxText, ".xml");
    if (!isText && !isExport) {
        ImportPastedText(state, boxText);
        return ImportCommandResult::Imported;
    }
    // A text naming both runs both imports in this order; the second replaces the first.
    const std::string path(boxText);
    if (isText && !ImportTextFile(state, path)) {
        return ImportCommandResult::FileFailed;
    }
    if (isExport && !ImportQueryExport(state, path)) {
        return ImportCommandResult::FileFailed;
    }
    return ImportCommandResult::Imported;
}

} // namespace regsniper
