// The words of an enum's values (the words of a JSON line, the texts a person reads), listed in
// the order the enum declares its values: a value's number is its place in the list. An enum
// named this way says so at its declaration, so that a new value comes with its word.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace regsniper {

template <typename Enum, std::size_t N> struct EnumNames {
    std::array<const char*, N> Names;

    // A value past the end (only a cast can make one) gets the last word.
    constexpr const char* operator()(Enum value) const {
        const auto place = static_cast<std::size_t>(value);
        return place < N ? Names[place] : Names.back();
    }

    // The value whose word is `word`; empty when no value has it.
    constexpr std::optional<Enum> Find(std::string_view word) const {
        for (std::size_t place = 0; place < N; ++place) {
            if (word == Names[place]) {
                return static_cast<Enum>(place);
            }
        }
        return std::nullopt;
    }
};

} // namespace regsniper
