#include "core/interfaces/ConfigFile.h"

#include "core/interfaces/ConfigText.h"
#include "core/runtime/FileIo.h"
#include "core/runtime/Messages.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"

#include <cerrno>
#include <cstring>

namespace regsniper {

void LoadInterfaces(AppState& state) {
    const auto bytes = ReadWholeFile(state.PathInWorkDir(kConfigFileName));
    if (!bytes) {
        ShowMessage("接口加载失败");
        return;
    }
    // The Windows program read the file in text mode, where each CR LF arrives as one LF.
    const ConfigContents contents =
        ReadConfigText(ReplaceAll(LegacyTextToUtf8(*bytes), "\r\n", "\n"));
    {
        std::lock_guard lock(state.InterfacesLock);
        for (ApiList* list :
             {&state.Task1Interfaces, &state.Task2Interfaces, &state.InterfaceList}) {
            list->insert(list->end(), contents.Interfaces.begin(), contents.Interfaces.end());
        }
    }
    state.SkinIndex = contents.SkinIndex;
}

int SaveInterfaces(AppState& state) {
    std::string text;
    {
        std::lock_guard lock(state.InterfacesLock);
        text = WriteConfigText(state.InterfaceList, state.SkinIndex);
    }
    const std::string path = state.PathInWorkDir(kConfigFileName);
    std::string error;
    if (IsWriteProtected(path)) {
        // The rename would replace a read-only file too; the user meant to keep it as it is.
        error = std::strerror(EACCES);
    } else if (WriteFileAtomically(path, text, error)) {
        return 1;
    }
    ShowMessage("接口保存失败: " + error);
    return 0;
}

} // namespace regsniper
