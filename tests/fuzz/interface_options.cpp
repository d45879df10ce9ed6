// What a user stores for an interface beyond its fixed fields, read from any bytes: the first
// byte picks the reader, the rest is its text.
//   0  a template with computed values and functions: the save check and the expansion (UTF-8
//      and GBK) walk it in about linear time; a template without "$" expands to itself, and a
//      sound one expands the same way twice
//   1  header lines merged into a block ("block" US "line" LF "line" ...): every line ends in
//      CR LF, and merging the same one-line headers again changes nothing
//   2  the option tags of a block: what the writer writes for them reads back the same options,
//      whatever tag text a value holds; and in a whole file, beside a POST template holding the
//      same text, the record reads back as written
//
//   scripts/fuzz.sh runs it on tests/fuzz/corpus/interface_options
#include "core/interfaces/ComputedPlaceholders.h"
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/HeaderLines.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/text/Strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace regsniper;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void CheckTemplate(std::string_view text) {
    const AttemptContext attempt{1700000000123, "0123456789abcdef",
                                 "123e4567-e89b-42d3-a456-426614174000"};
    const auto error = FindTemplateError(text);
    const std::string utf8 = ExpandComputed(text, attempt, ParameterEncoding::Utf8);
    (void)ExpandComputed(text, attempt, ParameterEncoding::Gbk);
    if (text.find('$') == std::string_view::npos) {
        Require(!error && utf8 == text);
    }
    if (!error) {
        Require(ExpandComputed(text, attempt, ParameterEncoding::Utf8) == utf8);
    }
}

void CheckHeaderMerge(std::string_view text) {
    const size_t split = text.find('\x1f');
    const std::string_view block = text.substr(0, split);
    std::vector<std::string> lines;
    bool oneLineEach = true;
    if (split != std::string_view::npos) {
        for (size_t from = split + 1; from <= text.size();) {
            const size_t end = std::min(text.find('\n', from), text.size());
            lines.emplace_back(text.substr(from, end - from));
            oneLineEach = oneLineEach && lines.back().find('\r') == std::string::npos;
            from = end + 1;
        }
    }
    const std::string merged = MergeHeaderLines(block, lines);
    Require(merged.empty() || merged.ends_with("\r\n"));
    if (oneLineEach) {
        Require(MergeHeaderLines(merged, lines) == merged);
    }
}

void CheckOptionTags(std::string_view block) {
    const RequestOptions options = ReadRequestOptionTags(block);
    const std::string written = WriteRequestOptionTags(options);
    Require(ReadRequestOptionTags(written) == options);

    // A fixed line is verbatim and ends at its own end tag, the file's own block and header
    // tags are found wherever they stand, and the reader gets LF for CR LF: only a template free
    // of those can come back whole.
    if (block.find('\r') != std::string_view::npos ||
        block.find("</PostData>") != std::string_view::npos ||
        block.find("InterFaceApi") != std::string_view::npos ||
        block.find("<SkinIndex>") != std::string_view::npos) {
        return;
    }
    ApiInfo record;
    record.InterFaceName = "x";
    record.PostData = block;
    record.RegYear = "1";
    record.Options = options;
    const std::string file = WriteConfigText({record}, 0);
    const ConfigContents back = ReadConfigText(ReplaceAll(file, "\r\n", "\n"));
    Require(back.Interfaces.size() == 1 && back.Interfaces[0] == record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        CheckTemplate(text);
        break;
    case 1:
        CheckHeaderMerge(text);
        break;
    default:
        CheckOptionTags(text);
        break;
    }
    return 0;
}
