#include "core/lookup/WhoisLabels.h"

#include <array>

namespace regsniper {

namespace {

using enum WhoisFact;

// Where each group comes from is named above it; a label shared by several registries is listed
// once, under the first.
constexpr std::array kLabels = std::to_array<WhoisLabel>({
    // The ICANN gTLD layout (Verisign, PIR, Identity Digital, every accredited registrar) and the
    // ccTLDs that follow it (.ca, .mx, .hk, .kz, .co and others).
    {"Creation Date:", Created},
    {"Registry Expiry Date:", Expiry},
    {"Registrar Registration Expiration Date:", Expiry},
    {"Expiration Date:", Expiry},
    {"Registrar:", Registrar},
    {"Sponsoring Registrar:", Registrar},
    {"Updated Date:", Changed},
    {"Domain Status:", Status},
    {"Status:", Status},
    // CNNIC (.cn).
    {"Registration Time:", Created},
    {"Expiration Time:", Expiry},
    // Nominet (.uk): "Relevant dates:" block.
    {"Registered on:", Created},
    {"Expiry date:", Expiry},
    {"Last updated:", Changed},
    // RIPE-style blocks: AFNIC (.fr), RIPN (.ru), .se, .nu, .br, .at, .ar, .pl, .it, .sk, .rs.
    {"created:", Created},
    {"registered:", Created},
    {"Registration date:", Created},
    {"paid-till:", Expiry},
    {"expires:", Expiry},
    {"expire:", Expiry},
    {"Expire Date:", Expiry},
    {"renewal date:", Expiry},
    {"Valid Until:", Expiry},
    {"last-update:", Changed},
    {"changed:", Changed},
    {"Last Update:", Changed},
    {"last modified:", Changed},
    {"Modification date:", Changed},
    {"Updated:", Changed},
    {"state:", Status},
    // .ro, .mx, .tr (dotted), .sa, .kg.
    {"Created On:", Created},
    {"Expires On:", Expiry},
    {"Last Updated On:", Changed},
    {"Record created:", Created},
    {"Record expires on:", Expiry},
    {"Record last updated on:", Changed},
    // TWNIC (.tw): words without a colon.
    {"Record created on ", Created},
    {"Record expires on ", Expiry},
    {"Registration Service Provider:", Registrar},
    // JPRS (.jp, .co.jp): bracketed labels, Japanese and English.
    {"[登録年月日]", Created},
    {"[有効期限]", Expiry},
    {"[最終更新]", Changed},
    {"[状態]", Status},
    {"[Registered Date]", Created},
    {"[Created on]", Created},
    {"[Expires on]", Expiry},
    {"[Last Updated]", Changed},
    {"[Last Update]", Changed},
    {"[Status]", Status},
    {"[State]", Status},
    {"[State]", Expiry, true},
    // .hu, .kz (KazNIC writes "Registar").
    {"record created:", Created},
    {"Domain created:", Created},
    {"Current Registar:", Registrar},
    // KISA (.kr).
    {"Registered Date:", Created},
    {"Last Updated Date:", Changed},
    {"Authorized Agency:", Registrar},
    // SWITCH (.ch, .li): headings with the value on the next line.
    {"First registration date:", Created},
    // .be, .dk, .no, .fi, .hu, .il, .lu, .cl, .ve, .cr, .ua.
    {"Expiry:", Expiry},
    {"validity:", Expiry},
    {"assigned:", Created},
    {"Fecha de creación:", Created},
    {"Fecha de expiración:", Expiry},
    {"Fecha de Creacion:", Created},
    {"Fecha de Vencimiento:", Expiry},
    {"Fecha de Ultima Actualizacion:", Changed},
    {"Registrar Name:", Registrar},
    {"Domain Name Commencement Date:", Created},
    {"Registrar Handle:", Registrar},
    {"Nombre de registrador:", Registrar},
    {"registrar-name:", Registrar},
});

constexpr std::array<std::string_view, 4> kRegistrarNameLabels{
    "Name:", "Organization:", "Organisation:", "org:"};

constexpr std::array<std::string_view, 2> kRecordLabels{"Domain Name:", "Server Name:"};

} // namespace

std::span<const WhoisLabel> WhoisLabels() {
    return kLabels;
}

std::span<const std::string_view> RegistrarNameLabels() {
    return kRegistrarNameLabels;
}

std::span<const std::string_view> RecordLabels() {
    return kRecordLabels;
}

} // namespace regsniper
