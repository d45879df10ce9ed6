#include "gui/batch/BatchLists.h"

#include "core/app/AppState.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/PendingCommands.h"
#include "core/runtime/Messages.h"
#include "gui/batch/AllDomainsModel.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/batch/PendingDomainsModel.h"
#include "gui/shell/WidgetTargets.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>

#include <algorithm>
#include <mutex>

namespace regsniper {

namespace {

QTableView* ListView(QWidget* parent, const char* name, QAbstractItemModel* model,
                     std::span<const ListColumn> columns) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    SetUpListView(*view, columns);
    return view;
}

// The rows a context menu acts on: every selected row, in order, or the row under the selection
// mark when it is not among them.
std::vector<int> MenuRows(const QTableView& view) {
    const QModelIndex mark = view.currentIndex();
    if (!mark.isValid()) {
        return {};
    }
    std::vector<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (std::find(rows.begin(), rows.end(), mark.row()) == rows.end()) {
        rows = {mark.row()};
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The positions in AllDomains of the shown rows `rows`; rows the filter no longer shows are left
// out. The caller holds DomainsLock.
std::vector<size_t> Positions(const AppState& state, const std::vector<int>& rows) {
    std::vector<size_t> positions;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(state.FilteredIndex.size())) {
            continue;
        }
        const int32_t position = state.FilteredIndex[row];
        if (position >= 0 && static_cast<size_t>(position) < state.AllDomains.size()) {
            positions.push_back(static_cast<size_t>(position));
        }
    }
    return positions;
}

} // namespace

BatchLists::BatchLists(AppState& state, QWidget* page)
    : QObject(page), state_(state), allModel_(new AllDomainsModel(state, page)),
      pendingModel_(new PendingDomainsModel(state, page)) {
    // The counts of the verdicts above the list, live; the domain and state columns share the
    // list's width, so that "次数" and "状态" show without scrolling at any size.
    summary_ = new QLabel(page);
    summary_->setObjectName("PendingSummary");
    summary_->setWordWrap(true);
    pendingView_ = ListView(page, "PendingView", pendingModel_, PendingDomainsModel::Columns());
    QHeaderView* pendingHeader = pendingView_->horizontalHeader();
    pendingHeader->setSectionResizeMode(PendingDomainsModel::kDomain, QHeaderView::Stretch);
    pendingHeader->setSectionResizeMode(PendingDomainsModel::kStatus, QHeaderView::Stretch);
    pendingView_->setColumnWidth(PendingDomainsModel::kId, 30);
    pendingView_->setColumnWidth(PendingDomainsModel::kAttempts, 40);
    pendingView_->setTextElideMode(Qt::ElideRight);
    connect(pendingModel_, &PendingDomainsModel::CountsChanged, this, &BatchLists::ShowSummary);
    connect(pendingView_, &QTableView::doubleClicked, this, &BatchLists::ShowPendingDetail);
    allView_ = ListView(page, "AllDomainsView", allModel_, AllDomainsModel::Columns());
    connect(allView_, &QWidget::customContextMenuRequested, this, &BatchLists::OnAllDomainsMenu);
    connect(pendingView_, &QWidget::customContextMenuRequested, this, &BatchLists::OnPendingMenu);

    // Threads reach the views through these ports; each call is carried out on this thread.
    allViewPort_ =
        MakeRefreshTarget<AllDomainsModel>(allModel_, [](AllDomainsModel& m) { m.Refresh(); });
    pendingViewPort_ = MakeCellTarget<PendingDomainsModel>(
        pendingModel_, [](PendingDomainsModel& m, int row, int column, const QString&) {
            m.CellWritten(row, column); // the text is in the domain's record by now
        });
    state_.AllDomainsView.Set(allViewPort_);
    state_.PendingView.Set(pendingViewPort_);
    allModel_->Refresh();
    pendingModel_->Refresh();
}

BatchLists::~BatchLists() {
    if (state_.AllDomainsView.Get() == allViewPort_) {
        state_.AllDomainsView.Clear();
    }
    if (state_.PendingView.Get() == pendingViewPort_) {
        state_.PendingView.Clear();
    }
}

void BatchLists::SetMenus(QMenu* allMenu, QMenu* pendingMenu) {
    allMenu_ = allMenu;
    pendingMenu_ = pendingMenu;
}

void BatchLists::RefreshAllDomainsView() {
    allModel_->Refresh();
}

void BatchLists::RefreshPendingView() {
    pendingModel_->Refresh();
}

void BatchLists::RefreshAllDomainsRow(int row) {
    allModel_->RefreshRow(row);
}

void BatchLists::OnAllDomainsMenu() {
    allMenuRows_ = MenuRows(*allView_);
    if (!allMenuRows_.empty()) {
        allMenu_->popup(QCursor::pos());
    }
}

void BatchLists::OnPendingMenu() {
    pendingMenuRows_ = MenuRows(*pendingView_);
    if (!pendingMenuRows_.empty()) {
        pendingMenu_->popup(QCursor::pos());
    }
}

void BatchLists::AddToPending() {
    std::vector<DomainInfo> records;
    {
        std::lock_guard lock(state_.DomainsLock);
        for (size_t position : Positions(state_, allMenuRows_)) {
            records.push_back(state_.AllDomains.At(position));
        }
    }
    AddRecords(records);
}

void BatchLists::AddAllToPending() {
    std::vector<DomainInfo> records;
    {
        std::lock_guard lock(state_.DomainsLock);
        records.reserve(state_.FilteredIndex.size());
        for (int32_t position : state_.FilteredIndex) {
            if (position >= 0 && static_cast<size_t>(position) < state_.AllDomains.size()) {
                records.push_back(state_.AllDomains.At(static_cast<size_t>(position)));
            }
        }
    }
    AddRecords(records);
}

// One domain is added as it always was, with its own message when it is refused; of several,
// those already pending (or not registrable) are left out and counted in one message.
void BatchLists::AddRecords(const std::vector<DomainInfo>& records) {
    if (records.size() == 1) {
        if (AddPendingDomain(state_, records.front())) {
            RefreshPendingView();
        }
        return;
    }
    const PendingAddCounts counts = AddPendingDomains(state_, records);
    if (counts.Added != 0) {
        RefreshPendingView();
    }
    if (counts.Skipped != 0) {
        ShowMessage(CRegAllDomain::tr("已添加 %1 个域名，%2 个已在注册列表中或不是可注册的域名")
                        .arg(counts.Added)
                        .arg(counts.Skipped)
                        .toStdString());
    }
}

void BatchLists::DeleteSelectedDomain() {
    {
        std::lock_guard lock(state_.DomainsLock);
        std::vector<size_t> positions = Positions(state_, allMenuRows_);
        if (positions.empty()) {
            return;
        }
        // From the back, so that each position still names its record.
        std::sort(positions.rbegin(), positions.rend());
        for (size_t position : positions) {
            state_.AllDomains.erase(position);
        }
    }
    emit DomainsDeleted();
    RefreshAllDomainsView();
}

void BatchLists::ClearAllDomains() {
    regsniper::ClearAllDomains(state_);
    RefreshAllDomainsView();
}

void BatchLists::DeletePendingDomain() {
    bool removed = false;
    for (auto row = pendingMenuRows_.rbegin(); row != pendingMenuRows_.rend(); ++row) {
        removed = state_.PendingDomains.RemoveAt(static_cast<size_t>(*row)) || removed;
    }
    if (removed) {
        RefreshPendingView();
    }
}

void BatchLists::ClearPendingDomains() {
    state_.PendingDomains.Clear();
    RefreshPendingView();
}

void BatchLists::ShowSummary() {
    summary_->setText(pendingModel_->SummaryText());
}

// The whole state of a domain: its last result line with the registrar's reply.
void BatchLists::ShowPendingDetail(const QModelIndex& index) {
    const QModelIndex status = index.siblingAtColumn(PendingDomainsModel::kStatus);
    const QString text = status.data(Qt::ToolTipRole).toString();
    if (text.isEmpty()) {
        return;
    }
    auto* page = static_cast<QWidget*>(parent());
    QMessageBox box(QMessageBox::NoIcon, page->window()->windowTitle(),
                    index.siblingAtColumn(PendingDomainsModel::kDomain).data().toString(),
                    QMessageBox::Ok, page);
    box.setObjectName("PendingDetail");
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(text);
    box.exec();
}

} // namespace regsniper
