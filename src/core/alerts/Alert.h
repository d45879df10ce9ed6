// What an alert says: a domain, the interface(s), the time and the verdict, and nothing else (no
// account value, contact or key of an interface ever goes into one).
#pragma once
#include <cstdint>
#include <string>

namespace regsniper {

// The order of the values carries their words and titles (Alert.cpp).
enum class AlertKind {
    Success,    // an attempt's reply said the domain is ours
    EndedEmpty, // a run ended without a success
    Test,       // regsniper-cli alert test, the settings group's test button
    Unclear,    // an order may have reached the registrar, but no reply told its outcome
};

struct Alert {
    AlertKind Kind = AlertKind::Success;
    std::string Domain;    // for a batch run that ended: its domain count, as text
    std::string Interface; // several names are joined with "、"
    int64_t WallMs = 0;
};

// "success", "failure", "test" or "ambiguous": the verdict word of JSON payloads.
const char* AlertVerdictName(AlertKind kind);
// The one-line message the chat services and the desktop show.
std::string AlertTitle(const Alert& alert);
std::string AlertText(const Alert& alert);

} // namespace regsniper
