#include "cli/CliCommand.h"

#include <algorithm>

namespace regsniper::cli {

namespace {
std::vector<CommandEntry>& Registry() {
    static std::vector<CommandEntry> commands;
    return commands;
}

bool IsOption(const std::string& word) {
    return word.size() > 1 && word.rfind("--", 0) == 0;
}
} // namespace

bool CliArgs::TakeFlag(const std::string& name) {
    auto it = std::find(words_.begin(), words_.end(), name);
    if (it == words_.end()) {
        return false;
    }
    words_.erase(it);
    return true;
}

std::optional<std::string> CliArgs::TakeOption(const std::string& name) {
    auto values = TakeOptions(name);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.back();
}

std::vector<std::string> CliArgs::TakeOptions(const std::string& name) {
    std::vector<std::string> values;
    for (size_t i = 0; i < words_.size();) {
        if (words_[i] == name) {
            if (i + 1 >= words_.size()) {
                throw UsageError(name + " needs a value");
            }
            values.push_back(words_[i + 1]);
            words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i),
                         words_.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else if (words_[i].rfind(name + "=", 0) == 0) {
            values.push_back(words_[i].substr(name.size() + 1));
            words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return values;
}

std::optional<std::string> CliArgs::TakePositional() {
    auto it = std::find_if(words_.begin(), words_.end(),
                           [](const std::string& w) { return !IsOption(w); });
    if (it == words_.end()) {
        return std::nullopt;
    }
    std::string word = *it;
    words_.erase(it);
    return word;
}

void CliArgs::ExpectEmpty() const {
    if (!words_.empty()) {
        throw UsageError("unexpected argument: " + words_.front());
    }
}

RegisterCommand::RegisterCommand(std::string name, std::string usage, CommandFunction run) {
    Registry().push_back({std::move(name), std::move(usage), run});
}

const std::vector<CommandEntry>& Commands() {
    return Registry();
}

} // namespace regsniper::cli
