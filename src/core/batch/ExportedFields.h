// The eight fields of a domain list as the old program's export file carries them, in its
// order: each field's name (the column of the list view, the key of `domains --json`) and the
// tag the export file writes before its value.
#pragma once
#include "core/batch/DomainTable.h"

#include <array>
#include <string_view>

namespace regsniper {

struct ExportedField {
    DomainField Field;
    std::string_view Name;
    std::string_view Tag;
};

inline constexpr std::array<ExportedField, 8> kExportedFields{{
    {DomainField::Domain, "Domain", "<qiv_domain="},
    {DomainField::BaiduIndexed, "BaiduIndexed", "<qiv_baidu_shoulu="},
    {DomainField::BaiduBacklinks, "BaiduBacklinks", "<qiv_baidu_fanlian="},
    {DomainField::BaiduWeight, "BaiduWeight", "<qiv_baidu_power="},
    {DomainField::PageRank, "PageRank", "<qiv_PR="},
    {DomainField::FilingNo, "FilingNo", "<qiv_beianhao="},
    {DomainField::CreateDate, "CreateDate", "<qiv_domain_create_date="},
    {DomainField::RegStatus, "RegStatus", "<qiv_register="},
}};

} // namespace regsniper
