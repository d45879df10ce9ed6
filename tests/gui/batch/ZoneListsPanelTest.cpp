// "从区域文件更新" on the batch page: today's zone from a loopback CZDS, compared with the day
// before, the name that left checked at a loopback WHOIS server, and its drop day's list filled,
// all off the window thread, with the progress shown meanwhile.
#include "gui/batch/ZoneListsPanel.h"
#include "core/app/AppState.h"
#include "core/zones/NameSetFile.h"
#include "core/zones/ZoneStore.h"
#include "support/FakeCzds.h"
#include "support/FakeWhoisServer.h"
#include "support/FreshThreads.h"
#include "support/GzipText.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace regsniper {
namespace {

using namespace std::chrono_literals;

// Writes the zone as tab-separated text, one SOA record and then one NS record for each name, and
// compresses it. Names come without the final dot, which is added here: kept.com becomes
// "kept.com." followed by its TTL, class, type and name server.
std::string GzipZone(const std::vector<std::string>& names) {
    std::string text = "com.\t900\tin\tsoa\ta. b. 1 2 3 4 5\n";
    for (const std::string& name : names) {
        text += name + ".\t172800\tin\tns\tns1.example.net.\n";
    }
    return test::GzipText(text);
}

using ZoneListsPanelTest = test::FreshThreadsTest;

TEST_F(ZoneListsPanelTest, FetchesChecksAndFillsTheDailyListOffTheWindowThread) {
    test::TestWorkDir dir;
    test::ScopedMessageRecorder messages;
    test::FakeCzds czds("user", "pass");
    // Today's zone holds only kept.com while the previous day's set below holds gone.com too, so
    // the comparison leaves exactly one name to look up.
    czds.Approve("com", GzipZone({"kept.com"}));
    // The update date of 2026-12-20 and the pendingDelete status place the drop on 2026-12-25,
    // five days later, which is the date in the list file's name checked below.
    test::FakeWhoisServer whois(test::FakeWhoisServer::Reply(
        "Domain Name: GONE.COM\r\nUpdated Date: 2026-12-20T00:00:00Z\r\n"
        "Domain Status: pendingDelete https://icann.org/epp#pendingDelete\r\n"));
    AppState state;
    state.WorkDir = dir.Path().string();
    for (const auto& [key, value] : {std::pair{"czds_auth_url", czds.AuthUrl()},
                                     {"czds_links_url", czds.LinksUrl()},
                                     {"czds_username", std::string("user")},
                                     {"czds_password", std::string("pass")},
                                     {"deleted_list_source", std::string("zones")},
                                     {"lookup_source", std::string("whois")},
                                     {"whois_server", std::string("127.0.0.1")},
                                     {"whois_port", std::to_string(whois.Port())},
                                     {"lookup_rate_per_server", std::string("50")}}) {
        state.Settings.Set(key, value);
    }
    // Yesterday's names, as yesterday's fetch left them.
    std::filesystem::create_directories(ZoneFolder(state.WorkDir, "com"));
    // 86400 seconds back is the previous UTC day, and the file name is made from it. Close sits in
    // the same condition as the adds, so the panel is not started on a set that failed to be
    // written.
    NameSetWriter yesterday(
        ZoneNamesPath(state.WorkDir, "com", UtcDay(std::time(nullptr) - 86400)));
    ASSERT_TRUE(yesterday.Add("gone.com") && yesterday.Add("kept.com") && yesterday.Close());

    ZoneListsPanel panel(state, nullptr);
    panel.show();
    EXPECT_TRUE(panel.isVisible());
    auto* button = panel.findChild<QPushButton*>("ZoneUpdateButton");
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked before any event is processed, so a click that did the whole update itself would not
    // leave the button disabled here.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(panel.findChild<QProgressBar*>("ZoneUpdateProgress")->isVisible());
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            // The window thread must keep handling events while it waits, or the finished work
            // could not reach the panel and enable the button again.
            QCoreApplication::processEvents();
            return button->isEnabled();
        },
        10s));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "每日列表已更新\ncom: 1 left, 1 dropping");
    EXPECT_EQ(dir.Read("domain/beian_2026-12-25.txt"), "gone.com\r\n");

    state.Settings.Set("deleted_list_source", "server");
    panel.FollowSettings();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace regsniper
