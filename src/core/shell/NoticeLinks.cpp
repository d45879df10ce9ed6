/*
 * Sorts a followed link by its text alone: ordinary addresses navigate, script links are
 * cancelled, and one exact alert also asks for OK.
 */
#include "core/shell/NoticeLinks.h"

#include "core/text/Strings.h"

namespace regsniper {

NoticeLinkAction ClassifyNoticeLink(std::string_view address) {
    constexpr std::string_view kScript = "javascript:";
    // substr clamps, so an address shorter than the prefix compares unequal and navigates.
    if (!EqualsNoCase(address.substr(0, kScript.size()), kScript)) {
        return NoticeLinkAction::Navigate;
    }
    if (EqualsNoCase(address.substr(kScript.size()), "alert('投票结束!');")) {
        return NoticeLinkAction::CancelAndOk;
    }
    return NoticeLinkAction::Cancel;
}

} // namespace regsniper
