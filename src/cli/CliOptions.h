// What a command of regsniper-cli declares it takes (its operands and options, each with a
// placeholder and a line of help) and the reading of its words against that declaration. The
// usage lines, --help and the usage errors about options all come from the declaration, and a
// command reads only what it declared, so what is printed cannot drift from what is parsed.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace regsniper::cli {

// A usage error: printed with the usage text, exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole numbers an option takes, both ends included.
struct NumberRange {
    int64_t Lowest = 0;
    int64_t Highest = 0;
};

// One operand or option of a command.
struct OptionSpec {
    std::string_view Name;  // "--passes"; an operand is named by its placeholder: "DOMAIN"
    std::string_view Value; // the placeholder of an option's value ("N"); empty for a flag
    std::string Help;       // one line
    std::optional<NumberRange> Number; // the value is a whole number in this range
    bool Needed = false;               // shown without brackets; a missing option is a usage error
    bool Repeats = false;              // may be given more than once, each value kept
    std::vector<std::string> Choices;  // the words the value may be, offered by the completion

    constexpr bool IsOperand() const { return !Name.starts_with("--"); }
    OptionSpec Required() const {
        OptionSpec copy = *this;
        copy.Needed = true;
        return copy;
    }
    OptionSpec Repeatable() const {
        OptionSpec copy = *this;
        copy.Repeats = true;
        return copy;
    }
    OptionSpec Choosing(std::vector<std::string> words) const {
        OptionSpec copy = *this;
        copy.Choices = std::move(words);
        return copy;
    }
};

// A word that is not an option, such as DOMAIN; required unless declared otherwise.
inline OptionSpec Operand(std::string_view placeholder, std::string help) {
    return {placeholder, {}, std::move(help), std::nullopt, true, false, {}};
}
// A word that is not an option and may be left out.
inline OptionSpec OptionalOperand(std::string_view placeholder, std::string help) {
    return {placeholder, {}, std::move(help), std::nullopt, false, false, {}};
}
// "--name" on its own.
inline OptionSpec Flag(std::string_view name, std::string help) {
    return {name, {}, std::move(help), std::nullopt, false, false, {}};
}
// "--name VALUE" (or "--name=VALUE").
inline OptionSpec Value(std::string_view name, std::string_view placeholder, std::string help) {
    return {name, placeholder, std::move(help), std::nullopt, false, false, {}};
}
// "--name N" with N a whole number in `range`.
inline OptionSpec Number(std::string_view name, std::string_view placeholder, NumberRange range,
                         std::string help) {
    return {name, placeholder, std::move(help), range, false, false, {}};
}

// The one reading of a whole number on the command line: decimal digits only (no sign, blank,
// point or unit), within `range`. Anything else is a usage error naming `option`.
int64_t ParseWholeNumber(std::string_view option, std::string_view text, NumberRange range);

// The words after a command's name, read against its declaration, then consumed by the command
// as it takes them. A command may take only what it declared, and must take every option it
// declared before ExpectEmpty: either slip is a programming error (std::logic_error).
class CliArgs {
public:
    // Sorts `words` into options with their values and operands. What is wrong with them (an
    // undeclared option, a missing or malformed value, a missing required option, a word too
    // many) is kept for CheckUsage, so that "--help" is still answered.
    CliArgs(std::string_view command, const std::vector<OptionSpec>& declared,
            std::vector<std::string> words);

    // "--help" was given, whatever else was.
    bool HelpAsked() const { return helpAsked_; }
    // Throws the first usage error found by the constructor.
    void CheckUsage() const;

    // Removes "--name" and says whether it was there.
    bool TakeFlag(std::string_view name);
    // Removes every "--name VALUE"; the last one given wins.
    std::optional<std::string> TakeOption(std::string_view name);
    // Removes every "--name VALUE", in order.
    std::vector<std::string> TakeOptions(std::string_view name);
    // The value of a number option (checked against its range already).
    std::optional<int64_t> TakeNumber(std::string_view name);
    // Removes every "--name VALUE" and reads the last value with `parse(value, error)`, which
    // returns an optional: empty, with `error` saying why, makes a usage error of `error`.
    template <typename Parse> auto TakeParsed(std::string_view name, Parse parse);
    // Removes and returns the first operand (a lone "-" counts as one).
    std::optional<std::string> TakePositional();
    // Removes and returns the first operand; without one, a usage error saying `missing`.
    std::string TakeOperand(const std::string& missing);
    // Throws UsageError when an operand is left over.
    void ExpectEmpty() const;

private:
    struct Given {
        const OptionSpec* Option;
        std::string Value;
    };
    const OptionSpec& Declared(std::string_view name, bool flag);
    std::vector<Given> TakeGiven(std::string_view name, bool flag);

    std::string command_;
    const std::vector<OptionSpec>& declared_;
    std::vector<Given> given_;
    std::vector<std::string> operands_;
    std::vector<std::string_view> taken_;
    std::optional<std::string> problem_;
    bool helpAsked_ = false;
};

template <typename Parse> auto CliArgs::TakeParsed(std::string_view name, Parse parse) {
    const std::optional<std::string> text = TakeOption(name);
    std::string error;
    decltype(parse(*text, error)) value;
    if (text) {
        value = parse(*text, error);
        if (!value) {
            throw UsageError(error);
        }
    }
    return value;
}

} // namespace regsniper::cli
