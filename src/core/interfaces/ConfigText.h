// The text of system.xml: the tag layout that the writer produces and the tag searches that read
// it back. Pure text in, text out, so the rules can be held against each other without files.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper {

struct ConfigContents {
    ApiList Interfaces;
    int32_t SkinIndex = 0;
    // False when the file is not as the writer leaves it: the count header is missing, or the
    // count disagrees with the blocks present. Saving over such a file would lose what the
    // reader could not place.
    bool Clean = true;
    // Blocks below the header's count that the file does not hold; no record is made up for
    // them.
    int32_t MissingBlocks = 0;
};

// Interface blocks numbered from 0 in list order, then the SkinIndex and count header; every
// line ends in CR LF and values are written verbatim.
std::string WriteConfigText(const ApiList& interfaces, int32_t skinIndex);

// Reads text as it arrives from the file (CR LF already turned into LF). The blocks numbered
// below the count of <InterFaceApiNum> load, in number order; a block missing below the count
// gives no record (MissingBlocks counts it), so a damaged count never makes blank interfaces.
// Without the count every complete block loads, in number order. Linear in the text's size on
// any input.
ConfigContents ReadConfigText(std::string_view text);

} // namespace regsniper
