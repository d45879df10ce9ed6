// The row of the many tables that give a text and the text the code under test should make of
// it (a template and its expansion, an address and its entry, ...).
#pragma once

namespace regsniper::test {

struct TextCase {
    const char* Given;
    const char* Expected;
};

} // namespace regsniper::test
