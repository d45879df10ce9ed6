// The fields of ApiInfo by name, in record order, for code that treats every field alike
// (printing, exporting).
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <array>
#include <string_view>

namespace regsniper {

// Exactly one of Text and Flag is set.
struct ApiInfoField {
    std::string_view Name;
    std::string ApiInfo::*Text;
    bool ApiInfo::*Flag;
};

inline constexpr std::array<ApiInfoField, 23> kApiInfoFields{{
    {"InterFaceName", &ApiInfo::InterFaceName, nullptr},
    {"CommonUrl", &ApiInfo::CommonUrl, nullptr},
    {"Enabled", nullptr, &ApiInfo::Enabled},
    {"IsPost", nullptr, &ApiInfo::IsPost},
    {"IsGet", nullptr, &ApiInfo::IsGet},
    {"SuccessValue", &ApiInfo::SuccessValue, nullptr},
    {"FailureValue", &ApiInfo::FailureValue, nullptr},
    {"PostData", &ApiInfo::PostData, nullptr},
    {"FirstName", &ApiInfo::FirstName, nullptr},
    {"LastName", &ApiInfo::LastName, nullptr},
    {"Address", &ApiInfo::Address, nullptr},
    {"Provice", &ApiInfo::Provice, nullptr},
    {"PostCode", &ApiInfo::PostCode, nullptr},
    {"Country", &ApiInfo::Country, nullptr},
    {"PhoneNum", &ApiInfo::PhoneNum, nullptr},
    {"Email", &ApiInfo::Email, nullptr},
    {"Organization", &ApiInfo::Organization, nullptr},
    {"City", &ApiInfo::City, nullptr},
    {"ApiKey", &ApiInfo::ApiKey, nullptr},
    {"ApiName", &ApiInfo::ApiName, nullptr},
    {"ClientIP", &ApiInfo::ClientIP, nullptr},
    {"AccountUserName", &ApiInfo::AccountUserName, nullptr},
    {"RegYear", &ApiInfo::RegYear, nullptr},
}};

} // namespace regsniper
