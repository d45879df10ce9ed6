// The "监视列表" page: the watch list with each name's state, expected drop, next look-up and
// countdown; names added (one, or a pasted list) with a drop window and a budget, removed, and
// their window and budget edited. While the desktop program is open it runs the watcher itself
// once the list has a name to watch; when a `regsniper-cli watch run` owns the working directory
// (its lock), the page shows that service's state read-only and says so.
#pragma once
#include "core/watch/WatchStore.h"
#include "core/watch/Watcher.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace regsniper {

struct AppState;
class WatchListModel;

class WatchPage : public QWidget {
    Q_OBJECT
public:
    // Who runs the watcher the page shows.
    enum class Mode {
        Idle,    // nothing to watch yet: no watcher runs
        Running, // this program runs it
        Service, // another process owns it: shown read-only
        Failed,  // it could not start (the notice says why)
    };

    // `runWatcher` false: the page never starts a watcher itself (the screenshot tool, tests).
    explicit WatchPage(AppState& state, QWidget* parent = nullptr, bool runWatcher = true);
    // Stops the watcher (orders in flight are waited for).
    ~WatchPage() override;

    // Reads the list and the watcher's state again; starts the watcher when it is this
    // program's to run and there is something to watch.
    void Refresh();
    Mode CurrentMode() const { return mode_; }

    // "添加": every name of the box, with the window and budget typed beside it.
    void AddNames();
    // "移除所选" and "修改所选": the selected rows.
    void RemoveSelected();
    void EditSelected();

    QTableView* Table() const { return table_; }
    WatchListModel* Model() const { return model_; }
    QPlainTextEdit* NamesBox() const { return names_; }
    QLineEdit* WindowEdit() const { return window_; }
    QLineEdit* BudgetEdit() const { return budget_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* EditButton() const { return edit_; }
    QLabel* Notice() const { return notice_; }
    QLabel* Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens watch.db once: only when it exists, unless `create`. False when it is not open.
    bool OpenStore(bool create);
    std::optional<WatchSnapshot> WatcherView(const std::vector<WatchTarget>& stored);
    void StartWatcher();
    // The window and the budget typed for adding or editing; false (and the result says why)
    // when either is not valid.
    bool TypedPlan(std::optional<DropWindow>& window, std::string& budget);
    std::vector<std::string> SelectedNames() const;
    void ShowMode();

    AppState& state_;
    const bool runWatcher_;
    std::unique_ptr<WatchStore> store_;
    std::unique_ptr<Watcher> watcher_;
    Mode mode_ = Mode::Idle;
    std::string failure_;
    // A start that failed is tried again only after the list changed.
    bool retryStart_ = true;

    QLabel* notice_;
    QTableView* table_;
    WatchListModel* model_;
    QPlainTextEdit* names_;
    QLineEdit* window_;
    QLineEdit* budget_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* edit_;
    QLabel* result_;
    QTimer* tick_;
};

} // namespace regsniper
