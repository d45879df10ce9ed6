// One registrar interface: the request templates, the two reply markers, and the contact and
// account values that the templates pull in.
#pragma once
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

    bool operator==(const ApiInfo&) const = default;
};

using ApiList = std::vector<ApiInfo>;

} // namespace regsniper
