// Import of domain lists: plain text (one domain per line) and the tagged export of the domain
// query tool, from files or from the import box. The Read/Parse functions touch no shared
// state and may run on any thread; the Import functions replace AllDomains with the result.
#pragma once
#include "core/batch/DomainTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

// Files are read in pieces of this size, so one buffer serves any file length; small enough to
// stay in the processor's cache between the read and the parse.
constexpr size_t ChunkSize = 300'000;

// A plain list has one domain a line; a CSV list (a spreadsheet's save) has it in the first
// column.
enum class ListFormat { PlainText, CsvFirstColumn, QueryExport };

struct FileImport {
    DomainTable Domains;
    std::string Error; // the platform's text for the failure, naming the file; empty when read
};

// Reads a list file. Lines end at LF; CR bytes are dropped; the blanks around a line are dropped
// and lines left empty are skipped; domains are put in lower case; a zero byte ends the reading
// of its piece there. A line is never cut where two pieces meet. A file that is not valid UTF-8
// is taken as legacy GBK text and converted; one that starts with a UTF-16 byte-order mark is
// converted from UTF-16; a UTF-8 mark is dropped. Refused (Error set, nothing read): anything
// but a regular file, and a file with a zero byte in its first 4 KiB and no mark (not a text
// list). Messages quote at most the first 200 bytes of the path.
FileImport ReadListFile(const std::string& path, ListFormat format);

// The same line rule over text from the import box (legacy GBK and UTF-16 converted as for
// files).
DomainTable ParseListText(std::string_view text, ListFormat format);

// `ImportTextFile`, `ImportQueryExport`, `ImportPastedText`: empty AllDomains at once, read,
// then install the new list (filter with kind All and threshold 0, view refreshed). A file that
// cannot be read shows the platform's message and leaves AllDomains empty; false then.
// ImportTextFile reads a ".csv" file's first column.
bool ImportTextFile(AppState& state, const std::string& path);
bool ImportQueryExport(AppState& state, const std::string& path);
void ImportPastedText(AppState& state, std::string_view text);

} // namespace regsniper
