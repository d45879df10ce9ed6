/*
 * Checks how the interface list travels between AppState and system.xml. LoadInterfaces fills
 * three lists and the skin index from the file; SaveInterfaces writes the list back and returns 1
 * on success or 0 on failure, and a ScopedMessageRecorder collects what either tells the user.
 * Much of the code is about not losing the user's file: a failed save leaves the old content, a
 * file that is not as the writer would leave it is copied to system.xml.bak before it is
 * overwritten, and leftover temporary files are cleared without disturbing a save in progress.
 */
#include "core/interfaces/ConfigFile.h"
#include "app/CMainApp.h"
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/Registration.h"
#include "core/platform/FileIo.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Strings.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace regsniper;
using regsniper::test::FakeRegistrar;
using regsniper::test::RecordedRequest;
using regsniper::test::ScopedMessageRecorder;
using regsniper::test::TestWorkDir;

namespace {

// The address has a CRLF on purpose: it comes back from a load with a plain LF, which the first
// test checks. The key is made from the name, so interfaces mixed up on the way compare unequal.
ApiInfo Named(const std::string& name) {
    ApiInfo r;
    r.InterFaceName = name;
    r.CommonUrl = "https://reg.example/?d=$DOMAIN$";
    r.ApiKey = "secret-" + name;
    r.Address = "第一行\r\n第二行";
    return r;
}

// Sorted because directory iteration has no defined order; callers compare with a fixed list.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the largest file this process may write, so a write fails as on a full disk.
class FileSizeLimit {
public:
    // The order matters: SIGXFSZ is ignored before the limit drops, since its default action ends
    // the process; once ignored, the write fails with EFBIG instead. Just the soft limit is
    // lowered, so an unprivileged process can raise it again later. The limit holds for the whole
    // process, so keep the object's scope small.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes up first, so that the old signal handler is not back while writes can still
    // hit the low limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace

// A program's exit stops every thread: each test starts on a fresh run of the registry.
class ConfigFile : public regsniper::test::FreshThreadsTest {};

TEST_F(ConfigFile, SaveThenLoadFillsAllThreeListsAndTheSkinIndex) {
    TestWorkDir dir;
    {
        AppState state;
        state.InterfaceList = {Named("甲"), Named("乙")};
        // The expected list below does not repeat this: the load has to give back an interface
        // equal to one that was never disabled.
        state.InterfaceList[1].Enabled = false;
        state.SkinIndex = 6;
        EXPECT_EQ(SaveInterfaces(state), 1);
    }
    EXPECT_EQ(std::filesystem::status(dir.File("system.xml")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the file holds API keys";

    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    ApiInfo first = Named("甲");
    ApiInfo second = Named("乙");
    first.Address = second.Address = "第一行\n第二行";
    const ApiList expected{first, second};
    EXPECT_EQ(state.InterfaceList, expected);
    EXPECT_EQ(state.Task1Interfaces, expected);
    EXPECT_EQ(state.Task2Interfaces, expected);
    EXPECT_EQ(state.SkinIndex, 6);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"system.xml", "system.xml.lock"}))
        << "the editing lock file stays";
}

TEST_F(ConfigFile, MissingFileShowsTheMessageAndLeavesTheListsEmpty) {
    TestWorkDir dir;
    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"接口加载失败"});
    EXPECT_TRUE(state.InterfaceList.empty());
    EXPECT_TRUE(state.Task1Interfaces.empty());
    EXPECT_TRUE(state.Task2Interfaces.empty());
    EXPECT_EQ(state.SkinIndex, 0);

    // A folder in the file's place cannot be read either.
    std::filesystem::create_directory(dir.File("system.xml"));
    AppState again;
    LoadInterfaces(again);
    EXPECT_EQ(messages.Texts().size(), 2u);
}

// After the conversion to UTF-8 a registrar still gets the bytes the Windows program sent: the
// Chinese values in GBK, the fixed Content-Type words. Saved, the file says so in its options.
TEST_F(ConfigFile, LegacyGbkFileIsConvertedAndSendsTheBytesItsProgramSent) {
    FakeRegistrar registrar;
    TestWorkDir dir;
    // "测试", "北京" and "张三" in GBK, as the Windows program wrote them.
    dir.Write("system.xml",
              "<InterFaceApi(0)>\r\n<InterFaceName>\xB2\xE2\xCA\xD4</InterFaceName>\r\n"
              "<CommonUrl>" +
                  registrar.Url("/reg") +
                  "</CommonUrl>\r\n<IsPost>True</IsPost>\r\n"
                  "<PostData>d=$DOMAIN$&n=$FIRSRNAME$&a=$ADDRESS$</PostData>\r\n"
                  "<FirstName>\xD5\xC5\xC8\xFD</FirstName>\r\n"
                  "<Address>\xB1\xB1\xBE\xA9</Address>\r\n"
                  "<City>\xB1\xB1\xBE\xA9</City>\r\n</InterFaceApi(0)>\r\n"
                  "<SkinIndex>2</SkinIndex>\r\n<InterFaceApiNum>1</InterFaceApiNum>\r\n");
    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    ASSERT_EQ(state.InterfaceList.size(), 1u);
    EXPECT_EQ(state.InterfaceList[0].InterFaceName, "测试");
    EXPECT_EQ(state.InterfaceList[0].City, "北京");
    EXPECT_TRUE(state.InterfaceList[0].IsPost);
    EXPECT_EQ(state.SkinIndex, 2);
    EXPECT_TRUE(messages.Texts().empty());

    // In memory the values are UTF-8 by now. The body has them back in GBK: 张三 goes out as D5 C5
    // C8 FD, the same four bytes the file held.
    SubmitRegistration(state.InterfaceList[0], "abc.com");
    ASSERT_EQ(registrar.RequestCount(), 1u);
    const RecordedRequest sent = registrar.Requests()[0];
    EXPECT_EQ(sent.Body, "d=abc.com&n=\xD5\xC5\xC8\xFD&a=\xB1\xB1\xBE\xA9");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8");

    ASSERT_EQ(SaveInterfaces(state), 1);
    const std::string saved = *ReadWholeFile(dir.File("system.xml"));
    // The saved text is UTF-8, so the need to send GBK is kept as an option of its own; otherwise
    // it would be lost with the old bytes.
    EXPECT_NE(saved.find("<ParamEncoding>GBK</ParamEncoding>\r\n"), std::string::npos) << saved;
    AppState again;
    LoadInterfaces(again);
    EXPECT_EQ(again.InterfaceList, state.InterfaceList) << "a UTF-8 file is not converted twice";
}

TEST_F(ConfigFile, LargeFileLoadsWhole) {
    TestWorkDir dir;
    ApiList written;
    for (int i = 0; i < 200; ++i) {
        written.push_back(Named("接口" + std::to_string(i)));
    }
    {
        AppState state;
        state.InterfaceList = written;
        state.SkinIndex = 9;
        ASSERT_EQ(SaveInterfaces(state), 1);
    }
    // Guards the test itself: the 200 interfaces must average over 500 bytes each for this to
    // count as a large file.
    ASSERT_GT(std::filesystem::file_size(dir.File("system.xml")), 100000u);
    AppState state;
    LoadInterfaces(state);
    ASSERT_EQ(state.InterfaceList.size(), 200u);
    EXPECT_EQ(state.InterfaceList[199].InterFaceName, "接口199");
    EXPECT_EQ(state.SkinIndex, 9);
}

TEST_F(ConfigFile, ReadOnlyFileLoadsAndIsNotReplaced) {
    TestWorkDir dir;
    const std::string original = WriteConfigText({Named("keep")}, 1);
    dir.Write("system.xml", original);
    // Renaming a new file over this one would need write permission on the folder alone, so the
    // save has to heed the file's own read-only mode.
    std::filesystem::permissions(dir.File("system.xml"), std::filesystem::perms::owner_read);

    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    ASSERT_EQ(state.InterfaceList.size(), 1u);
    EXPECT_TRUE(messages.Texts().empty());

    state.InterfaceList.clear();
    EXPECT_EQ(SaveInterfaces(state), 0);
    EXPECT_EQ(dir.Read("system.xml"), original);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("接口保存失败: ", 0), 0u) << messages.Texts()[0];
}

TEST_F(ConfigFile, FailedWriteKeepsTheOldFile) {
    TestWorkDir dir;
    const std::string original = WriteConfigText({Named("old")}, 4);
    dir.Write("system.xml", original);
    AppState state;
    for (int i = 0; i < 20; ++i) {
        state.InterfaceList.push_back(Named("new" + std::to_string(i)));
    }
    ScopedMessageRecorder messages;
    {
        // The new text is far larger than the limit: the write stops part-way, as on a full disk.
        FileSizeLimit limit(original.size() + 100);
        // The limit leaves 100 bytes more than the old file needs, while twenty interfaces replace
        // one. It ends with this block, before the checks and the second save.
        EXPECT_EQ(SaveInterfaces(state), 0);
    }
    EXPECT_EQ(dir.Read("system.xml"), original);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"system.xml", "system.xml.lock"}))
        << "no temporary file is left behind";
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("接口保存失败: ", 0), 0u) << messages.Texts()[0];

    // Once the disk has room again the save goes through.
    EXPECT_EQ(SaveInterfaces(state), 1);
    AppState reloaded;
    LoadInterfaces(reloaded);
    EXPECT_EQ(reloaded.InterfaceList.size(), 20u);
}

TEST_F(ConfigFile, FileNotAsTheWriterLeftItIsBackedUpBeforeTheFirstSave) {
    const std::string block = "<InterFaceApi(0)>\r\n<InterFaceName>only</InterFaceName>\r\n"
                              "<ApiKey>real-key</ApiKey>\r\n</InterFaceApi(0)>\r\n";
    struct Case {
        const char* Name;
        std::string Bytes;
        size_t Loaded;
        std::string Notice;
    };
    // In turn: one block with no InterFaceApiNum; two blocks with a count of 1, so block (1) lies
    // beyond it and is not loaded; and a file whose count fits but whose name is in GBK.
    // ReplaceAll renumbers both the opening and the closing tag of the copied block.
    const Case cases[] = {
        {"no header", block + "<SkinIndex>1</SkinIndex>\r\n", 1,
         "接口文件不完整，已备份为 system.xml.bak"},
        {"a block above the count",
         block + ReplaceAll(block, "(0)", "(1)") + "<InterFaceApiNum>1</InterFaceApiNum>\r\n", 1,
         "接口文件不完整，已备份为 system.xml.bak"},
        {"GBK",
         ReplaceAll(block, "only", "\xB2\xE2\xCA\xD4") + "<InterFaceApiNum>1</InterFaceApiNum>", 1,
         "接口文件已转换为 UTF-8，原文件已备份为 system.xml.bak"},
    };
    for (const Case& c : cases) {
        TestWorkDir dir;
        dir.Write("system.xml", c.Bytes);
        ScopedMessageRecorder messages;
        AppState state;
        LoadInterfaces(state);
        ASSERT_EQ(state.InterfaceList.size(), c.Loaded) << c.Name;
        EXPECT_EQ(state.InterfaceList[0].ApiKey, "real-key") << c.Name;
        EXPECT_TRUE(messages.Texts().empty()) << c.Name << ": nothing to tell before a save";
        EXPECT_FALSE(std::filesystem::exists(dir.File("system.xml.bak"))) << c.Name;

        // The first save is what makes the backup: the load alone leaves the disk as it was and
        // says nothing.
        ASSERT_EQ(SaveInterfaces(state), 1) << c.Name;
        EXPECT_EQ(dir.Read("system.xml.bak"), c.Bytes) << c.Name;
        EXPECT_EQ(std::filesystem::status(dir.File("system.xml.bak")).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The file on disk is now the program's own. This save must not back it up over the user's
        // original, nor repeat the notice.
        state.InterfaceList.clear();
        ASSERT_EQ(SaveInterfaces(state), 1) << c.Name;
        EXPECT_EQ(dir.Read("system.xml.bak"), c.Bytes) << c.Name << ": the backup is kept";
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.Notice}) << c.Name;
    }
}

TEST_F(ConfigFile, UnreadableFileIsNeverReplaced) {
    TestWorkDir dir;
    std::filesystem::create_directory(dir.File("system.xml"));
    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    state.InterfaceList.push_back(Named("new"));
    EXPECT_EQ(SaveInterfaces(state), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("system.xml")));
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[0], "接口加载失败");
    EXPECT_EQ(messages.Texts()[1].rfind("接口保存失败: ", 0), 0u) << messages.Texts()[1];
}

// A count above the blocks present loads what is there, says so, and keeps the file for the
// backup before it is overwritten.
TEST_F(ConfigFile, DamagedCountLoadsTheBlocksPresentAndSaysSo) {
    TestWorkDir dir;
    // Starts from text the writer itself produces and changes just the count, so nothing else is
    // wrong with the file.
    const std::string text = ReplaceAll(WriteConfigText({Named("only")}, 0), "<InterFaceApiNum>1<",
                                        "<InterFaceApiNum>100000<");
    dir.Write("system.xml", text);
    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    ASSERT_EQ(state.InterfaceList.size(), 1u);
    EXPECT_EQ(state.InterfaceList[0].InterFaceName, "only");
    EXPECT_EQ(state.Task1Interfaces.size(), 1u);
    // Unlike the incomplete files above, this one is reported at load: the count promised more
    // interfaces than were found, so the user may be missing some.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "接口数目有误：文件记有 100000 个接口，只找到 1 个，已加载找到的接口"});
    ASSERT_EQ(SaveInterfaces(state), 1);
    EXPECT_EQ(dir.Read("system.xml.bak"), text);
}

TEST_F(ConfigFile, SaveGoesThroughASymbolicLinkToItsTarget) {
    TestWorkDir dir;
    std::filesystem::create_directory(dir.File("real"));
    dir.Write("real/interfaces.xml", WriteConfigText({}, 0));
    std::filesystem::create_symlink("real/interfaces.xml", dir.File("system.xml"));
    AppState state;
    state.InterfaceList.push_back(Named("linked"));
    ASSERT_EQ(SaveInterfaces(state), 1);
    // Renaming a temporary file onto system.xml would turn the link into a plain file and leave
    // the target old, so the save has to resolve the link first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("system.xml")));
    EXPECT_EQ(dir.Read("real/interfaces.xml"), WriteConfigText({Named("linked")}, 0));
    EXPECT_EQ(FilesIn(dir.File("real")), std::vector<std::string>{"interfaces.xml"});
}

TEST_F(ConfigFile, StaleTemporaryFilesAreRemovedButNotASaveInProgress) {
    TestWorkDir dir;
    dir.Write("system.xml", WriteConfigText({}, 0));
    // Six characters after tmp- make a name count as a leftover; the eight of toolong1 do not, so
    // that file stays.
    dir.Write("system.xml.tmp-AbC123", "<ApiKey>left by a crash</ApiKey>");
    dir.Write("system.xml.tmp-busy01", "being written");
    dir.Write("system.xml.tmp-toolong1", "not ours");
    // An flock belongs to the open file description, so it holds against another open of this file
    // even in the same process. The descriptor must stay open until RemoveStaleTemporaries
    // returns, because closing it drops the lock.
    const int busy = open(dir.File("system.xml.tmp-busy01").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);
    RemoveStaleTemporaries(dir.File("system.xml").string());
    close(busy);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"system.xml", "system.xml.tmp-busy01",
                                                             "system.xml.tmp-toolong1"}));
}

TEST_F(ConfigFile, TheDesktopSavesAtExitACommandThatOnlyReadsDoesNot) {
    TestWorkDir dir;
    const std::string original = WriteConfigText({Named("old")}, 0);
    ScopedMessageRecorder messages;
    // No has to come first: a save leaves system.xml.lock behind, and the listing after each start
    // expects system.xml alone.
    for (const SaveAtExit save : {SaveAtExit::No, SaveAtExit::Yes}) {
        dir.Write("system.xml", original);
        dir.Write("system.xml.tmp-Crash1", "<ApiKey>left by a killed save</ApiKey>");
        {
            CMainApp app({}, save);
            EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"system.xml"})
                << "a killed save's leftovers go at start";
            // The list already holds "old" from the file, which is why two interfaces are expected
            // after the save. The save happens as app is destroyed at the end of this block.
            app.State.InterfaceList.push_back(Named("new"));
        }
        if (save == SaveAtExit::No) {
            EXPECT_EQ(dir.Read("system.xml"), original);
            continue;
        }
        AppState reloaded;
        LoadInterfaces(reloaded);
        ASSERT_EQ(reloaded.InterfaceList.size(), 2u);
        EXPECT_EQ(reloaded.InterfaceList[1].InterFaceName, "new");
    }
}

TEST_F(ConfigFile, APlantedBackupLinkIsReplacedNotFollowed) {
    TestWorkDir dir;
    dir.Write("elsewhere", "the user's own file");
    std::filesystem::create_symlink("elsewhere", dir.File("system.xml.bak"));
    // Has no InterFaceApiNum, so the first save is bound to make a backup and meets the link at
    // that name.
    const std::string damaged = "<InterFaceApi(0)>\r\n<ApiKey>k</ApiKey>\r\n</InterFaceApi(0)>\r\n";
    dir.Write("system.xml", damaged);
    ScopedMessageRecorder messages;
    AppState state;
    LoadInterfaces(state);
    ASSERT_EQ(SaveInterfaces(state), 1);
    EXPECT_EQ(dir.Read("elsewhere"), "the user's own file");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("system.xml.bak")));
    EXPECT_EQ(dir.Read("system.xml.bak"), damaged);
}

TEST_F(ConfigFile, ASaveNeverLosesItsTemporaryFileToAnotherStartsCleanUp) {
    TestWorkDir dir;
    const std::string path = dir.File("system.xml").string();
    std::atomic<bool> saving{true};
    // Clears leftovers without pause while the loop below saves 2000 times, to hit the short
    // moments around a temporary file's creation and its rename. The test passes if the clean-up
    // leaves each save's temporary file alone throughout.
    std::thread cleaner([&] {
        while (saving) {
            RemoveStaleTemporaries(path);
        }
    });
    int failed = 0;
    std::string lastError;
    for (int i = 0; i < 2000; ++i) {
        std::string error;
        // Failures are counted, not asserted: returning from the test with the thread unjoined
        // would end the process in std::terminate.
        if (!WriteFileAtomically(path, std::to_string(i), error)) {
            ++failed;
            lastError = error;
        }
    }
    // The cleaner has to be joined before path and dir go away, as it uses path by reference.
    saving = false;
    cleaner.join();
    EXPECT_EQ(failed, 0) << lastError;
    EXPECT_EQ(dir.Read("system.xml"), "1999");
}
