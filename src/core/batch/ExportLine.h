// One line of the domain query tool's export file cut into the values of its tags.
#pragma once
#include "core/batch/DomainTable.h"

#include <string_view>

namespace regsniper {

// The fields of one export line: each tag's value runs from its first occurrence up to the
// next ">" (empty without one); a missing tag leaves its field empty.
DomainFieldTexts ParseExportLine(std::string_view line);

} // namespace regsniper
