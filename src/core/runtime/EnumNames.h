// The words of an enum's values (the words of a JSON line, the texts a person reads), listed in
// the order the enum declares its values: a value's number is its place in the list. An enum
// named this way says so at its declaration, so that a new value comes with its word.
#pragma once
#include <array>
#include <cstddef>

namespace regsniper {

template <typename Enum, std::size_t N> struct EnumNames {
    std::array<const char*, N> Names;

    // A value past the end (only a cast can make one) gets the last word.
    constexpr const char* operator()(Enum value) const {
        const auto place = static_cast<std::size_t>(value);
        return place < N ? Names[place] : Names.back();
    }
};

} // namespace regsniper
