#include "core/interfaces/ConfigFile.h"

#include "core/interfaces/ConfigText.h"
#include "core/platform/FileIo.h"
#include "core/runtime/Messages.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace regsniper {

namespace {

// A file this run loaded that the writer would not have written as it stands: its original
// bytes go to the backup before the first save replaces it.
struct PendingBackup {
    std::optional<std::string> Original; // nothing when the file could not be read
    std::string Notice;
    bool Written = false;
};

std::mutex backupsLock;
std::map<std::string, PendingBackup> backups; // by the file's path

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

void RememberForBackup(const std::string& path, std::optional<std::string> original,
                       std::string notice) {
    std::lock_guard lock(backupsLock);
    PendingBackup& pending = backups[path];
    if (pending.Written && pending.Original == original) {
        return; // this original is already in the backup
    }
    pending = PendingBackup{std::move(original), std::move(notice), false};
}

void ForgetBackup(const std::string& path) {
    std::lock_guard lock(backupsLock);
    backups.erase(path);
}

// Writes the backup the file is owed, once per original. False (with the reason) when it could
// not be written: the file must then not be replaced.
bool BackUpBeforeSave(const std::string& path, std::string& error) {
    std::string notice;
    {
        std::lock_guard lock(backupsLock);
        const auto it = backups.find(path);
        if (it == backups.end() || it->second.Written) {
            return true;
        }
        PendingBackup& pending = it->second;
        if (!pending.Original) {
            // Unreadable at start-up: a copy now, or no save at all.
            pending.Original = ReadWholeFile(path);
            if (!pending.Original) {
                error = std::strerror(errno == 0 ? EIO : errno);
                return false;
            }
        }
        if (!WriteFileAtomically(BackupPath(path), *pending.Original, error)) {
            return false;
        }
        pending.Written = true;
        notice = pending.Notice;
    }
    ShowMessage(notice);
    return true;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

void LoadInterfaces(AppState& state) {
    const std::string path = state.PathInWorkDir(kConfigFileName);
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        if (Exists(path)) {
            RememberForBackup(path, std::nullopt, "接口文件无法读取，已备份为 system.xml.bak");
        }
        ShowMessage("接口加载失败");
        return;
    }
    const bool legacy = !IsValidUtf8(*bytes);
    // The Windows program read the file in text mode, where each CR LF arrives as one LF.
    const ConfigContents contents =
        ReadConfigText(ReplaceAll(legacy ? GbkToUtf8(*bytes) : *bytes, "\r\n", "\n"));
    if (!contents.Clean) {
        RememberForBackup(path, *bytes, "接口文件不完整，已备份为 system.xml.bak");
    } else if (legacy) {
        RememberForBackup(path, *bytes, "接口文件已转换为 UTF-8，原文件已备份为 system.xml.bak");
    } else {
        ForgetBackup(path);
    }
    if (contents.CountCapped) {
        ShowMessage("接口数目有误，只加载了前 " + std::to_string(contents.Interfaces.size()) +
                    " 个接口");
    }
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
    } else if (BackUpBeforeSave(path, error) && WriteFileAtomically(path, text, error)) {
        return 1;
    }
    ShowMessage("接口保存失败: " + error);
    return 0;
}

} // namespace regsniper
