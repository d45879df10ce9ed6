// One registrar interface: the request templates, the two reply markers, the contact and
// account values that the templates pull in, and the request options beyond them.
#pragma once
#include "core/interfaces/RequestOptions.h"

#include <string>
#include <vector>

namespace regsniper {

struct ApiInfo {
    std::string InterFaceName;
    std::string CommonUrl;
    bool Enabled = true;
    bool IsPost = false;
    bool IsGet = true;
    std::string SuccessValue;
    std::string FailureValue;
    std::string PostData;
    std::string FirstName;
    std::string LastName;
    std::string Address;
    std::string Provice;
    std::string PostCode;
    std::string Country;
    std::string PhoneNum;
    std::string Email;
    std::string Organization;
    std::string City;
    std::string ApiKey;
    std::string ApiName;
    std::string ClientIP;
    std::string AccountUserName;
    std::string RegYear;
    // Beyond the 23 stored fields: extra tags after them in the block (RequestOptionTags.h).
    RequestOptions Options;

    bool operator==(const ApiInfo&) const = default;
};

using ApiList = std::vector<ApiInfo>;

} // namespace regsniper
