// interfaces add | set | delete: the interface page's Add, Save and Delete for scripts, under
// the stricter checks that suit a run nobody watches.
#include "cli/CliSession.h"
#include "cli/InterfaceActions.h"
#include "core/interfaces/ApiInfoFields.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/InterfacePresets.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/runtime/FindBy.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace regsniper::cli {

namespace {

// The fields that --field sets: every text field that has no option or word of its own.
bool SetByField(const ApiInfoField& field) {
    // Each name here is set by another route: the NAME word or --rename, --url, --success,
    // --failure and --post. A field that gains its own option has to be added here, or --field
    // would set it as well.
    constexpr std::array<std::string_view, 5> kOwnOptions{
        "InterFaceName", "CommonUrl", "SuccessValue", "FailureValue", "PostData"};
    // Flag fields have a null Text and are left out; the method flags are set through --get and
    // --post instead.
    return field.Text != nullptr &&
           std::find(kOwnOptions.begin(), kOwnOptions.end(), field.Name) == kOwnOptions.end();
}

// Joins the accepted keys with ", " for the help text and the error of ParseField. Both use
// SetByField, so the list shown and the keys accepted cannot drift apart.
std::string FieldKeys() {
    std::string keys;
    for (const ApiInfoField& field : kApiInfoFields) {
        if (SetByField(field)) {
            keys += (keys.empty() ? "" : ", ") + std::string(field.Name);
        }
    }
    return keys;
}

// What the options of add and set say about the record; what they leave out stays as it is.
struct RecordOptions {
    // An optional tells "not given" from "given as empty text": --failure "" clears the refusal
    // text, while leaving --failure out keeps the old one.
    std::optional<std::string> Url;
    std::optional<std::string> PostData;
    std::optional<std::string> Success;
    std::optional<std::string> Failure;
    bool Get = false;
    // Pairs of a pointer to a string member of ApiInfo and its new value, resolved by ParseField
    // so that ApplyTo needs no lookup by name.
    std::vector<std::pair<std::string ApiInfo::*, std::string>> Fields;
    // --option TAG=VALUE, in the order given; the request options of system.xml's tags.
    std::vector<std::pair<std::string, std::string>> Options;

    // Works on a fresh record, a copy of a preset or an existing interface alike, since it touches
    // only what was given.
    void ApplyTo(ApiInfo& record) const {
        if (Url) {
            record.CommonUrl = *Url;
        }
        if (Success) {
            record.SuccessValue = *Success;
        }
        if (Failure) {
            record.FailureValue = *Failure;
        }
        // False means that --get was absent, not that GET is to be switched off, so the record
        // then keeps its method.
        if (Get) {
            SetMethod(record, HttpMethod::Get);
        }
        // Giving a body selects POST, even when the body is empty text. TakeRecordOptions has
        // already refused --get together with --post, so the two method branches never both run.
        if (PostData) {
            SetMethod(record, HttpMethod::Post);
            record.PostData = *PostData;
        }
        // Values are written in the order given, so the last --field for a key wins.
        for (const auto& [field, value] : Fields) {
            record.*field = value;
        }
        // Header lines given replace the interface's whole list, so a set says all of them.
        if (std::any_of(Options.begin(), Options.end(),
                        [](const auto& option) { return option.first == "RequestHeader"; })) {
            // Cleared once, ahead of the loop below, so that several header options given together
            // do not remove one another.
            record.Options.Headers.clear();
        }
        for (const auto& [tag, value] : Options) {
            // The result can be ignored because ParseOption has already tried the same tag and
            // value.
            SetRequestOption(record.Options, tag, value);
        }
    }
};

std::pair<std::string, std::string> ParseOption(const std::string& word) {
    // Only the first '=' splits the word, so a value may hold more of them: TAG=a=b gives the tag
    // TAG and the value "a=b".
    const size_t equals = word.find('=');
    std::pair<std::string, std::string> option;
    if (equals != std::string::npos) {
        option = {word.substr(0, equals), word.substr(equals + 1)};
    }
    // The option is tried on a throwaway record, so a wrong tag or value becomes a usage error
    // before any interface is touched.
    RequestOptions scratch;
    if (equals == std::string::npos || !SetRequestOption(scratch, option.first, option.second)) {
        throw UsageError("--option takes TAG=VALUE with a request option tag and one of its "
                         "values (see README): " +
                         word);
    }
    return option;
}

std::pair<std::string ApiInfo::*, std::string> ParseField(const std::string& word) {
    const size_t equals = word.find('=');
    // Without '=' the key is the whole word. The test below refuses that case even when the word
    // is a valid key, since there is no value to set.
    const std::string key = word.substr(0, std::min(equals, word.size()));
    const ApiInfoField* field = FindBy(kApiInfoFields, &ApiInfoField::Name, key);
    // The null test has to stand before SetByField, which dereferences the field.
    if (equals == std::string::npos || field == nullptr || !SetByField(*field)) {
        throw UsageError("--field takes KEY=VALUE with KEY one of " + FieldKeys() + ": " + word);
    }
    return {field->Text, word.substr(equals + 1)};
}

} // namespace

std::vector<OptionSpec> EditOptionSpecs(bool adding) {
    std::vector<OptionSpec> options{
        Operand("NAME", adding ? "the new interface's name" : "the first interface with this name"),
        Value("--url", "URL", "the registration URL template (CommonUrl)"),
        Flag("--get", "send GET"),
        Value("--post", "DATA", "send POST with this body template (PostData)"),
        Value("--success", "TEXT", "the text of a successful reply (SuccessValue)"),
        Value("--failure", "TEXT", "the text of a refusal (FailureValue)"),
        Value("--field", "KEY=VALUE", "set one of the fields " + FieldKeys()).Repeatable(),
        Value("--option", "TAG=VALUE", "set one of the request options of system.xml").Repeatable(),
    };
    // The two actions differ only here, and the run functions take --preset and --rename
    // themselves, outside TakeRecordOptions.
    if (adding) {
        options.push_back(Value("--preset", "ID", "start from a preset (interfaces presets)"));
    } else {
        options.push_back(Value("--rename", "NEW", "give it this name"));
    }
    return options;
}

namespace {

RecordOptions TakeRecordOptions(CliArgs& args) {
    RecordOptions options;
    options.Url = args.TakeOption("--url");
    options.PostData = args.TakeOption("--post");
    options.Success = args.TakeOption("--success");
    options.Failure = args.TakeOption("--failure");
    options.Get = args.TakeFlag("--get");
    // The check is for presence, so --get with an empty --post is refused too.
    if (options.Get && options.PostData) {
        throw UsageError("--get and --post exclude each other");
    }
    // Parsing happens while the options are taken, so a bad KEY or TAG stops the command before a
    // session exists.
    for (const std::string& word : args.TakeOptions("--field")) {
        options.Fields.push_back(ParseField(word));
    }
    for (const std::string& word : args.TakeOptions("--option")) {
        options.Options.push_back(ParseOption(word));
    }
    return options;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

} // namespace

std::string TakeInterfaceName(CliArgs& args, const std::string& action) {
    std::string name = args.TakeOperand("interfaces " + action + " needs NAME");
    // Nothing may be left after NAME, so callers have to take all their options before calling
    // this; an option taken later would already have been refused here as left over.
    args.ExpectEmpty();
    return name;
}

// The common end of the editing actions: a refusal becomes one line on stderr and exit code 1. In
// that line Error stands first and Subject is the quoted name it is about.
int FinishEdit(AppState& state, const InterfaceEditResult& result) {
    switch (result.Status) {
    // An edit that changed nothing succeeds without writing the file. After a change, only a
    // return of 1 from SaveInterfaces counts as saved and gives exit code 0.
    case InterfaceEditStatus::Ok:
        // SaveInterfaces shows its own message when the file cannot be written.
        return !result.Changed || SaveInterfaces(state) == 1 ? 0 : 1;
    case InterfaceEditStatus::WrongInterface:
        std::fprintf(stderr, "regsniper-cli: %s: no interface is named %s\n", result.Error.c_str(),
                     Quoted(result.Subject).c_str());
        break;
    case InterfaceEditStatus::NameExists:
        std::fprintf(stderr, "regsniper-cli: %s: an interface is already named %s\n",
                     result.Error.c_str(), Quoted(result.Subject).c_str());
        break;
    case InterfaceEditStatus::EmptySuccessValue:
        std::fprintf(stderr, "regsniper-cli: %s: %s would have no success text (--success TEXT)\n",
                     result.Error.c_str(), Quoted(result.Subject).c_str());
        break;
    case InterfaceEditStatus::BadTemplate:
        std::fprintf(stderr, "regsniper-cli: %s: %s cannot be saved as written\n",
                     result.Error.c_str(), Quoted(result.Subject).c_str());
        break;
    }
    return 1;
}

int RunInterfacesAdd(const GlobalOptions& options, CliArgs& args) {
    const RecordOptions record = TakeRecordOptions(args);
    const auto presetId = args.TakeOption("--preset");
    const std::string name = TakeInterfaceName(args, "add");
    if (!record.Url && !presetId) {
        throw UsageError("interfaces add needs NAME and --url URL (or --preset ID)");
    }
    ApiInfo api; // a fresh record: GET, every other field empty
    const InterfacePreset* preset = nullptr;
    if (presetId) {
        preset = FindInterfacePreset(*presetId);
        if (preset == nullptr) {
            throw UsageError("no preset " + *presetId + " (interfaces presets lists them)");
        }
        api = preset->Record;
    }
    api.InterFaceName = name;
    record.ApplyTo(api);
    CliSession session(options, EngineRuns::None, InterfaceAccess::Edit);
    const int code =
        FinishEdit(session.State(), AddInterface(session.State(), api, EditChecks::Refuse));
    if (code == 0 && preset != nullptr) {
        std::printf("%s\n", preset->Note.c_str());
    }
    return code;
}

int RunInterfacesPresets(const GlobalOptions&, CliArgs& args) {
    // No session is opened, as the list needs no program state. Each line holds id, title and
    // source, separated by tabs.
    args.ExpectEmpty();
    for (const InterfacePreset& preset : InterfacePresets()) {
        std::printf("%s\t%s\t%s\n", preset.Id.c_str(), preset.Title.c_str(), preset.Source.c_str());
    }
    return 0;
}

int RunInterfacesSet(const GlobalOptions& options, CliArgs& args) {
    const RecordOptions record = TakeRecordOptions(args);
    const auto rename = args.TakeOption("--rename");
    const std::string name = TakeInterfaceName(args, "set");
    CliSession session(options, EngineRuns::None, InterfaceAccess::Edit);
    AppState& state = session.State();
    const auto edit = [&](ApiInfo& api) {
        record.ApplyTo(api);
        if (rename) {
            api.InterFaceName = *rename;
        }
    };
    return FinishEdit(
        state, UpdateInterface(state, FindInterface(state, name), name, edit, EditChecks::Refuse));
}

int RunInterfacesDelete(const GlobalOptions& options, CliArgs& args) {
    const std::string name = TakeInterfaceName(args, "delete");
    CliSession session(options, EngineRuns::None, InterfaceAccess::Edit);
    return FinishEdit(session.State(), DeleteInterface(session.State(), name));
}

} // namespace regsniper::cli
