/*
 * Sorts the addresses of links in a notice into those to open, those to cancel, and one script
 * link that is cancelled and confirmed.
 */
#include "core/shell/NoticeLinks.h"

#include <gtest/gtest.h>

using namespace regsniper;

TEST(NoticeLinks, ScriptLinksNeverNavigate) {
    // The prefix must stand at the very start, so a leading blank or a missing letter means
    // Navigate. Letter case does not matter.
    struct Case {
        const char* Address;
        NoticeLinkAction Action;
    } cases[] = {
        {"javascript:alert('投票结束!');", NoticeLinkAction::CancelAndOk},
        {"JavaScript:ALERT('投票结束!');", NoticeLinkAction::CancelAndOk},
        {"JAVASCRIPT:void(0)", NoticeLinkAction::Cancel},
        {"javascript:alert('投票结束!')", NoticeLinkAction::Cancel}, // no semicolon
        {"javascript:", NoticeLinkAction::Cancel},
        {"http://127.0.0.1/news.html", NoticeLinkAction::Navigate},
        {" javascript:void(0)", NoticeLinkAction::Navigate},
        {"javascrip", NoticeLinkAction::Navigate},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyNoticeLink(c.Address), c.Action) << c.Address;
    }
}
