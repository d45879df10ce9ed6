#include "core/lookup/RegistryDate.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace regsniper {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::optional<CivilDay> Checked(int year, int month, int day) {
    // The order matters: the month is known to be 1 to 12 before DaysInMonth is called with it.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return CivilDay{year, month, day};
}

// A month written as its English name or its first three letters, in any case; 0 otherwise.
int MonthFromName(std::string_view name) {
    constexpr std::array<std::string_view, 12> kNames{
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    if (name.size() < 3) {
        return 0;
    }
    std::string lower;
    for (char c : name) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (lower.size() == 3 ? kNames[i].starts_with(lower) : kNames[i] == lower) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// A cursor over a date text: numbers, month names and the separators between them.
class DateText {
public:
    explicit DateText(std::string_view text) : text_(text) {}

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    bool Take(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    void SkipBlanks() {
        while (Take(' ') || Take('\t')) {
        }
    }

    // The digits at the cursor (at most nine), taken; `count` says how many.
    int Number(size_t& count) {
        count = 0;
        int value = 0;
        while (count < 9 && IsDigit(Peek())) {
            value = value * 10 + (Peek() - '0');
            ++pos_;
            ++count;
        }
        return value;
    }

    std::string_view Word() {
        const size_t start = pos_;
        while (IsLetter(Peek())) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // A month as one or two digits or as a name; 0 when neither.
    int Month() {
        if (!IsDigit(Peek())) {
            return MonthFromName(Word());
        }
        size_t count = 0;
        const int month = Number(count);
        return count <= 2 ? month : 0;
    }

    // What may follow a date: nothing, the time after 'T', a blank or the sentence's end.
    bool Ended() const {
        const char c = Peek();
        return c == '\0' || c == 'T' || c == ' ' || c == '\t' || c == '\r' || c == '.' || c == ',';
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// After the year: "-08-13", "/08/13", ".08.13", ". 03. 26." (KISA), "-Aug-23" (.tr).
std::optional<CivilDay> YearFirst(DateText& date, int year) {
    const char sep = date.Peek();
    if ((sep != '-' && sep != '/' && sep != '.') || !date.Take(sep)) {
        return std::nullopt;
    }
    date.SkipBlanks();
    const int month = date.Month();
    if (!date.Take(sep)) {
        return std::nullopt;
    }
    date.SkipBlanks();
    size_t count = 0;
    const int day = date.Number(count);
    return count >= 1 && count <= 2 && date.Ended() ? Checked(year, month, day) : std::nullopt;
}

// After the day: "-Aug-2030", ".08.2030", ".8.2030" (.fi), "-03-2020" (.hk), "/08/2030",
// " Aug 2030".
std::optional<CivilDay> DayFirst(DateText& date, int day) {
    const char sep = date.Peek();
    if ((sep != '-' && sep != '/' && sep != '.' && sep != ' ') || !date.Take(sep)) {
        return std::nullopt;
    }
    const int month = date.Month();
    if (!date.Take(sep)) {
        return std::nullopt;
    }
    size_t count = 0;
    const int year = date.Number(count);
    return count == 4 && date.Ended() ? Checked(year, month, day) : std::nullopt;
}

// After the month's name: " 26 2008", " 26, 2008" and the C library's " 26 16:18:03 2008".
std::optional<CivilDay> MonthFirst(DateText& date, int month) {
    date.SkipBlanks();
    size_t count = 0;
    const int day = date.Number(count);
    if (count == 0 || count > 2) {
        return std::nullopt;
    }
    date.Take(',');
    date.SkipBlanks();
    int year = date.Number(count);
    if (count <= 2 && date.Peek() == ':') {
        while (IsDigit(date.Peek()) || date.Take(':')) {
            date.Number(count);
        }
        date.SkipBlanks();
        year = date.Number(count);
    }
    return count == 4 && date.Ended() ? Checked(year, month, day) : std::nullopt;
}

} // namespace

std::optional<CivilDay> ReadRegistryDate(std::string_view text) {
    DateText date(text);
    date.SkipBlanks();
    if (IsLetter(date.Peek())) {
        // A month's name, or a weekday before it ("Wed Mar 26 2008", "Tue, Dec 12 2000").
        int month = MonthFromName(date.Word());
        if (month == 0) {
            date.Take(',');
            date.SkipBlanks();
            month = MonthFromName(date.Word());
        }
        return month > 0 ? MonthFirst(date, month) : std::nullopt;
    }
    size_t count = 0;
    const int first = date.Number(count);
    if (count == 8) {
        return date.Ended() ? Checked(first / 10000, first / 100 % 100, first % 100) : std::nullopt;
    }
    if (count == 4) {
        return YearFirst(date, first);
    }
    return count == 1 || count == 2 ? DayFirst(date, first) : std::nullopt;
}

std::string FormatDay(const CivilDay& day) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    return buffer;
}

std::string NormalisedDate(std::string_view text) {
    const auto day = ReadRegistryDate(text);
    return day ? FormatDay(*day) : std::string();
}

CivilDay AddDays(const CivilDay& day, int days) {
    // Going through the day number carries over month and year ends: 2030-08-13 plus 30 is 22169,
    // which converts back to 2030-09-12.
    return CivilFromDays(DaysFromCivil(day) + days);
}

} // namespace regsniper
