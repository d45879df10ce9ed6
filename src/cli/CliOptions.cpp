/*
 * Sorts the words of a command line into operands and declared options, then hands them out as the
 * command asks. The constructor checks everything but only remembers the first mistake, so a
 * --help later on the line is still noticed; CheckUsage throws it. The Take methods remove what
 * they return and note which options were read, and ExpectEmpty closes the sequence. A user's
 * mistake raises UsageError, a command that contradicts its own declarations logic_error.
 */
#include "cli/CliOptions.h"

#include <algorithm>

namespace regsniper::cli {

namespace {

constexpr std::string_view kHelp = "--help";

// A lone "-" is an operand, which lets it stand for stdin, and so is any word with a single dash.
// A bare "--" counts as an option.
bool IsOption(std::string_view word) {
    return word.size() > 1 && word.starts_with("--");
}

} // namespace

int64_t ParseWholeNumber(std::string_view option, std::string_view text, NumberRange range) {
    // Leading zeros are dropped before the digits are counted, so they do not use up the limit of
    // eighteen: "007" leaves "7". For "000" nothing is found, min yields an empty rest, and the
    // value is 0.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    const bool whole = !text.empty() && std::all_of(text.begin(), text.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
    // Eighteen digits cannot overflow; a longer number is beyond every range anyway.
    int64_t value = 0;
    for (const char c : digits.substr(0, 18)) {
        value = value * 10 + (c - '0');
    }
    // Signs, blanks and an empty text fail the whole test, so whatever the loop made of them is
    // never returned.
    if (!whole || digits.size() > 18 || value < range.Lowest || value > range.Highest) {
        throw UsageError(std::string(option) + " takes a whole number from " +
                         std::to_string(range.Lowest) + " to " + std::to_string(range.Highest) +
                         ": " + std::string(text));
    }
    return value;
}

CliArgs::CliArgs(std::string_view command, const std::vector<OptionSpec>& declared,
                 std::vector<std::string> words)
    : command_(command), declared_(declared) {
    // Keeps the first mistake only; later ones are often its consequences.
    const auto problem = [this](std::string text) {
        if (!problem_) {
            problem_ = std::move(text);
        }
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!IsOption(word)) {
            operands_.push_back(word);
            continue;
        }
        // Only the first equals sign splits the word: "--set=KEY=VALUE" gives the name "--set" and
        // the value "KEY=VALUE". Without one, the name is the whole word.
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // Tested before the declarations, so no command has to declare it.
        if (name == kHelp) {
            helpAsked_ = true;
            continue;
        }
        const auto option = std::find_if(declared_.begin(), declared_.end(), [&](const auto& o) {
            return !o.IsOperand() && o.Name == name;
        });
        if (option == declared_.end()) {
            problem("unknown option" + (command_.empty() ? "" : " of " + command_) + ": " + name);
            continue;
        }
        std::string value;
        if (option->Value.empty()) {
            if (equals != std::string::npos) {
                problem(name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is the value whatever it looks like, and the index moves past it.
            // "--interval --json" takes "--json" as the interval, which the number check then
            // reports.
            value = words[++i];
        } else {
            problem(name + " needs a value");
            continue;
        }
        if (option->Number) {
            try {
                // The result is dropped: this only brings a bad number to light together with the
                // other mistakes. TakeNumber parses the text again for its value.
                ParseWholeNumber(name, value, *option->Number);
            } catch (const UsageError& error) {
                problem(error.what());
            }
        }
        // Keeps a pointer to the declaration, so declared_ must not change while given_ is in use.
        given_.push_back({&*option, std::move(value)});
    }
    size_t operandsDeclared = 0;
    bool operandsRepeat = false;
    // A missing option is reported here, a missing operand only by TakeOperand, which has the
    // command's own message. The Repeats of the last declared operand decides whether surplus ones
    // are accepted.
    for (const OptionSpec& option : declared_) {
        const bool given = std::any_of(given_.begin(), given_.end(),
                                       [&](const Given& g) { return g.Option == &option; });
        if (option.IsOperand()) {
            ++operandsDeclared;
            operandsRepeat = option.Repeats;
        } else if (option.Needed && !given) {
            problem(command_ + " needs " + std::string(option.Name) +
                    (option.Value.empty() ? "" : " " + std::string(option.Value)));
        }
    }
    if (operands_.size() > operandsDeclared && !operandsRepeat) {
        // The count is also the index of the first surplus word: with one operand declared and two
        // given, it names operands_[1].
        problem("unexpected argument: " + operands_[operandsDeclared]);
    }
}

void CliArgs::CheckUsage() const {
    if (problem_) {
        throw UsageError(*problem_);
    }
}

// Checks that the command reads the option the way it declared it. The name is noted even when the
// user did not give the option, since ExpectEmpty asks what the code reads, not what was typed.
const OptionSpec& CliArgs::Declared(std::string_view name, bool flag) {
    const auto option = std::find_if(declared_.begin(), declared_.end(),
                                     [&](const OptionSpec& o) { return o.Name == name; });
    if (option == declared_.end() || option->IsOperand() || option->Value.empty() != flag) {
        throw std::logic_error(command_ + " reads " + std::string(name) +
                               (flag ? " as a flag" : " with a value") + " but declares otherwise");
    }
    taken_.push_back(option->Name);
    return *option;
}

// Removes every occurrence of the option and returns them in the order given.
std::vector<CliArgs::Given> CliArgs::TakeGiven(std::string_view name, bool flag) {
    const OptionSpec* option = &Declared(name, flag);
    std::vector<Given> taken;
    for (auto it = given_.begin(); it != given_.end();) {
        if (it->Option == option) {
            taken.push_back(std::move(*it));
            it = given_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool CliArgs::TakeFlag(std::string_view name) {
    return !TakeGiven(name, true).empty();
}

std::optional<std::string> CliArgs::TakeOption(std::string_view name) {
    auto given = TakeGiven(name, false);
    if (given.empty()) {
        return std::nullopt;
    }
    // The last occurrence wins: "--rate 2 --rate 5" gives 5.
    return std::move(given.back().Value);
}

std::vector<std::string> CliArgs::TakeOptions(std::string_view name) {
    std::vector<std::string> values;
    for (Given& given : TakeGiven(name, false)) {
        values.push_back(std::move(given.Value));
    }
    return values;
}

std::optional<int64_t> CliArgs::TakeNumber(std::string_view name) {
    // Checked before the text is taken, so a declaration without a range shows up even on runs
    // where the option is absent.
    const auto range = Declared(name, false).Number;
    if (!range) {
        throw std::logic_error(command_ + " reads " + std::string(name) +
                               " as a number but declares no range");
    }
    const auto text = TakeOption(name);
    if (!text) {
        return std::nullopt;
    }
    return ParseWholeNumber(name, *text, *range);
}

std::optional<std::string> CliArgs::TakePositional() {
    if (operands_.empty()) {
        return std::nullopt;
    }
    std::string word = std::move(operands_.front());
    operands_.erase(operands_.begin());
    return word;
}

std::string CliArgs::TakeOperand(const std::string& missing) {
    std::optional<std::string> word = TakePositional();
    if (!word) {
        throw UsageError(missing);
    }
    return std::move(*word);
}

// Belongs after the last Take call, since an option read later would count as never read. The
// declarations are checked first, so a forgotten option shows on every run that gets here, whether
// or not the user typed it.
void CliArgs::ExpectEmpty() const {
    for (const OptionSpec& option : declared_) {
        if (!option.IsOperand() &&
            std::find(taken_.begin(), taken_.end(), option.Name) == taken_.end()) {
            throw std::logic_error(command_ + " declares " + std::string(option.Name) +
                                   " but never reads it");
        }
    }
    if (!operands_.empty()) {
        throw UsageError("unexpected argument: " + operands_.front());
    }
}

} // namespace regsniper::cli
