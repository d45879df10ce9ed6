// The plain-list import on any pasted text: every record it keeps is one non-empty line of
// UTF-8 without line breaks or zero bytes, and reads back from the packed table whole.
#include "core/batch/DomainImport.h"
#include "core/text/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DomainTable table = ParseListText(text, ListFormat::PlainText);
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string_view domain = table.Domain(i);
        if (domain.empty() ||
            domain.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
            !IsValidUtf8(domain) || table.At(i).Domain != domain) {
            std::abort();
        }
    }
    return 0;
}
