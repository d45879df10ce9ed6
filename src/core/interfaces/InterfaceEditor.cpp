#include "core/interfaces/InterfaceEditor.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/ComputedPlaceholders.h"
#include "core/runtime/EnumNames.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace regsniper {

namespace {

// Looked up by status, so the five texts must stay in the order of the enum's values; Ok comes
// first with the empty text.
constexpr EnumNames<InterfaceEditStatus, 5> kEditMessages{
    {"", "选择错误接口", "接口已经存在", "返回值为空", "接口设置有误"}};

// Changed keeps its default of false, which holds because callers refuse before they touch the
// list.
InterfaceEditResult Refusal(InterfaceEditStatus status, const std::string& subject) {
    InterfaceEditResult result;
    result.Status = status;
    result.Error = InterfaceEditMessage(status);
    result.Subject = subject;
    return result;
}

int IndexOf(const ApiList& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ApiInfo& api) { return api.InterFaceName == name; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool ValidIndex(const ApiList& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// The checks shared by every edit: a malformed record is refused; an empty success marker is a
// refusal under Refuse, else a warning on `result`.
bool RecordRefused(const ApiInfo& record, EditChecks checks, InterfaceEditResult& result) {
    // The general message set by Refusal gives way to the exact fault, while Status stays
    // BadTemplate.
    if (const auto error = FindRecordError(record)) {
        result = Refusal(InterfaceEditStatus::BadTemplate, record.InterFaceName);
        result.Error = *error;
        return true;
    }
    if (!record.SuccessValue.empty()) {
        return false;
    }
    if (checks == EditChecks::Refuse) {
        result = Refusal(InterfaceEditStatus::EmptySuccessValue, record.InterFaceName);
        return true;
    }
    result.Warnings.push_back(InterfaceEditMessage(InterfaceEditStatus::EmptySuccessValue));
    return false;
}

} // namespace

const char* InterfaceEditMessage(InterfaceEditStatus status) {
    return kEditMessages(status);
}

std::optional<std::string> FindRecordError(const ApiInfo& record) {
    const auto in = [](std::string_view where, std::optional<std::string> error) {
        return error ? std::optional<std::string>("[" + std::string(where) + "] " + *error)
                     : std::nullopt;
    };
    const auto tooLong = [](const std::string& value) -> std::optional<std::string> {
        if (value.size() <= kLongestFieldValue) {
            return std::nullopt;
        }
        return "内容超过 " + std::to_string(kLongestFieldValue >> 10) + " KiB";
    };
    for (const ApiInfoField& field : kApiInfoFields) {
        if (field.Text == nullptr) {
            continue;
        }
        if (auto error = in(field.Name, tooLong(record.*field.Text))) {
            return error;
        }
    }
    for (const std::string& line : record.Options.Headers) {
        if (auto error = in("请求头", tooLong(line))) {
            return error;
        }
    }
    if (auto error = in("处理中规则", tooLong(record.Options.Pending.Text))) {
        return error;
    }
    if (auto error = in("网址", FindTemplateError(record.CommonUrl))) {
        return error;
    }
    if (auto error = in("POST数据", FindTemplateError(record.PostData))) {
        return error;
    }
    for (const std::string& line : record.Options.Headers) {
        if (auto error = in("请求头", FindTemplateError(line))) {
            return error;
        }
    }
    return in("高级设置",
              CheckRequestOptions(record.Options, record.SuccessValue, record.FailureValue));
}

void SetMethod(ApiInfo& record, HttpMethod method) {
    record.IsGet = method == HttpMethod::Get;
    record.IsPost = method == HttpMethod::Post;
}

int FindInterface(const AppState& state, const std::string& name) {
    // The lock ends with this call, so the index may be stale by the time it is used;
    // UpdateInterface therefore compares the name again.
    std::lock_guard lock(state.InterfacesLock);
    return IndexOf(state.InterfaceList, name);
}

InterfaceEditResult ReadInterface(const AppState& state, const std::string& name, ApiInfo& record) {
    std::lock_guard lock(state.InterfacesLock);
    const int index = IndexOf(state.InterfaceList, name);
    if (index < 0) {
        return Refusal(InterfaceEditStatus::WrongInterface, name);
    }
    record = state.InterfaceList[index];
    return {};
}

InterfaceEditResult AddInterface(AppState& state, const ApiInfo& record, EditChecks checks) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& list = state.InterfaceList;
    // Tested before the record itself and under both kinds of checks, so a malformed record with a
    // taken name reports NameExists.
    if (IndexOf(list, record.InterFaceName) >= 0) {
        return Refusal(InterfaceEditStatus::NameExists, record.InterFaceName);
    }
    InterfaceEditResult result;
    if (RecordRefused(record, checks, result)) {
        return result;
    }
    list.push_back(record);
    result.Changed = true;
    return result;
}

InterfaceEditResult UpdateInterface(AppState& state, int index, const std::string& name,
                                    const std::function<void(ApiInfo&)>& edit, EditChecks checks) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& list = state.InterfaceList;
    if (!ValidIndex(list, index) || list[index].InterFaceName != name) {
        return Refusal(InterfaceEditStatus::WrongInterface, name);
    }
    // Working on a copy lets a refused edit be dropped without undoing anything.
    ApiInfo edited = list[index];
    edit(edited);
    // An unchanged name is skipped, because the lookup would find the edited interface itself.
    if (checks == EditChecks::Refuse && edited.InterFaceName != name &&
        IndexOf(list, edited.InterFaceName) >= 0) {
        return Refusal(InterfaceEditStatus::NameExists, edited.InterFaceName);
    }
    InterfaceEditResult result;
    if (RecordRefused(edited, checks, result)) {
        return result;
    }
    // Compared before the move below, which overwrites the old record; an edit that alters nothing
    // reports Changed as false.
    result.Changed = edited != list[index];
    list[index] = std::move(edited);
    return result;
}

InterfaceEditResult DeleteInterface(AppState& state, const std::string& name) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& list = state.InterfaceList;
    const int index = IndexOf(list, name);
    if (index < 0) {
        return Refusal(InterfaceEditStatus::WrongInterface, name);
    }
    list.erase(list.begin() + index);
    InterfaceEditResult result;
    result.Changed = true;
    return result;
}

InterfaceEditResult ChooseInterfaceMethod(AppState& state, int index, HttpMethod method) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& list = state.InterfaceList;
    if (!ValidIndex(list, index)) {
        return Refusal(InterfaceEditStatus::WrongInterface, "");
    }
    const ApiInfo before = list[index];
    SetMethod(list[index], method);
    InterfaceEditResult result;
    result.Changed = list[index] != before;
    return result;
}

InterfaceEditResult ImportInterfaces(AppState& state, const ApiList& records, bool replace) {
    std::lock_guard lock(state.InterfacesLock);
    // Records go into a copy that replaces the real list only at the end, so a refusal at the
    // third record also discards the first two.
    ApiList list = state.InterfaceList;
    std::set<std::string> seen;
    InterfaceEditResult result;
    for (const ApiInfo& record : records) {
        // Catches names repeated within the import; without it, under `replace`, the second record
        // would silently overwrite the first.
        if (!seen.insert(record.InterFaceName).second) {
            return Refusal(InterfaceEditStatus::NameExists, record.InterFaceName);
        }
        if (RecordRefused(record, EditChecks::Refuse, result)) {
            return result;
        }
        // Since repeats are already ruled out, a hit here is an interface that was in the list
        // before the import.
        const int index = IndexOf(list, record.InterFaceName);
        if (index < 0) {
            list.push_back(record);
        } else if (replace) {
            list[index] = record;
        } else {
            return Refusal(InterfaceEditStatus::NameExists, record.InterFaceName);
        }
    }
    // Replacing interfaces with identical records leaves this false.
    result.Changed = list != state.InterfaceList;
    state.InterfaceList = std::move(list);
    return result;
}

} // namespace regsniper
