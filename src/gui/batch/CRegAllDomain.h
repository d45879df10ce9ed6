// The batch page ("批量注册" tab): the pending list with its run controls and progress line on
// the left; on the right the filter and the import groups (with the daily-list download) over
// the all-domains list and its list check. Each part does its own work (BatchLists,
// BatchRunControls, BatchFilterGroup, BatchImportGroup, ListCheckRow); the page makes them, lays
// them out so that the lists and the import box grow with the window, and wires them: the
// context menus, and what one part's work means to another's view.
#pragma once
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class QMenu;

namespace regsniper {

struct AppState;
class BatchFilterGroup;
class BatchImportGroup;
class BatchLists;
class BatchRunControls;
class ListCheckRow;

class CRegAllDomain : public QWidget {
    Q_OBJECT
public:
    // Created by the main window as a child of its tab area, hidden until its tab is chosen.
    CRegAllDomain(AppState& state, QWidget* parent);
    ~CRegAllDomain() override;

    // `RefreshAllDomainsView` and `RefreshPendingView`: one model reset each.
    void RefreshAllDomainsView();
    void RefreshPendingView();
    // "筛选".
    void FilterClicked();
    // "开始注册".
    void StartBatch();

    // True while a list check runs.
    bool Checking() const;
    // True while an import runs on its thread.
    bool Importing() const;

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
    // One context menu: its title, object name and (item text, action) pairs in order.
    using MenuItem = std::pair<const char*, std::function<void()>>;
    QMenu* MakeMenu(const char* title, const char* name, std::initializer_list<MenuItem> items);
    void CreateMenus();
    void LayOut();
    void Connect();

    AppState& state_;
    BatchLists* lists_;
    BatchRunControls* run_;
    ListCheckRow* check_;
    BatchFilterGroup* filter_ = nullptr;
    BatchImportGroup* import_ = nullptr;
};

} // namespace regsniper
