#include "core/interfaces/ConfigText.h"

#include "core/interfaces/ApiInfoFields.h"
#include "core/text/Numbers.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace regsniper {

namespace {

// The block's lines in the order the writer puts them: every field but Enabled, the two method
// flags after PostData.
constexpr std::array<std::string_view, 22> kBlockOrder{
    "InterFaceName", "CommonUrl", "SuccessValue",    "FailureValue", "PostData", "IsPost",
    "IsGet",         "FirstName", "LastName",        "Address",      "Provice",  "PostCode",
    "Country",       "PhoneNum",  "Email",           "Organization", "City",     "ApiKey",
    "ApiName",       "ClientIP",  "AccountUserName", "RegYear"};

const std::array<ApiInfoField, 22>& BlockLines() {
    static const auto lines = [] {
        std::array<ApiInfoField, 22> found{};
        for (size_t i = 0; i < kBlockOrder.size(); ++i) {
            found[i] =
                *std::find_if(kApiInfoFields.begin(), kApiInfoFields.end(),
                              [&](const ApiInfoField& f) { return f.Name == kBlockOrder[i]; });
        }
        return found;
    }();
    return lines;
}

constexpr std::string_view kBlockStart = "<InterFaceApi(";
constexpr std::string_view kBlockEnd = "</InterFaceApi(";

std::string StartTag(std::string_view name) {
    return "<" + std::string(name) + ">";
}

std::string EndTag(std::string_view name) {
    return "</" + std::string(name) + ">";
}

void AppendLine(std::string& out, std::string_view name, std::string_view value) {
    out += StartTag(name);
    out += value;
    out += EndTag(name);
    out += "\r\n";
}

// The text between the first `open` and the first `close` after it; empty when either is
// missing.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
    const size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t from = start + open.size();
    const size_t end = text.find(close, from);
    if (end == std::string_view::npos) {
        return {};
    }
    return text.substr(from, end - from);
}

// Where each numbered block tag ("<InterFaceApi(" + digits + ")>") first occurs, keyed by its
// digits as written. Indexing once keeps loading linear in the file size however many blocks
// it holds; keying by the written digits keeps "(1)" from matching "(10)" or "(01)".
class BlockTagIndex {
public:
    BlockTagIndex(std::string_view text, std::string_view prefix) {
        for (size_t at = text.find(prefix); at != std::string_view::npos;
             at = text.find(prefix, at + prefix.size())) {
            const size_t digits = at + prefix.size();
            size_t end = digits;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                ++end;
            }
            if (end > digits && text.substr(end, 2) == ")>") {
                first_.emplace(text.substr(digits, end - digits), Found{at, end + 2});
            }
        }
    }

    struct Found {
        size_t Begin; // the tag's first byte
        size_t End;   // just after the tag
    };
    const Found* Find(const std::string& number) const {
        auto it = first_.find(number);
        return it == first_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string_view, Found> first_;
};

ApiInfo ReadBlock(std::string_view block) {
    ApiInfo record;
    for (const ApiInfoField& line : BlockLines()) {
        if (line.Flag != nullptr) {
            // Only the exact word the writer writes counts, and never at the block's very start.
            const size_t at = block.find(StartTag(line.Name) + "True" + EndTag(line.Name));
            record.*line.Flag = at != std::string_view::npos && at > 0;
        } else {
            record.*line.Text = std::string(Between(block, StartTag(line.Name), EndTag(line.Name)));
        }
    }
    record.Enabled = true;
    return record;
}

} // namespace

std::string WriteConfigText(const ApiList& interfaces, int32_t skinIndex) {
    std::string out;
    for (size_t k = 0; k < interfaces.size(); ++k) {
        const ApiInfo& record = interfaces[k];
        const std::string number = std::to_string(k);
        out += std::string(kBlockStart) + number + ")>\r\n";
        for (const ApiInfoField& line : BlockLines()) {
            if (line.Flag != nullptr) {
                AppendLine(out, line.Name, record.*line.Flag ? "True" : "False");
            } else {
                AppendLine(out, line.Name, record.*line.Text);
            }
        }
        out += std::string(kBlockEnd) + number + ")>\r\n";
    }
    AppendLine(out, "SkinIndex", std::to_string(skinIndex));
    AppendLine(out, "InterFaceApiNum", std::to_string(interfaces.size()));
    return out;
}

ConfigContents ReadConfigText(std::string_view text) {
    ConfigContents contents;
    const int32_t count = std::min(
        ReadNumber(Between(text, "<InterFaceApiNum>", "</InterFaceApiNum>")), kMaxConfigInterfaces);
    contents.SkinIndex = ReadNumber(Between(text, "<SkinIndex>", "</SkinIndex>"));

    const BlockTagIndex starts(text, kBlockStart);
    const BlockTagIndex ends(text, kBlockEnd);
    for (int32_t k = 0; k < count; ++k) {
        const std::string number = std::to_string(k);
        const auto* start = starts.Find(number);
        const auto* end = ends.Find(number);
        std::string_view block;
        if (start != nullptr && end != nullptr && end->Begin > start->End) {
            block = text.substr(start->End, end->Begin - start->End);
        }
        contents.Interfaces.push_back(ReadBlock(block));
    }
    return contents;
}

} // namespace regsniper
