// The import of the domain query tool's tagged export: a single line and a whole pasted text.
// Each field is a piece of its line that holds no ">", and every record reads back whole.
#include "core/batch/DomainImport.h"
#include "core/batch/ExportLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::less<const char*> before;
    for (const std::string_view field : ParseExportLine(line)) {
        const bool inside =
            field.empty() || (!before(field.data(), line.data()) &&
                              !before(line.data() + line.size(), field.data() + field.size()));
        if (!inside || field.find('>') != std::string_view::npos) {
            std::abort();
        }
    }
    const DomainTable table = ParseListText(line, ListFormat::QueryExport);
    for (size_t i = 0; i < table.size(); ++i) {
        if (table.At(i).Domain != table.Domain(i)) {
            std::abort();
        }
    }
    return 0;
}
