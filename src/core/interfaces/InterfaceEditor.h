// The rules for changing InterfaceList: add, update (rename included), delete, the GET/POST
// choice and the import of a whole list, with the messages the interface page has always shown.
// Every call changes the list in memory only; the caller saves system.xml (SaveInterfaces)
// after a change, so that it can first bring its own view up to date.
#pragma once
#include "core/app/AppState.h"
#include "core/interfaces/ApiInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// The order of the values carries their messages (InterfaceEditMessage).
enum class InterfaceEditStatus {
    Ok,
    WrongInterface, // "选择错误接口": the interface meant is not there (or not where it was)
    NameExists,     // "接口已经存在"
    EmptySuccessValue, // "返回值为空", refused only under EditChecks::Refuse
    BadTemplate,       // "接口设置有误": a malformed function, header line, rule or content
                       // type; the result's Error names the fault. Refused under both checks,
                       // so the fault shows at the save and never at the moment of a drop.
};

// The message of a status: the page's box text; empty for Ok.
const char* InterfaceEditMessage(InterfaceEditStatus status);

// What the checks do with an empty success marker and with a second interface of one name.
// The page has always warned about the first and allowed the second: the user sees the result
// at once and can mend it. A command line has nobody to read a warning, and an empty marker
// makes every reply count as success, so there both are refused.
enum class EditChecks { Warn, Refuse };

struct InterfaceEditResult {
    InterfaceEditStatus Status = InterfaceEditStatus::Ok;
    std::string Error;                 // the message of Status; empty when Ok
    std::string Subject;               // the interface name a refusal is about
    std::vector<std::string> Warnings; // messages of an edit that went through
    bool Changed = false;              // the list differs from before the call

    bool Ok() const { return Status == InterfaceEditStatus::Ok; }
};

// The most bytes one field, header line or pending rule of a record may hold: more is no
// registrar's value, and a template that pulls in many such values must stay a sane request.
inline constexpr size_t kLongestFieldValue = 64 * 1024;

// The first field too long to store (by its tag name: "[ApiKey] 内容超过 64 KiB"), or template,
// header line or option of the record that cannot work as written, as the message to show
// ("[网址] 未知的函数：${md4:x}"); nothing when the record is sound.
std::optional<std::string> FindRecordError(const ApiInfo& record);

enum class HttpMethod { Get, Post };

// Sets the method's flag and clears the other, as the page's radios do.
void SetMethod(ApiInfo& record, HttpMethod method);

// Index of the first interface named exactly `name`; -1 when none is.
int FindInterface(const AppState& state, const std::string& name);

// Copies the first interface named `name` into `record`.
InterfaceEditResult ReadInterface(const AppState& state, const std::string& name, ApiInfo& record);

// Appends `record`; refused when an interface already has its name.
InterfaceEditResult AddInterface(AppState& state, const ApiInfo& record, EditChecks checks);

// Applies `edit` to the interface at `index`, which must still be named `name` (the page edits
// what it shows; a command names what it means). A rename is checked against the others only
// under EditChecks::Refuse. The edit runs on a copy, under the interfaces' lock: keep it short.
InterfaceEditResult UpdateInterface(AppState& state, int index, const std::string& name,
                                    const std::function<void(ApiInfo&)>& edit, EditChecks checks);

// Removes the first interface named `name`.
InterfaceEditResult DeleteInterface(AppState& state, const std::string& name);

// The page's Get/Post radios: the interface at `index` takes the method at once.
InterfaceEditResult ChooseInterfaceMethod(AppState& state, int index, HttpMethod method);

// Adds every record of `records` (in their order), all or nothing. A name that is already in
// the list is refused, or with `replace` takes the place of that interface; two records of one
// name are always refused. Empty success markers are refused.
InterfaceEditResult ImportInterfaces(AppState& state, const ApiList& records, bool replace);

} // namespace regsniper
