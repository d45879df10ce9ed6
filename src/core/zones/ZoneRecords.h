// The registered names of a zone file (RFC 1035 master-file text as the registries publish it
// through CZDS): the owner names of the NS records one label below the zone's apex, in lower
// case. The apex's own records, glue (A/AAAA of name servers) and deeper names are dropped.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace regsniper {

class ZoneRecords {
public:
    // `zone` is the zone's name ("com", "xn--p1ai"), without dots at either end.
    explicit ZoneRecords(std::string_view zone);

    // Feeds one line of the zone file (without its line break); calls `name` with each
    // registered name ("example.com"), once per run of records of the same owner.
    void Line(std::string_view line, const std::function<void(std::string_view)>& name);

private:
    std::string zone_;     // "com"
    std::string origin_;   // "$ORIGIN", lower case, without its final dot
    std::string owner_;    // the owner of the record before (a line opening with a blank has it)
    std::string lastName_; // the last name given, so that its NS records count once
    std::string scratch_;
};

} // namespace regsniper
