// The batch page's two lists: the pending list with the counts of its verdicts above it, and the
// all-domains list; the threads' ports into them, and what their context menus do to the rows
// they were opened on (adding to the pending list, deleting, clearing).
#pragma once
#include "core/batch/DomainInfo.h"

#include <QObject>

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QModelIndex;
class QTableView;
class QWidget;

namespace regsniper {

struct AppState;
struct CellTarget;
struct RefreshTarget;
class AllDomainsModel;
class PendingDomainsModel;

class BatchLists : public QObject {
    Q_OBJECT
public:
    // The views and the summary line are made as widgets of `page`.
    BatchLists(AppState& state, QWidget* page);
    // Only the ports this page set: a newer page may have taken them over.
    ~BatchLists() override;

    QLabel* Summary() const { return summary_; }
    QTableView* PendingView() const { return pendingView_; }
    QTableView* AllView() const { return allView_; }

    // The menu each view opens on its rows (set once the page has made them).
    void SetMenus(QMenu* allMenu, QMenu* pendingMenu);

    // One model reset each.
    void RefreshAllDomainsView();
    void RefreshPendingView();
    // The all-domains row `row` again (a list check's answer).
    void RefreshAllDomainsRow(int row);

    // The all-domains menu: "添至注册列表>>" adds every row it was opened on, "全部添加" every
    // row the filter shows.
    void AddToPending();
    void AddAllToPending();
    void DeleteSelectedDomain();
    void ClearAllDomains();
    // The pending menu.
    void DeletePendingDomain();
    void ClearPendingDomains();

signals:
    // Rows left the all-domains list: the filter is to be applied again.
    void DomainsDeleted();

private:
    void AddRecords(const std::vector<DomainInfo>& records);
    void ShowSummary();
    void ShowPendingDetail(const QModelIndex& index);
    void OnAllDomainsMenu();
    void OnPendingMenu();

    AppState& state_;
    AllDomainsModel* allModel_;
    PendingDomainsModel* pendingModel_;
    QLabel* summary_ = nullptr;
    QTableView* pendingView_ = nullptr;
    QTableView* allView_ = nullptr;
    std::shared_ptr<RefreshTarget> allViewPort_;
    std::shared_ptr<CellTarget> pendingViewPort_;
    QMenu* allMenu_ = nullptr;
    QMenu* pendingMenu_ = nullptr;
    // The rows a menu acts on, in order: the selected rows when its view was right-clicked, or
    // the row under the selection mark; empty when the view had no selection mark.
    std::vector<int> allMenuRows_;
    std::vector<int> pendingMenuRows_;
};

} // namespace regsniper
