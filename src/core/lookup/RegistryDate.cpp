/*
 * Reads the date formats registries use into a calendar day, prints days as text and adds days to
 * them. ReadRegistryDate chooses the format from the leading digits and the separators, and hands
 * the numbers to Checked, which alone decides whether they form a real date. The helpers signal
 * failure with -1 or 0, values that Checked refuses, so the format branches need no tests of their
 * own for them. AddDays converts to a day number and back.
 */
#include "core/lookup/RegistryDate.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace regsniper {

namespace {

// Reads exactly `count` digits at `pos`; -1 when they are not all digits.
int Digits(std::string_view text, size_t pos, size_t count) {
    if (pos + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<CivilDay> Checked(int year, int month, int day) {
    // The order matters: the month is known to be 1 to 12 before DaysInMonth is called with it.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return CivilDay{year, month, day};
}

// A month written as its English three-letter abbreviation, in any case.
int MonthFromName(std::string_view name) {
    constexpr std::array<std::string_view, 12> kNames{"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3) {
        return 0;
    }
    std::string lower;
    for (char c : name) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == lower) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// What may follow the date: nothing, or a separator before the time of day or a comment.
bool EndsDate(std::string_view text, size_t pos) {
    // Callers must make sure that pos is not beyond the end, since text[pos] is read whenever pos
    // differs from the size.
    return pos == text.size() || text[pos] == 'T' || text[pos] == ' ' || text[pos] == '\t';
}

// Days since 1970-01-01 and back (the proleptic Gregorian calendar).
long DaysFromCivil(const CivilDay& d) {
    const int y = d.Year - (d.Month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Years are counted from March, which puts the leap day last. For 2030-08-13, era is 5, yoe
    // 30, doy 153 + 13 - 1 = 165 and doe 11122, so the result is 730485 + 11122 - 719468 = 22139.
    const long doy = (153L * (d.Month + (d.Month > 2 ? -3 : 9)) + 2) / 5 + d.Day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDay CivilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

} // namespace

std::optional<CivilDay> ReadRegistryDate(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // Year first: 2030-08-13, 2030/08/13, 2030.08.13, 20300813.
    if (const int year = Digits(text, 0, 4); year >= 0) {
        // Both separators must be the same: "2030-08/13" fails here and in the compact form below,
        // and gives nothing.
        if (text.size() >= 10 && (text[4] == '-' || text[4] == '/' || text[4] == '.') &&
            text[7] == text[4] && EndsDate(text, 10)) {
            return Checked(year, Digits(text, 5, 2), Digits(text, 8, 2));
        }
        // Eight digits read means at least eight characters, so EndsDate stays within the text.
        if (Digits(text, 4, 4) >= 0 && EndsDate(text, 8)) {
            return Checked(year, Digits(text, 4, 2), Digits(text, 6, 2));
        }
        return std::nullopt;
    }
    // Day first: 13-Aug-2030, 13.08.2030.
    const int day = Digits(text, 0, 2);
    if (day < 0 || text.size() < 10) {
        return std::nullopt;
    }
    // The name form is one character longer than the dotted one, hence its own length test before
    // the later positions are read.
    if (text[2] == '-' && text.size() >= 11 && text[6] == '-' && EndsDate(text, 11)) {
        return Checked(Digits(text, 7, 4), MonthFromName(text.substr(3, 3)), day);
    }
    if (text[2] == '.' && text[5] == '.' && EndsDate(text, 10)) {
        return Checked(Digits(text, 6, 4), Digits(text, 3, 2), day);
    }
    return std::nullopt;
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
