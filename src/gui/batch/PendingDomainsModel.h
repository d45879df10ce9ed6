// The pending view's model: one row per record of PendingDomains, taken as a copy at each
// refresh (RefreshPendingView, one model reset). The batch workers write "次数" and "状态" into
// the domain's record, so a refresh, an add or a delete shows every domain with its own latest
// cells. Verdicts read at a glance: the state cell is coloured by its verdict and carries its
// whole text as a tool tip, and the counts of each verdict are kept for the summary line.
#pragma once
#include "core/batch/DomainInfo.h"
#include "gui/batch/ListColumnsModel.h"

#include <array>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

class PendingDomainsModel : public ListColumnsModel {
    Q_OBJECT
public:
    enum Column { kId, kDomain, kAttempts, kStatus, kColumns };

    explicit PendingDomainsModel(AppState& state, QObject* parent = nullptr);

    static std::span<const ListColumn> Columns();

    void Refresh();
    // A worker has written a cell of the record at `row`: the row's cells are read again from
    // its domain's record. A row that the view does not have takes nothing.
    void CellWritten(int row, int column);

    // The verdict a domain's state cell shows: nothing tried yet, or the last attempt's verdict
    // (an attempt in flight counts as unknown until its reply is judged).
    enum class Verdict { NotStarted, Success, Failure, Unknown };
    static Verdict VerdictOf(const std::string& status);
    // How many rows show each verdict, in the order of Verdict.
    std::array<int, 4> VerdictCounts() const;
    // "成功 n · 失败 n · 未知 n · 未开始 n".
    QString SummaryText() const;

signals:
    // The rows or a cell changed: the summary may read differently.
    void CountsChanged();

protected:
    int Rows() const override;
    QVariant Cell(const QModelIndex& index, int role) const override;

private:
    AppState& state_;
    std::vector<DomainInfo> rows_;
};

} // namespace regsniper
