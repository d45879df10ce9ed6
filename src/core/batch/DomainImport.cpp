#include "core/batch/DomainImport.h"

#include "core/batch/AllDomainsList.h"
#include "core/batch/ExportLine.h"
#include "core/platform/FileDescriptors.h"
#include "core/platform/FileIo.h"
#include "core/runtime/Messages.h"
#include "core/runtime/UniqueFd.h"
#include "core/text/Encoding.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace regsniper {

namespace {

// Most of a line is ASCII: skipped eight bytes at a time. The position of the first byte that is
// not ASCII, or npos.
size_t FirstNonAscii(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

constexpr uint64_t EachByte(uint8_t byte) {
    return 0x0101010101010101ull * byte;
}

// Eight bytes of an ASCII text in lower case, and whether any of them is not ASCII or a CR
// (then the lower-case bytes mean nothing). On ASCII bytes the additions carry into no
// neighbour: a byte from 'A' gets its top bit from the first, one past 'Z' from the second.
uint64_t LowerAsciiWord(uint64_t word, uint64_t& unusual) {
    const uint64_t crs = word ^ EachByte('\r');
    unusual |= (word | ((crs - EachByte(1)) & ~crs)) & EachByte(0x80);
    const uint64_t upper = (word + EachByte(0x80 - 'A')) & ~(word + EachByte(0x80 - 'Z' - 1));
    return word | ((upper & EachByte(0x80)) >> 2);
}

// The plain-list line rule in one pass for the usual line, ASCII without a CR inside: copies
// `name` (its blanks dropped) to `out` in lower case, eight bytes at a time (a name of eight or
// more ends with the word of its last eight bytes, overlapping the one before). False for any
// other line, which takes the general way (what was written then counts for nothing).
bool CopyLowerAscii(std::string_view name, char* out) {
    uint64_t unusual = 0;
    const size_t n = name.size();
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            unusual |= (c & 0x80u) | (c == '\r' ? 1u : 0u);
            out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return unusual == 0;
    }
    const auto copyWord = [&](size_t at) {
        uint64_t word;
        std::memcpy(&word, name.data() + at, 8);
        word = LowerAsciiWord(word, unusual);
        std::memcpy(out + at, &word, 8);
    };
    for (size_t i = 0; i + 8 < n; i += 8) {
        copyWord(i);
    }
    copyWord(n - 8);
    return unusual == 0;
}

// The blanks a copied or typed line may carry around its name: ASCII white space, the no-break
// space and the ideographic (full-width) space.
std::string_view TrimLineBlanks(std::string_view line) {
    static constexpr std::string_view kWideBlanks[] = {"\xC2\xA0", "\xE3\x80\x80"};
    while (true) {
        const size_t before = line.size();
        line = TrimBlanks(line);
        // Both wide blanks begin and end with bytes that are not ASCII.
        if (line.empty() || (static_cast<unsigned char>(line.front()) < 0x80 &&
                             static_cast<unsigned char>(line.back()) < 0x80)) {
            return line;
        }
        for (std::string_view blank : kWideBlanks) {
            if (line.starts_with(blank)) {
                line.remove_prefix(blank.size());
            }
            if (line.ends_with(blank)) {
                line.remove_suffix(blank.size());
            }
        }
        if (line.size() == before) {
            return line;
        }
    }
}

// The first column of a comma-separated line, without the quotes a spreadsheet puts around it.
std::string_view FirstColumn(std::string_view line) {
    line = TrimLineBlanks(line.substr(0, line.find(',')));
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        line = TrimLineBlanks(line.substr(1, line.size() - 2));
    }
    return line;
}

// Turns the lines of a list into records of the table.
class RecordSink {
public:
    RecordSink(DomainTable& table, ListFormat format, bool legacy)
        : table_(table), format_(format) {
        if (legacy) {
            gbk_.emplace("GB18030");
        }
    }

    void Line(std::string_view line) {
        if (format_ == ListFormat::PlainText && !sawInvalidUtf8_) {
            // Blanks that are ASCII may go before the CRs do: either way they are dropped. Every
            // ASCII blank is a control byte or the space, so most lines need no trimming.
            const auto firstByte = static_cast<unsigned char>(line.empty() ? 0 : line.front());
            const auto lastByte = static_cast<unsigned char>(line.empty() ? 0 : line.back());
            const std::string_view name =
                firstByte > ' ' && lastByte > ' ' ? line : TrimBlanks(line);
            if (name.empty()) {
                return;
            }
            char* const out = table_.DomainRoom(name.size());
            if (CopyLowerAscii(name, out)) {
                table_.CommitDomain(out + name.size());
                return;
            }
        }
        // A line's last CR (CR LF files) goes without a copy; others are taken out one by one.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\r') != std::string_view::npos) {
            scratch_.clear();
            for (char c : line) {
                if (c != '\r') {
                    scratch_.push_back(c);
                }
            }
            line = scratch_;
        }
        if (sawInvalidUtf8_) {
            return;
        }
        // ASCII reads the same in both character sets; only the rest is checked or converted.
        if (const size_t nonAscii = FirstNonAscii(line); nonAscii != std::string_view::npos) {
            if (gbk_) {
                converted_ = gbk_->Convert(line);
                line = converted_;
            } else if (!IsValidUtf8(line.substr(nonAscii))) {
                // The whole file is read again as legacy text; nothing more is kept from this
                // pass.
                sawInvalidUtf8_ = true;
                return;
            }
        }
        if (format_ == ListFormat::QueryExport) {
            if (!TrimLineBlanks(line).empty()) {
                table_.AppendFields(ParseExportLine(line));
            }
            return;
        }
        line = format_ == ListFormat::CsvFirstColumn ? FirstColumn(line) : TrimLineBlanks(line);
        if (line.empty()) {
            return;
        }
        // Domain names are matched and sent in lower case, however they were typed.
        lowered_.assign(line);
        for (char& c : lowered_) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        table_.AppendDomain(lowered_);
    }

    bool SawInvalidUtf8() const { return sawInvalidUtf8_; }

private:
    DomainTable& table_;
    ListFormat format_;
    std::optional<Utf8Converter> gbk_; // opened once for the whole file
    bool sawInvalidUtf8_ = false;
    std::string scratch_;
    std::string converted_;
    std::string lowered_;
};

// Splits pieces of text into lines. A line that runs over the end of a piece is carried into
// the next one, so the pieces give the lines of the whole text.
class LineSplitter {
public:
    explicit LineSplitter(RecordSink& sink) : sink_(sink) {}

    // A zero byte ends the piece: the line in progress ends there and the rest is not read.
    void Feed(std::string_view piece) {
        const void* zero = std::memchr(piece.data(), '\0', piece.size());
        if (zero != nullptr) {
            piece =
                piece.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - piece.data()));
        }
        size_t pos = 0;
        while (const void* lf = std::memchr(piece.data() + pos, '\n', piece.size() - pos)) {
            const size_t end = static_cast<size_t>(static_cast<const char*>(lf) - piece.data());
            const std::string_view part = piece.substr(pos, end - pos);
            if (carry_.empty()) {
                sink_.Line(part);
            } else {
                carry_.append(part);
                EndLine();
            }
            pos = end + 1;
        }
        carry_.append(piece.substr(pos));
        if (zero != nullptr) {
            EndLine();
        }
    }

    // The end of the input ends the line in progress.
    void EndLine() {
        if (!carry_.empty()) {
            sink_.Line(carry_);
            carry_.clear();
        }
    }

private:
    RecordSink& sink_;
    std::string carry_;
};

// Messages quote a path only so far: a pasted text taken for one must not fill the box.
std::string QuotedPath(const std::string& path) {
    constexpr size_t kMaxQuoted = 200;
    const std::string_view shown = Utf8Prefix(path, kMaxQuoted);
    return shown.size() < path.size() ? std::string(shown) + "..." : path;
}

std::string FileError(const std::string& path, const std::string& reason) {
    return QuotedPath(path) + ": " + reason;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// A list with a zero byte this early is a binary file (or UTF-16 without its mark).
constexpr size_t kTextSniffBytes = 4096;

// Reads up to `size` bytes, fewer only at the end of the file; -1 on a read error.
ssize_t ReadFull(int fd, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const long n = ReadSome(fd, buffer + got, size - got);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Opens a list file for reading. Only a regular file is a list: a FIFO or a device would never
// end, a folder has no lines.
int OpenListFile(const std::string& path, std::string& error) {
    const int fd = OpenWithoutWaiting(path);
    if (fd < 0) {
        error = FileError(path, std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = FileError(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "不是普通文件");
        CloseDescriptor(fd);
        return -1;
    }
    return fd;
}

// The rest of a UTF-16 file after its first piece, converted whole (such files are small
// "Unicode" saves of an editor) and fed as UTF-8.
bool ReadUtf16(int fd, std::string_view firstPiece, LineSplitter& splitter, const std::string& path,
               std::string& error) {
    const char* charset = firstPiece.starts_with(kUtf16LeBom) ? "UTF-16LE" : "UTF-16BE";
    const auto rest = ReadToEnd(fd);
    if (!rest) {
        error = FileError(path, std::strerror(errno));
        return false;
    }
    splitter.Feed(ConvertToUtf8(std::string(firstPiece.substr(2)) + *rest, charset));
    splitter.EndLine();
    return true;
}

// Feeds the file to the splitter piece by piece, until its end or until the sink has seen text
// that is not UTF-8. A file starting with a UTF-16 mark is converted whole; a UTF-8 mark is
// dropped. The error text is set when it cannot be read or is no text list.
bool ReadPieces(const std::string& path, LineSplitter& splitter, const RecordSink& sink,
                std::string& error) {
    const UniqueFd file(OpenListFile(path, error));
    if (file.Get() < 0) {
        return false;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(ChunkSize);
    bool first = true;
    ssize_t got = 0;
    do {
        got = ReadFull(file.Get(), buffer.get(), ChunkSize);
        if (got < 0) {
            error = FileError(path, std::strerror(errno));
            return false;
        }
        std::string_view piece(buffer.get(), static_cast<size_t>(got));
        if (first) {
            first = false;
            if (piece.starts_with(kUtf16LeBom) || piece.starts_with(kUtf16BeBom)) {
                return ReadUtf16(file.Get(), piece, splitter, path, error);
            }
            if (piece.starts_with(kUtf8Bom)) {
                piece.remove_prefix(kUtf8Bom.size());
            } else if (piece.substr(0, kTextSniffBytes).find('\0') != std::string_view::npos) {
                error = FileError(path, "不是文本列表");
                return false;
            }
        }
        splitter.Feed(piece);
    } while (static_cast<size_t>(got) == ChunkSize && !sink.SawInvalidUtf8());
    splitter.EndLine();
    return true;
}

bool ImportFile(AppState& state, const std::string& path, ListFormat format) {
    ClearAllDomains(state);
    FileImport read = ReadListFile(path, format);
    if (!read.Error.empty()) {
        ShowMessage(read.Error);
        return false;
    }
    InstallDomains(state, std::move(read.Domains));
    return true;
}

} // namespace

FileImport ReadListFile(const std::string& path, ListFormat format) {
    FileImport result;
    for (bool legacy : {false, true}) {
        result.Domains.clear();
        RecordSink sink(result.Domains, format, legacy);
        LineSplitter splitter(sink);
        if (!ReadPieces(path, splitter, sink, result.Error)) {
            result.Domains.clear();
            break;
        }
        if (!sink.SawInvalidUtf8()) {
            break;
        }
    }
    return result;
}

DomainTable ParseListText(std::string_view text, ListFormat format) {
    std::string utf8;
    if (text.starts_with(kUtf16LeBom) || text.starts_with(kUtf16BeBom)) {
        utf8 =
            ConvertToUtf8(text.substr(2), text.starts_with(kUtf16LeBom) ? "UTF-16LE" : "UTF-16BE");
    } else {
        utf8 = LegacyTextToUtf8(text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text);
    }
    DomainTable table;
    RecordSink sink(table, format, false);
    LineSplitter splitter(sink);
    splitter.Feed(utf8);
    splitter.EndLine();
    return table;
}

bool ImportTextFile(AppState& state, const std::string& path) {
    const bool csv =
        path.size() >= 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".csv");
    return ImportFile(state, path, csv ? ListFormat::CsvFirstColumn : ListFormat::PlainText);
}

bool ImportQueryExport(AppState& state, const std::string& path) {
    return ImportFile(state, path, ListFormat::QueryExport);
}

void ImportPastedText(AppState& state, std::string_view text) {
    ClearAllDomains(state);
    InstallDomains(state, ParseListText(text, ListFormat::PlainText));
}

} // namespace regsniper
