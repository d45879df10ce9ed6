#include "core/platform/OwnerOnlyFile.h"

#include "core/platform/Utf16.h"

#include <windows.h>

#include <aclapi.h>

#include <memory>
#include <vector>

namespace regsniper {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string SystemError(const std::string& path, DWORD code) {
    return path + ": Windows error " + std::to_string(code);
}

// The user this process runs as, in a buffer that holds the SID the ACE points at.
bool CurrentUser(std::vector<unsigned char>& buffer, PSID& user) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return false;
    }
    const Handle token(raw);
    DWORD size = 0;
    GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    if (!GetTokenInformation(raw, TokenUser, buffer.data(), size, &size)) {
        return false;
    }
    user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return true;
}

// The owner-only rights of Windows: a protected DACL (nothing inherited from the folder) with
// full control for the current user and no entry for anybody else.
DWORD RestrictToUser(const std::wstring& path) {
    std::vector<unsigned char> buffer;
    PSID user = nullptr;
    if (!CurrentUser(buffer, user)) {
        return GetLastError();
    }
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(user);
    PACL acl = nullptr;
    if (const DWORD made = SetEntriesInAclW(1, &access, nullptr, &acl); made != ERROR_SUCCESS) {
        return made;
    }
    const DWORD set =
        SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return set;
}

} // namespace

bool MakeOwnerOnly(const std::string& path, WhenMissing missing, std::string& error) {
    const std::wstring wide = WideFromUtf8(path);
    // Opened (or made) only to be sure it is there; the rights go on by name.
    HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                missing == WhenMissing::Create ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = SystemError(path, GetLastError());
        return false;
    }
    CloseHandle(opened);
    if (const DWORD failed = RestrictToUser(wide); failed != ERROR_SUCCESS) {
        error = SystemError(path, failed);
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        const std::wstring wideSide = WideFromUtf8(side);
        if (GetFileAttributesW(wideSide.c_str()) == INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        if (const DWORD failed = RestrictToUser(wideSide); failed != ERROR_SUCCESS) {
            error = SystemError(side, failed);
            return false;
        }
    }
    return true;
}

} // namespace regsniper
