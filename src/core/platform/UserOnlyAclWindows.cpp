#include "core/platform/UserOnlyAcl.h"

#include <aclapi.h>

#include <memory>
#include <vector>

namespace regsniper {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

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

} // namespace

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

} // namespace regsniper
