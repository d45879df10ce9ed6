#include "core/platform/CharsetConversion.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace regsniper {

namespace {

// GB18030 needs a code page the system may lack (Wine has none); GBK, its two-byte part, serves.
constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;
// UTF-16 has code page numbers but no conversion through them: it is read here.
constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;
// "UTF-16": the order its byte-order mark says (big-endian without one), the mark dropped.
constexpr UINT kUtf16Marked = 0x10000;

// The code pages of the character set names our settings and files use.
struct NamedCodePage {
    const char* Name;
    UINT CodePage;
};
constexpr std::array kCodePages{
    NamedCodePage{"UTF-8", CP_UTF8},
    NamedCodePage{"UTF8", CP_UTF8},
    NamedCodePage{"GBK", 936},
    NamedCodePage{"CP936", 936},
    NamedCodePage{"GB2312", 936},
    NamedCodePage{"EUC-CN", 936},
    NamedCodePage{"GB18030", kGb18030},
    NamedCodePage{"BIG5", 950},
    NamedCodePage{"BIG-5", 950},
    NamedCodePage{"CP950", 950},
    NamedCodePage{"SHIFT_JIS", 932},
    NamedCodePage{"SJIS", 932},
    NamedCodePage{"CP932", 932},
    NamedCodePage{"EUC-JP", 20932},
    NamedCodePage{"EUC-KR", 949},
    NamedCodePage{"CP949", 949},
    NamedCodePage{"ISO-8859-1", 28591},
    NamedCodePage{"LATIN1", 28591},
    NamedCodePage{"WINDOWS-1252", 1252},
    NamedCodePage{"CP1252", 1252},
    NamedCodePage{"ASCII", 20127},
    NamedCodePage{"US-ASCII", 20127},
    NamedCodePage{"UTF-16LE", kUtf16Le},
    NamedCodePage{"UTF-16BE", kUtf16Be},
    NamedCodePage{"UTF-16", kUtf16Marked},
};

std::optional<UINT> CodePageNamed(const char* name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& entry : kCodePages) {
        if (upper == entry.Name) {
            return entry.CodePage == kGb18030 && !IsValidCodePage(kGb18030) ? kGbk : entry.CodePage;
        }
    }
    return std::nullopt;
}

struct CodePages {
    UINT To;
    UINT From;
};

// The code point of the UTF-8 character of `length` bytes at `p`, or nothing when it is not a
// well-formed one (a bad continuation, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<uint32_t> DecodeUtf8(const unsigned char* p, size_t length) {
    if (length == 1) {
        return p[0] < 0x80 ? std::optional<uint32_t>(p[0]) : std::nullopt;
    }
    uint32_t cp = p[0] & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return std::nullopt;
    }
    return cp;
}

void AppendUtf16(std::wstring& out, uint32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
        return;
    }
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
}

// UTF-8 to UTF-16; what is not well-formed UTF-8 goes by the policy.
std::wstring WideOfUtf8(std::string_view text, Unconvertible policy) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = std::min(Utf8SequenceLength(p[i]), text.size() - i);
        if (const auto cp = DecodeUtf8(p + i, length)) {
            AppendUtf16(out, *cp);
            i += length;
        } else if (policy == Unconvertible::DropByte) {
            ++i;
        } else {
            out += L'?';
            i += length;
        }
    }
    return out;
}

// A legacy set's bytes to UTF-16 when every byte converts; nothing otherwise.
std::optional<std::wstring> WideOfWhole(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed);
    return wide;
}

// UTF-16 bytes of either order; a last odd byte goes by the policy.
std::wstring WideOfUtf16(bool bigEndian, std::string_view bytes, Unconvertible policy) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        out += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0 && policy == Unconvertible::MarkUtf8Char) {
        out += L'?';
    }
    return out;
}

// A legacy set to UTF-16. Text with bytes that do not convert goes one character at a time:
// the shortest run of at most four bytes that converts, or else the byte by the policy.
std::wstring WideOfLegacy(UINT codePage, std::string_view text, Unconvertible policy) {
    if (codePage == kUtf16Marked) {
        const bool little = text.starts_with("\xFF\xFE");
        if (little || text.starts_with("\xFE\xFF")) {
            text.remove_prefix(2);
        }
        return WideOfUtf16(!little, text, policy);
    }
    if (codePage == kUtf16Le || codePage == kUtf16Be) {
        return WideOfUtf16(codePage == kUtf16Be, text, policy);
    }
    if (auto whole = WideOfWhole(codePage, text)) {
        return *whole;
    }
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        std::optional<std::wstring> one;
        size_t length = 1;
        for (; length <= std::min<size_t>(4, text.size() - i) && !one; ++length) {
            one = WideOfWhole(codePage, text.substr(i, length));
        }
        if (one) {
            out += *one;
            i += length - 1;
        } else {
            if (policy == Unconvertible::MarkUtf8Char) {
                out += L'?';
            }
            ++i;
        }
    }
    return out;
}

// UTF-16 to the set's bytes; `unheld` tells whether a character became the mark.
std::string BytesOfWide(UINT codePage, std::wstring_view wide, bool* unheld) {
    if (wide.empty()) {
        return {};
    }
    // A character the set cannot hold becomes '?', never a look-alike.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* mark = utf8 ? nullptr : "?";
    BOOL used = FALSE;
    BOOL* usedMark = utf8 ? nullptr : &used;
    const int size = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, mark, nullptr);
    std::string out(static_cast<size_t>(std::max(needed, 0)), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), needed, mark, usedMark);
    if (unheld != nullptr) {
        *unheld = used != FALSE;
    }
    return out;
}

// As BytesOfWide, but a character outside the set becomes one '?' even when UTF-16 takes two
// units for it (the system marks each half).
std::string BytesOfText(UINT codePage, const std::wstring& wide) {
    if (codePage == kUtf16Le || codePage == kUtf16Be || codePage == kUtf16Marked) {
        // "UTF-16" is written little-endian behind its mark, as iconv writes it here.
        const bool big = codePage == kUtf16Be;
        std::string out = codePage == kUtf16Marked ? "\xFF\xFE" : "";
        for (const wchar_t unit : wide) {
            const auto high = static_cast<char>((unit >> 8) & 0xFF);
            const auto low = static_cast<char>(unit & 0xFF);
            out += big ? high : low;
            out += big ? low : high;
        }
        return out;
    }
    bool unheld = false;
    std::string whole = BytesOfWide(codePage, wide, &unheld);
    if (!unheld) {
        return whole;
    }
    std::string out;
    for (size_t i = 0; i < wide.size();) {
        const bool pair = i + 1 < wide.size() && wide[i] >= 0xD800 && wide[i] <= 0xDBFF;
        const size_t units = pair ? 2 : 1;
        bool lost = false;
        const std::string one =
            BytesOfWide(codePage, std::wstring_view(wide).substr(i, units), &lost);
        out += lost ? std::string("?") : one;
        i += units;
    }
    return out;
}

} // namespace

CharsetConversion::CharsetConversion(const char* to, const char* from) : state_(nullptr) {
    const auto toPage = CodePageNamed(to);
    const auto fromPage = CodePageNamed(from);
    if (toPage && fromPage) {
        state_ = new CodePages{*toPage, *fromPage};
    }
}

CharsetConversion::~CharsetConversion() {
    delete static_cast<CodePages*>(state_);
}

bool CharsetConversion::IsOpen() const {
    return state_ != nullptr;
}

std::string CharsetConversion::Run(std::string_view text, Unconvertible policy) {
    const auto& pages = *static_cast<const CodePages*>(state_);
    const std::wstring wide =
        pages.From == CP_UTF8 ? WideOfUtf8(text, policy) : WideOfLegacy(pages.From, text, policy);
    return BytesOfText(pages.To, wide);
}

} // namespace regsniper
