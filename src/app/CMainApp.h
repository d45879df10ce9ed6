// The application object: owns the state for the life of the program. Construction captures
// the working directory, clears away what an earlier crash left of a save, and loads
// system.xml; destruction stops every thread, then saves system.xml (unless told not to).
// Where the engines run, it also keeps the attempt history and sends the alerts.
#pragma once
#include "core/app/AppState.h"

#include <functional>
#include <memory>
#include <string>

namespace regsniper {

class AlertSink;
class HistoryRecorder;

enum class SaveAtExit { Yes, No };

class CMainApp {
public:
    // `workDir` empty: the current directory is the working directory. The desktop program saves
    // what the user changed at exit; a command that only reads the interfaces passes No, so that
    // a file it did not change is never rewritten.
    explicit CMainApp(const std::string& workDir = {}, SaveAtExit saveAtExit = SaveAtExit::Yes);
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Ends the program as the desktop exit does: stops every thread, then writes system.xml
    // when saving at exit. Runs once (the destructor runs it when nobody did); 1 when
    // system.xml was written.
    int Exit();

    // Connects the history store (history.db, pruned first by `history_keep_days`) and the
    // alerts to the engines' events, once the settings are loaded; runs once. A store that
    // cannot be opened is reported once and the program goes on without it.
    void RecordRunsAndAlert();
    // Opens the order journal (orders.db, or the `journal_url` database) for the engines, once
    // the settings are loaded. One that cannot be opened leaves every order refused; its reason
    // comes back for the front end to say.
    JournalResult OpenJournal();
    // Waits until the alerts already sent off are delivered or given up, or `giveUp()` turns
    // true (checked on every wake of the thread registry); for a program about to end, which
    // would otherwise cut them short.
    void WaitForAlerts(const std::function<bool()>& giveUp);

    AppState State;

private:
    std::shared_ptr<HistoryRecorder> history_;
    std::shared_ptr<AlertSink> alerts_;
    SaveAtExit saveAtExit_;
    bool exited_ = false;
    int saveResult_ = 0;
};

// Makes the network settings of `state` (the `ca_file` setting, when not empty, and the reply
// caps `reply_cap_kb` and `reply_memory_mb`) the process's:
// run by the entry points once the settings are loaded and overridden.
void UseNetworkSettings(const AppState& state);

// The one application object of this run (the "current application pointer").
CMainApp& App();
bool HasApp();

} // namespace regsniper
