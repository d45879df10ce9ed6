#include "core/batch/DomainImport.h"

#include "core/batch/AllDomainsList.h"
#include "core/runtime/Messages.h"
#include "core/text/Encoding.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace regsniper {

namespace {

constexpr std::array<std::pair<std::string_view, DomainField>, 8> kExportTags{{
    {"<qiv_domain=", DomainField::Domain},
    {"<qiv_baidu_shoulu=", DomainField::BaiduIndexed},
    {"<qiv_baidu_fanlian=", DomainField::BaiduBacklinks},
    {"<qiv_baidu_power=", DomainField::BaiduWeight},
    {"<qiv_PR=", DomainField::PageRank},
    {"<qiv_beianhao=", DomainField::FilingNo},
    {"<qiv_domain_create_date=", DomainField::CreateDate},
    {"<qiv_register=", DomainField::RegStatus},
}};
constexpr std::string_view kTagStart = "<qiv_";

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

// Turns the lines of a list into records of the table.
class RecordSink {
public:
    RecordSink(DomainTable& table, ListFormat format, bool legacy)
        : table_(table), format_(format), legacy_(legacy) {}

    void Line(std::string_view line) {
        // CR LF files end nearly every line in one CR: cut it off without copying the line.
        while (!line.empty() && line.back() == '\r') {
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
        if (line.empty() || sawInvalidUtf8_) {
            return;
        }
        // ASCII reads the same in both character sets; only the rest is checked or converted.
        if (const size_t nonAscii = FirstNonAscii(line); nonAscii != std::string_view::npos) {
            if (legacy_) {
                converted_ = GbkToUtf8(line);
                line = converted_;
            } else if (!IsValidUtf8(line.substr(nonAscii))) {
                // The whole file is read again as legacy text; nothing more is kept from this
                // pass.
                sawInvalidUtf8_ = true;
                return;
            }
        }
        if (format_ == ListFormat::PlainText) {
            table_.AppendDomain(line);
        } else {
            table_.AppendFields(ParseExportLine(line));
        }
    }

    bool SawInvalidUtf8() const { return sawInvalidUtf8_; }

private:
    DomainTable& table_;
    ListFormat format_;
    bool legacy_;
    bool sawInvalidUtf8_ = false;
    std::string scratch_;
    std::string converted_;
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

std::string FileError(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Feeds the file to the splitter piece by piece, until its end or until the sink has seen text
// that is not UTF-8. The error text is set when it cannot be read.
bool ReadPieces(const std::string& path, LineSplitter& splitter, const RecordSink& sink,
                std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = FileError(path, errno);
        return false;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(ChunkSize);
    size_t got = 0;
    do {
        got = std::fread(buffer.get(), 1, ChunkSize, file.get());
        splitter.Feed({buffer.get(), got});
    } while (got == ChunkSize && !sink.SawInvalidUtf8());
    if (std::ferror(file.get())) {
        error = FileError(path, errno);
        return false;
    }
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

DomainFieldTexts ParseExportLine(std::string_view line) {
    DomainFieldTexts fields{};
    std::array<bool, kExportTags.size()> found{};
    for (size_t at = line.find(kTagStart); at != std::string_view::npos;
         at = line.find(kTagStart, at + 1)) {
        const std::string_view rest = line.substr(at);
        for (size_t t = 0; t < kExportTags.size(); ++t) {
            const auto& [tag, field] = kExportTags[t];
            // The byte after "<qiv_" tells most tags apart before the whole text is compared.
            if (found[t] || rest.size() <= kTagStart.size() ||
                rest[kTagStart.size()] != tag[kTagStart.size()] || !rest.starts_with(tag)) {
                continue;
            }
            found[t] = true;
            const size_t valueStart = at + tag.size();
            const size_t close = line.find('>', valueStart);
            if (close != std::string_view::npos) {
                fields[static_cast<size_t>(field)] = line.substr(valueStart, close - valueStart);
            }
        }
    }
    return fields;
}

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
    const std::string utf8 = LegacyTextToUtf8(text);
    DomainTable table;
    RecordSink sink(table, format, false);
    LineSplitter splitter(sink);
    splitter.Feed(utf8);
    splitter.EndLine();
    return table;
}

bool ImportTextFile(AppState& state, const std::string& path) {
    return ImportFile(state, path, ListFormat::PlainText);
}

bool ImportQueryExport(AppState& state, const std::string& path) {
    return ImportFile(state, path, ListFormat::QueryExport);
}

void ImportPastedText(AppState& state, std::string_view text) {
    ClearAllDomains(state);
    InstallDomains(state, ParseListText(text, ListFormat::PlainText));
}

} // namespace regsniper
