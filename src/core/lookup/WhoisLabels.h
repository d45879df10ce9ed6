// The labels registries put before the facts of a WHOIS reply: one row per label, with the fact
// it gives. Data only; WhoisReply reads replies with it.
#pragma once
#include <span>
#include <string_view>

namespace regsniper {

enum class WhoisFact { Created, Expiry, Registrar, Changed, Status };

// A label as the registry writes it, up to and with its separator: "Creation Date:" (a colon),
// "[登録年月日]" (JPRS's brackets) or "Record expires on " (TWNIC's words). Letters match in any
// case. A label ending in a colon also matches with dots before the colon ("Created
// on.........:", as .tr pads them) and stands as a heading when nothing follows it on its line:
// the value is then on the next line ("Registrar:" / "    Example Ltd", as Nominet writes it).
struct WhoisLabel {
    std::string_view Label;
    WhoisFact Gives;
    // The value is what stands in parentheses (JPRS: "[State]  Connected (2024/03/31)").
    bool InParentheses = false;
};

// Every label, the ICANN layout's first; the first line of a reply that carries a fact's label
// gives the fact.
std::span<const WhoisLabel> WhoisLabels();

// Headings that open a block whose first lines name the registrar ("Registrar" then
// "  Organization: ..." as .it writes it, "Registrar:" then "  Name: ..." as EURid does), and the
// labels of the name inside such a block or below a registrar handle (.sk: "Registrar: MARK-0292"
// then "Name: MarkMonitor International Limited").
std::span<const std::string_view> RegistrarNameLabels();

// The labels that open one record of a reply listing several (Verisign's thin registry answers
// a bare name with every record that begins with it).
std::span<const std::string_view> RecordLabels();

} // namespace regsniper
