// The one shared record of the program: every field that more than one page, dialog or thread
// touches, in the program's order with its defaults.
//
// Thread rules: flags, counters and intervals are atomics. Lists and strings that workers read
// while the window side changes them are guarded by the locks below; a worker copies what it
// needs under the lock and works on its copy. No lock is held across a network call or a
// message. Window handles are ports (empty until the window exists).
#pragma once
#include "core/batch/BatchOptions.h"
#include "core/batch/DomainInfo.h"
#include "core/batch/DomainTable.h"
#include "core/batch/PendingList.h"
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/ConfigMerge.h"
#include "core/interfaces/RateLimiter.h"
#include "core/orders/Journal.h"
#include "core/runtime/EventBus.h"
#include "core/runtime/Ports.h"
#include "core/settings/ImplementerSettings.h"
#include "core/snipe/ArmedScheduleRecord.h"
#include "core/snipe/SnipeOptions.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace regsniper {

// The status bar's four parts (0..3).
struct StatusBarTarget {
    virtual ~StatusBarTarget() = default;
    virtual void SetPartText(int part, const std::string& text) = 0;
};

// The update confirmation dialog: asks the user, blocking the calling thread; true means
// "update now".
struct UpdatePrompt {
    virtual ~UpdatePrompt() = default;
    virtual bool AskToUpdate() = 0;
};

using Int32Flag = std::atomic<int32_t>;

struct AppState;

// The fields of one snipe task slot (1 or 2), so one piece of code serves both.
struct TaskSlot {
    int Number;
    Int32Flag& Running;
    Int32Flag& Interval;
    ApiList& Interfaces; // guarded by AppState::InterfacesLock
    DomainInfo& Domain;  // guarded by AppState::TasksLock
    std::string& Log;    // guarded by AppState::TasksLock
    Port<TextTarget>& CountLabel;
    Port<TextTarget>& StartLabel;
    Port<TextTarget>& LogFeed;
    Port<TextTarget>& NoteFeed;
    Int32Flag& RunId;
    std::deque<size_t>& LogSizes; // guarded by AppState::TasksLock
    Int32Flag& SuccessRun;        // written under AppState::TasksLock
    Int32Flag& EndedBySuccessRun; // written under AppState::TasksLock
};

struct AppState {
    AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // --- batch collections: AllDomains and FilteredIndex are guarded by DomainsLock;
    //     PendingDomains locks itself.
    mutable std::mutex DomainsLock;
    DomainTable AllDomains;
    PendingList PendingDomains;
    std::vector<int32_t> FilteredIndex;
    Int32Flag MinLength{0};
    Int32Flag MaxLength{35};
    Port<RefreshTarget> AllDomainsView;
    Port<CellTarget> PendingView;
    Port<TextTarget> LogEditHandle;
    Port<TextTarget> Task1CountLabel;
    Port<TextTarget> Task2CountLabel;
    // The snipe page's start/stop captions ("开始" idle, "停止" running), written by the engine
    // whenever a task starts or ends, from any thread.
    Port<TextTarget> Task1StartLabel;
    Port<TextTarget> Task2StartLabel;
    // Receives each log entry of a task as it is appended (the CLI prints them); called under
    // TasksLock, so it must not block on another thread or call into the engine.
    Port<TextTarget> Task1LogFeed;
    Port<TextTarget> Task2LogFeed;
    // Receives each note of a task (the clock check, the keep-awake warning) as it is appended,
    // for a consumer that reads events instead of the log; called like the log feed.
    Port<TextTarget> Task1NoteFeed;
    Port<TextTarget> Task2NoteFeed;

    // --- settings database and update check (window thread and the update thread)
    std::string DatabasePath;
    Int32Flag OwnVersion{300};
    Int32Flag RemoteVersion{0};
    std::string ManifestUrl;

    // Current directory at construction, no trailing separator; empty when it is 500 bytes or
    // longer. Never changes afterwards.
    std::string WorkDir;

    // --- dial-up page (window thread only; the password stays in memory)
    std::array<std::string, 15> DialEntryNames;
    int32_t DialEntryCount = 0;
    int32_t DialSelIndex = 0;
    int32_t DialHasName = 0;
    std::string DialConnName;
    std::string DialUser;
    std::string DialPassword;
    int32_t DialWaitBeforeHangup = 0;
    int32_t DialHangupWait = 0;
    int32_t DialWaitAfterConnect = 0;

    Port<StatusBarTarget> StatusBar;
    Port<UpdatePrompt> UpdateDialog;

    // --- filter suffix flags
    Int32Flag SuffixCN{1};
    Int32Flag SuffixCOM{1};
    Int32Flag SuffixNET{1};
    Int32Flag SuffixORG{1};
    Int32Flag SuffixINFO{1};
    Int32Flag SuffixCC{1};
    Int32Flag SuffixOther{1};
    Int32Flag SuffixAll{1};

    // --- interface lists, guarded by InterfacesLock
    mutable std::mutex InterfacesLock;
    ApiList InterfaceList;
    ApiList Task1Interfaces;
    ApiList Task2Interfaces;
    // system.xml as this program last loaded or saved it, for merging with another editor's save.
    ConfigSnapshot LoadedConfig;

    // --- snipe tasks: domains and logs guarded by TasksLock
    mutable std::mutex TasksLock;
    DomainInfo Task1Domain;
    DomainInfo Task2Domain;
    Int32Flag CurrentTask{0};
    Int32Flag Task1Running{0};
    Int32Flag Task2Running{0};
    Int32Flag BatchRunning{0};
    Int32Flag Task1Interval{6000};
    Int32Flag Task2Interval{6000};
    Int32Flag BatchInterval{6000};
    // Batch run control beside BatchRunning: "暂停批量查询" holds new launches while set; the
    // generation tells a controller whether it still owns the run (a stop and a new start may
    // come before it wakes); the count of live batch threads lets a caller wait for the end.
    Int32Flag BatchPaused{0};
    std::atomic<uint32_t> BatchGeneration{0};
    Int32Flag BatchThreadsLive{0};
    // Counts the stop commands: a send still waiting for its interface's slot gives up when a
    // stop comes, even after its run's last pass was launched.
    std::atomic<uint32_t> BatchStops{0};
    std::mutex BatchControlLock;
    BatchOptions Batch;
    std::string Task1Log;
    std::string Task2Log;
    // Sizes of the entries in Task1Log/Task2Log, oldest first, so the bound drops whole entries.
    std::deque<size_t> Task1LogSizes;
    std::deque<size_t> Task2LogSizes;
    // Number of the task's current run: a controller or a late success of an earlier run never
    // acts for the run that replaced it.
    Int32Flag Task1RunId{0};
    Int32Flag Task2RunId{0};
    // The last run whose success has been reported ("抢注成功" once per run), and the last run
    // that its own success ended (its attempt, not the controller, then says "任务N退出").
    Int32Flag Task1SuccessRun{0};
    Int32Flag Task2SuccessRun{0};
    Int32Flag Task1EndedBySuccessRun{0};
    Int32Flag Task2EndedBySuccessRun{0};
    SnipeOptions Snipe;

    // --- skins
    std::array<std::string, 100> SkinFiles;
    Int32Flag SkinIndex{0};
    Int32Flag SkinApplyCount{0};

    std::string DeletedListDate; // guarded by DomainsLock
    Int32Flag ScheduleToggle{0};
    ArmedScheduleRecord ScheduleView; // what the armed timer waits for; empty when disarmed
    std::atomic<bool> SleepInhibitorWarned{false}; // an unavailable inhibitor was told once
    Port<RefreshTarget> SnipePage;

    // --- our own settings (defaults, then the settings database, then --set)
    SettingsTable Settings;

    // The rate limits and registrar pauses of every interface, shared by both snipe tasks and
    // the batch, so that together they never send an interface faster than its limit.
    RateLimiter Limiter;

    // The order journal every engine orders through (opened by the front end).
    Journal Orders;

    // Where both engines report their runs and attempts (the pages, the CLI's --json, the
    // history). Last, so it is gone (its delivery ended) before anything it might be told about.
    EventBus Events;

    // Task slot 1 or 2.
    TaskSlot Task(int number);

    // WorkDir + separator + name.
    std::string PathInWorkDir(const std::string& name) const;
};

} // namespace regsniper
