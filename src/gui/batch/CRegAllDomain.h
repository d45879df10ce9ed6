// The batch page ("批量注册" tab): import box, filter group, the pending list and the
// all-domains list with their context menus, the start/pause/stop buttons of the batch run with
// its progress line, and the daily-list download controls. Laid out so that the lists, the import
// box and the all-domains view grow with the window.
#pragma once
#include "core/batch/DomainFilter.h"
#include "core/runtime/EngineEvents.h"
#include "gui/batch/BatchProgress.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QLineEdit;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace regsniper {

class ZoneListsPanel;

struct AppState;
struct CellTarget;
struct RefreshTarget;
class AllDomainsModel;
class ClxEdit;
class EngineEventRelay;
class PendingDomainsModel;

class CRegAllDomain : public QWidget {
    Q_OBJECT
public:
    // Created by the main window as a child of its tab area, hidden until its tab is chosen.
    CRegAllDomain(AppState& state, QWidget* parent);
    ~CRegAllDomain() override;

    // `RefreshAllDomainsView` and `RefreshPendingView`: one model reset each.
    void RefreshAllDomainsView();
    void RefreshPendingView();

    // The page's commands, as its controls and menus run them.
    void ImportClicked();
    void FilterClicked();
    void SuffixClicked(int box);
    // "添至注册列表>>" adds every selected row, "全部添加" every row the filter shows.
    void AddToPending();
    void AddAllToPending();
    void DeleteSelectedDomain();
    void ClearAllDomains();
    void DeletePendingDomain();
    void ClearPendingDomains();
    void StartBatch();
    void StopBatch();
    void PauseBatch();
    // The pause button: "暂停" pauses a running batch, "继续" resumes it.
    void PauseOrResume();
    void FetchClicked();
    void ShowPendingDetail(const QModelIndex& index);
    void ShowSummary();

    // "检查注册状态": checks the rows the filter shows, off the window thread; "取消检查".
    void CheckRegistrations();
    void CancelCheck();

    // True while a list check runs.
    bool Checking() const { return cancelCheck_ != nullptr; }

    // True while an import runs on its thread.
    bool Importing() const { return importing_; }

signals:
    // "注册接口设置": the main window shows the interface page.
    void InterfaceSettingsRequested();
    // An import has finished and its list is on screen.
    void ImportFinished();
    // A list check has ended (done, cancelled or stopped) and its answers are on screen.
    void CheckFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateLists();
    QGroupBox* CreateFilterGroup();
    QGroupBox* CreateImportGroup();
    void CreateCheckRow();
    void LayOut();
    void ShowDownloadControls();
    void OnEngineEvent(const EngineEvent& event);
    void ShowRunState();
    void AddRecords(const std::vector<DomainInfo>& records);
    void SetCheckProgress(size_t done, size_t total, int row);
    void EndCheck();
    // One context menu: its title, object name and (item text, action) pairs in order.
    using MenuItem = std::pair<const char*, void (CRegAllDomain::*)()>;
    QMenu* MakeMenu(const char* title, const char* name, std::initializer_list<MenuItem> items);
    void CreateMenus();
    void ShowFilterSettings();
    void SetImporting(bool importing);
    void OnAllDomainsMenu();
    void OnPendingMenu();

    AppState& state_;
    AllDomainsModel* allModel_ = nullptr;
    std::shared_ptr<RefreshTarget> allViewPort_;
    std::shared_ptr<CellTarget> pendingViewPort_;
    PendingDomainsModel* pendingModel_ = nullptr;
    QTableView* allView_ = nullptr;
    QTableView* pendingView_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    EngineEventRelay* events_ = nullptr;
    BatchProgress progress_;
    QMenu* allMenu_ = nullptr;
    QMenu* pendingMenu_ = nullptr;
    // The rows a menu acts on, in order: the selected rows when its view was right-clicked, or
    // the row under the selection mark; empty when the view had no selection mark.
    std::vector<int> allMenuRows_;
    std::vector<int> pendingMenuRows_;

    // COM, NET, ORG, CN, INFO, CC, 其它, 全部
    std::array<QCheckBox*, kSuffixBoxCount> suffixBoxes_{};
    QComboBox* conditionList_ = nullptr;
    QLineEdit* thresholdEdit_ = nullptr;
    QLineEdit* minLengthEdit_ = nullptr;
    QLineEdit* maxLengthEdit_ = nullptr;

    ClxEdit* importBox_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QProgressBar* importProgress_ = nullptr;
    bool importing_ = false;

    QPushButton* checkButton_ = nullptr;
    QPushButton* cancelCheckButton_ = nullptr;
    QProgressBar* checkProgress_ = nullptr;
    // Set while a check runs; shared with its thread, which may outlive the page.
    std::shared_ptr<std::atomic<bool>> cancelCheck_;

    QWidget* downloadColumn_ = nullptr;   // the day list's title, the day list and "获取"
    ZoneListsPanel* zoneLists_ = nullptr; // "从区域文件更新", with the lists from the zones
    QComboBox* dayList_ = nullptr;
    QPushButton* fetchButton_ = nullptr;
};

} // namespace regsniper
