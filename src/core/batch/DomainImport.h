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

// Files are read in pieces of this size, so one buffer serves any file length.
constexpr size_t ChunkSize = 3'000'000;

enum class ListFormat { PlainText, QueryExport };

struct FileImport {
    DomainTable Domains;
    std::string Error; // the platform's text for the failure, naming the file; empty when read
};

// Reads a list file. Lines end at LF; CR and LF bytes are dropped; empty lines are skipped; a
// zero byte ends the reading of its piece there. A line is never cut where two pieces meet. A
// file that is not valid UTF-8 is taken as legacy GBK text and converted.
FileImport ReadListFile(const std::string& path, ListFormat format);

// The same line rule over text from the import box (legacy GBK converted as for files).
DomainTable ParseListText(std::string_view text, ListFormat format);

// The fields of one export line: each tag's value runs from its first occurrence up to the
// next ">" (empty without one); a missing tag leaves its field empty.
DomainFieldTexts ParseExportLine(std::string_view line);

// `ImportTextFile`, `ImportQueryExport`, `ImportPastedText`: empty AllDomains at once, read,
// then install the new list (filter with kind All and threshold 0, view refreshed). A file that
// cannot be read shows the platform's message and leaves AllDomains empty; false then.
bool ImportTextFile(AppState& state, const std::string& path);
bool ImportQueryExport(AppState& state, const std::string& path);
void ImportPastedText(AppState& state, std::string_view text);

} // namespace regsniper
