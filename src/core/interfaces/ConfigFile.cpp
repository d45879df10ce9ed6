#include "core/interfaces/ConfigFile.h"

#include "core/interfaces/ConfigText.h"
#include "core/interfaces/Registration.h"
#include "core/platform/FileIo.h"
#include "core/platform/OwnerOnlyFile.h"
#include "core/runtime/FileLock.h"
#include "core/runtime/Messages.h"
#include "core/text/Digests.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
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
        if (!WriteFileAtomically(BackupPath(path), *pending.Original, error, AtLink::ReplaceLink)) {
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

// An interface of the Windows program's GBK file: its parameters went out as GBK bytes under
// the fixed header's own words, and they go on doing so after the file turns UTF-8. One that
// already has options of ours keeps them as they are.
void KeepTheWireBytesOfGbk(ApiList& interfaces) {
    for (ApiInfo& api : interfaces) {
        if (api.Options == RequestOptions{}) {
            api.Options.Encoding = ParameterEncoding::Gbk;
            api.Options.Headers.emplace_back(kFixedContentType);
        }
    }
}

// The interfaces of the file's bytes: the whole file; a file that is not UTF-8 was written by
// the Windows program and is converted from GBK; the Windows program read the file in text
// mode, where each CR LF arrives as one LF.
ConfigContents ParsedConfig(const std::string& bytes) {
    const bool legacy = !IsValidUtf8(bytes);
    ConfigContents contents =
        ReadConfigText(ReplaceAll(legacy ? GbkToUtf8(bytes) : bytes, "\r\n", "\n"));
    if (legacy) {
        KeepTheWireBytesOfGbk(contents.Interfaces);
    }
    return contents;
}

ConfigSnapshot SnapshotOf(const std::string& path, const std::string& bytes, ApiList interfaces,
                          int32_t skinIndex) {
    ConfigSnapshot snapshot;
    snapshot.Known = true;
    snapshot.Interfaces = std::move(interfaces);
    snapshot.SkinIndex = skinIndex;
    std::error_code error;
    const std::filesystem::path file(path);
    const auto changed = std::filesystem::last_write_time(file, error);
    snapshot.Present = !error;
    if (snapshot.Present) {
        snapshot.Size = static_cast<int64_t>(std::filesystem::file_size(file, error));
        snapshot.ChangedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(changed.time_since_epoch())
                .count();
        snapshot.Digest = Digest(DigestKind::Sha256, bytes);
    }
    return snapshot;
}

// Under the editing lock: when another editor saved the file since our snapshot, our changes go
// onto theirs (never the other way round, so a list older than the file is never written back),
// the merged list becomes InterfaceList, and the snapshot becomes the file as it is now; each
// interface both changed is named in a message. The file's bytes; nothing when it is missing or
// unreadable.
std::optional<std::string> TakeInOthersEdits(AppState& state, const std::string& path) {
    std::optional<std::string> disk = ReadWholeFile(path);
    if (!disk) {
        return disk;
    }
    std::vector<std::string> conflicts;
    {
        std::lock_guard lock(state.InterfacesLock);
        const ConfigSnapshot& base = state.LoadedConfig;
        ConfigSnapshot now = SnapshotOf(path, *disk, {}, 0);
        if (!base.Known || base.SameFileAs(now)) {
            return disk;
        }
        const ConfigContents theirs = ParsedConfig(*disk);
        MergedConfig merged = MergeInterfaceEdits(base, theirs.Interfaces, theirs.SkinIndex,
                                                  state.InterfaceList, state.SkinIndex);
        state.InterfaceList = std::move(merged.Interfaces);
        state.SkinIndex = merged.SkinIndex;
        conflicts = std::move(merged.Conflicts);
        now.Interfaces = theirs.Interfaces;
        now.SkinIndex = theirs.SkinIndex;
        state.LoadedConfig = std::move(now);
    }
    for (const std::string& name : conflicts) {
        ShowMessage("接口 " + name + " 也被另一个程序修改过，保存的是本程序的修改");
    }
    return disk;
}

} // namespace

void LoadInterfaces(AppState& state) {
    const std::string path = state.PathInWorkDir(kConfigFileName);
    // It holds API keys: a file copied in or made by the Windows program loses others' rights.
    std::string ignored;
    MakeOwnerOnly(path, WhenMissing::Fail, ignored);
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        const bool exists = Exists(path);
        if (exists) {
            RememberForBackup(path, std::nullopt, "接口文件无法读取，已备份为 system.xml.bak");
        } else {
            std::lock_guard lock(state.InterfacesLock);
            state.LoadedConfig = ConfigSnapshot();
            state.LoadedConfig.Known = true;
        }
        ShowMessage("接口加载失败");
        return;
    }
    const ConfigContents contents = ParsedConfig(*bytes);
    if (!contents.Clean) {
        RememberForBackup(path, *bytes, "接口文件不完整，已备份为 system.xml.bak");
    } else if (!IsValidUtf8(*bytes)) {
        RememberForBackup(path, *bytes, "接口文件已转换为 UTF-8，原文件已备份为 system.xml.bak");
    } else {
        ForgetBackup(path);
    }
    if (contents.MissingBlocks > 0) {
        const size_t found = contents.Interfaces.size();
        ShowMessage("接口数目有误：文件记有 " + std::to_string(found + contents.MissingBlocks) +
                    " 个接口，只找到 " + std::to_string(found) + " 个，已加载找到的接口");
    }
    {
        std::lock_guard lock(state.InterfacesLock);
        for (ApiList* list :
             {&state.Task1Interfaces, &state.Task2Interfaces, &state.InterfaceList}) {
            list->insert(list->end(), contents.Interfaces.begin(), contents.Interfaces.end());
        }
        state.LoadedConfig = SnapshotOf(path, *bytes, state.InterfaceList, contents.SkinIndex);
    }
    state.SkinIndex = contents.SkinIndex;
}

int SaveInterfaces(AppState& state) {
    const std::string path = state.PathInWorkDir(kConfigFileName);
    // One editor at a time, across processes: from here to the rename nobody else writes.
    const FileLock editing(path);
    if (!editing.Held()) {
        ShowMessage("接口保存失败: " + editing.Error());
        return 0;
    }
    const std::optional<std::string> onDisk = TakeInOthersEdits(state, path);
    std::string text;
    {
        std::lock_guard lock(state.InterfacesLock);
        text = WriteConfigText(state.InterfaceList, state.SkinIndex);
    }
    std::string error;
    bool saved = false;
    if (IsWriteProtected(path)) {
        // The rename would replace a read-only file too; the user meant to keep it as it is.
        error = std::strerror(EACCES);
    } else if (onDisk == text) {
        saved = true; // the file holds this list already
    } else {
        saved = BackUpBeforeSave(path, error) && WriteFileAtomically(path, text, error);
    }
    if (saved) {
        std::lock_guard lock(state.InterfacesLock);
        state.LoadedConfig = SnapshotOf(path, text, state.InterfaceList, state.SkinIndex);
    }
    if (!saved) {
        ShowMessage("接口保存失败: " + error);
        return 0;
    }
    return 1;
}

void TakeInInterfacesSavedElsewhere(AppState& state) {
    const std::string path = state.PathInWorkDir(kConfigFileName);
    const FileLock editing(path);
    if (editing.Held()) {
        TakeInOthersEdits(state, path);
    }
}

} // namespace regsniper
