#include "core/batch/DeletedList.h"

#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeFileServer.h"
#include "support/FreshThreads.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// mktime reads the fields as local time, and tm_isdst = -1 lets it work out daylight saving
// itself. Noon keeps an hour's shift from moving the result to another calendar day.
std::time_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A list of `count` lines "nameN.com" (CR LF ends), at least 1000 bytes for count >= 80.
std::string ListText(int count) {
    // A line is 10 bytes plus its digits: ten of 11 bytes, then 12 each up to name99. 90 names
    // make 110 + 960 = 1070 bytes and 100 names make 1190, both above the 1000 bytes a download
    // needs to be accepted.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "name" + std::to_string(i) + ".com\r\n";
    }
    return text;
}

} // namespace

TEST(DeletedList, DayItemsGiveLocalDates) {
    // The last day of a year makes tomorrow change day, month and year at once.
    const std::time_t lastDay = LocalNoon(2026, 12, 31);
    struct Case {
        const char* item;
        std::optional<std::string> date;
    };
    // An item is matched by the word it contains, so blanks around it do no harm. Today's word
    // wins over tomorrow's even when it stands later in the text. Items with no known word give no
    // date.
    const Case cases[] = {
        {"今天", "2026-12-31"}, {"明天", "2027-01-01"},   {"后天", "2027-01-02"},
        {"昨天", "2026-12-30"}, {" 明天 ", "2027-01-01"}, {"明天和今天", "2026-12-31"},
        {"", std::nullopt},     {"前天", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeletedListDateFor(c.item, lastDay), c.date) << c.item;
    }
    EXPECT_EQ(DeletedListFileName("2015-03-01"), "beian_2015-03-01.txt");
}

TEST(DeletedList, DetectUtf8LooksAtLongSequencesInsideTheScanWindow) {
    using enum DetectedCoding;
    struct Case {
        const char* what;
        std::string bytes;
        DetectedCoding answer;
    };
    // Seven bytes are too few for an answer, while the mark plus five letters, eight bytes, is
    // enough. A three-byte or four-byte sequence inside the window proves UTF-8, and plain ASCII
    // falls to the system code page. After the broken sequence, the good characters that follow no
    // longer change the answer.
    const Case cases[] = {
        {"seven bytes", "abcdefg", TooShort},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "abcde",
         Utf8},
        {"ASCII", "abcdefghijklmnop", SystemCodePage},
        {"Chinese in UTF-8", "list: 中文域名列表", Utf8},
        {"GBK", "list: \xD6\xD0\xCE\xC4\xD3\xF2", SystemCodePage},
        {"a sequence in the first four bytes is not looked at", "中abcdefgh", SystemCodePage},
        {"nor one in the last four", "abcdefgh中", SystemCodePage},
        {"two-byte sequences are passed over",
         "abcd\xC3\xA9"
         "efgh",
         SystemCodePage},
        {"a broken three-byte sequence",
         "abcd\xE4\x41\x41"
         "efgh中文",
         SystemCodePage},
        {"a four-byte sequence",
         "abcd\xF0\x9F\x98\x80"
         "efgh",
         Utf8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectUtf8(c.bytes), c.answer) << c.what;
    }
}

TEST(DeletedList, DownloadedTextBecomesOurUtf8) {
    EXPECT_EQ(DownloadedTextToUtf8("\xEF\xBB\xBF"
                                   "a.com\r\n中文.cn\r\n"),
              "a.com\r\n中文.cn\r\n");
    EXPECT_EQ(DownloadedTextToUtf8("a.com\r\n\xD6\xD0\xCE\xC4.cn\r\n"), "a.com\r\n中文.cn\r\n");
    // The length 18 is given because the text holds zero bytes, at which a plain literal would
    // end: 2 for the mark, 12 for "a.cn" with its line end, 4 for the two characters. The low byte
    // comes first, so "-N" (2D 4E) is U+4E2D.
    EXPECT_EQ(DownloadedTextToUtf8(std::string("\xFF\xFE"
                                               "a\0.\0c\0n\0\r\0\n\0-N\x87\x65",
                                               18)),
              "a.cn\r\n中文");
    EXPECT_EQ(DownloadedTextToUtf8("abcd\xE4\xB8\xAD"
                                   "efg\xE6"),
              "abcd中efg\xEF\xBF\xBD")
        << "a broken sequence in UTF-8 text";
    EXPECT_EQ(DownloadedTextToUtf8("a.com\n"), "") << "too short to tell";
}

class DeletedListDownloadTest : public FreshThreadsTest {
protected:
    DeletedListDownloadTest() { state.Settings.Set("deleted_list_server", files.Url("/lists/")); }

    // Takes the lock because FetchDeletedList fills the table on another thread while a test polls
    // this. The names are copied into strings, so they stay valid after the lock is released.
    std::vector<std::string> Domains() const {
        std::lock_guard lock(state.DomainsLock);
        std::vector<std::string> names;
        for (size_t i = 0; i < state.AllDomains.size(); ++i) {
            names.emplace_back(state.AllDomains.Domain(i));
        }
        return names;
    }

    bool Cached(const std::string& date) const {
        return std::filesystem::exists(dir.File("domain/beian_" + date + ".txt"));
    }

    // Members are destroyed in reverse order, so state goes first, while the server and the work
    // folder still exist.
    TestWorkDir dir;
    ScopedMessageRecorder messages;
    FakeFileServer files;
    AppState state;
};

TEST_F(DeletedListDownloadTest, DownloadIsCachedAndTheCacheIsUsedWithoutTheNetwork) {
    const std::string list = ListText(100);
    files.Serve("/lists/beian_2015-03-01.txt", "\xEF\xBB\xBF" + list);
    ASSERT_TRUE(DeletedListDownload(state, "2015-03-01"));
    EXPECT_EQ(Domains().size(), 100u);
    EXPECT_EQ(Domains()[99], "name99.com");
    EXPECT_EQ(state.FilteredIndex.size(), 100u);
    EXPECT_EQ(dir.Read("domain/beian_2015-03-01.txt"), list) << "saved without the mark";
    // The distance from the first entry to the end iterator is the number of entries in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("domain")),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left behind";

    // With the file gone and the address pointing elsewhere, the second call can succeed only from
    // the cache. The request count staying at 1 confirms it.
    files.Remove("/lists/beian_2015-03-01.txt");
    state.Settings.Set("deleted_list_server", "http://127.0.0.1:1/");
    ASSERT_TRUE(DeletedListDownload(state, "2015-03-01"));
    EXPECT_EQ(Domains().size(), 100u);
    EXPECT_EQ(files.RequestCount("/lists/beian_2015-03-01.txt"), 1u);

    dir.Write("domain/beian_2015-03-01.txt", "");
    EXPECT_TRUE(DeletedListDownload(state, "2015-03-01")) << "an emptied cache file still counts";
    EXPECT_TRUE(Domains().empty());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DeletedListDownloadTest, ShortOrFailedRepliesAreNotSavedOrImported) {
    std::string exact(1000, 'x');
    // Line feeds at 99, 199, ... 999 make ten lines of 99 letters, exactly 1000 bytes. Without its
    // last byte the same text is 999 long and is refused, which pins the limit from both sides.
    for (size_t i = 99; i < exact.size(); i += 100) {
        exact[i] = '\n';
    }
    files.Serve("/lists/beian_2020-01-01.txt", exact.substr(0, 999));
    files.Serve("/lists/beian_2020-01-02.txt", exact);
    // The bodies sent with 404 and 500 are long enough, so the status alone must refuse them.
    files.Serve("/lists/beian_2020-01-03.txt", ListText(200), 404);
    files.Serve("/lists/beian_2020-01-04.txt", ListText(200), 500);
    // A list at the download limit was cut there: its last name is only half a name.
    std::string capped = ListText(200);
    // Doubling the text passes the limit in few rounds, and the 50 spare bytes make sure the reply
    // really is cut.
    while (capped.size() < kDownloadLimit + 50) {
        capped += capped;
    }
    files.Serve("/lists/beian_2020-01-06.txt", capped);
    struct Case {
        const char* date;
        bool imported;
    };
    for (const Case c :
         {Case{"2020-01-01", false}, Case{"2020-01-02", true}, Case{"2020-01-03", false},
          Case{"2020-01-04", false}, Case{"2020-01-05", false}, Case{"2020-01-06", false}}) {
        // The old row shows that the list is emptied either way: a failure leaves 0 rows, and a
        // success gives 10, not 11.
        state.AllDomains.AppendDomain("old.com");
        const size_t before = messages.Texts().size();
        EXPECT_EQ(DeletedListDownload(state, c.date), c.imported) << c.date;
        EXPECT_EQ(Cached(c.date), c.imported) << c.date;
        EXPECT_EQ(Domains().size(), c.imported ? 10u : 0u) << c.date;
        EXPECT_EQ(messages.Texts().size(), before + (c.imported ? 0 : 1)) << c.date;
    }
    EXPECT_EQ(messages.Texts().front(), "获取失败");
}

TEST_F(DeletedListDownloadTest, ServerSettingWithoutItsSlashStillNamesTheFolder) {
    files.Serve("/lists/beian_2015-03-02.txt", ListText(100));
    state.Settings.Set("deleted_list_server", files.Url("/lists"));
    ASSERT_TRUE(DeletedListDownload(state, "2015-03-02"));
    EXPECT_EQ(Domains().size(), 100u);
}

TEST_F(DeletedListDownloadTest, LegacyRepliesAreSavedAsUtf8) {
    std::string gbk;
    for (int i = 0; i < 100; ++i) {
        // The bytes are the GBK form of the two characters expected below. The hundred lines come
        // to 1090 bytes, enough to be accepted.
        gbk += "\xD6\xD0\xCE\xC4" + std::to_string(i) + ".cn\r\n";
    }
    files.Serve("/lists/beian_2021-05-06.txt", gbk);
    ASSERT_TRUE(DeletedListDownload(state, "2021-05-06"));
    EXPECT_EQ(Domains()[7], "中文7.cn");
}

TEST_F(DeletedListDownloadTest, WithoutAServerTheFetchFailsAtOnce) {
    state.Settings.Set("deleted_list_server", "");
    EXPECT_FALSE(DeletedListDownload(state, "2021-05-06"));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"获取失败"}));
    EXPECT_EQ(files.TotalRequests(), 0u);
}

TEST_F(DeletedListDownloadTest, FetchRunsOnAThreadForTheChosenDay) {
    EXPECT_FALSE(FetchDeletedList(state, ""));
    EXPECT_EQ(state.DeletedListDate, "");
    const auto tomorrow = DeletedListDateFor("明天", std::time(nullptr));
    files.Serve("/lists/" + DeletedListFileName(*tomorrow), ListText(90));
    ASSERT_TRUE(FetchDeletedList(state, "明天"));
    EXPECT_EQ(state.DeletedListDate, *tomorrow);
    EXPECT_TRUE(WaitUntil([&] { return Domains().size() == 90; })) << Domains().size();
    Threads().StopAll();
}
