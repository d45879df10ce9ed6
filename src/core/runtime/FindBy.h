// The look-up of a small table by a key member (a name, an id): the first element whose `key`
// equals `value`, or null.
#pragma once
#include <algorithm>
#include <functional>
#include <iterator>

namespace regsniper {

template <typename Range, typename Key, typename Value>
auto FindBy(const Range& range, Key key, const Value& value) {
    const auto it = std::find_if(std::begin(range), std::end(range), [&](const auto& element) {
        return std::invoke(key, element) == value;
    });
    return it == std::end(range) ? nullptr : &*it;
}

} // namespace regsniper
