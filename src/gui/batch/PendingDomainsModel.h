// The pending view's model: one row per record of PendingDomains, taken as a copy at each
// refresh (RefreshPendingView, one model reset). The batch workers' writes to the "次数" and
// "状态" cells live here, not in the records, so a refresh blanks them as the list view always
// did.
#pragma once
#include "core/batch/DomainInfo.h"
#include "gui/batch/ListColumns.h"

#include <QAbstractTableModel>

#include <unordered_map>
#include <vector>

namespace regsniper {

struct AppState;

class PendingDomainsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kId, kDomain, kAttempts, kStatus, kColumns };

    explicit PendingDomainsModel(AppState& state, QObject* parent = nullptr);

    static std::span<const ListColumn> Columns();

    void Refresh();
    // A worker's cell write; a row that the view does not have takes nothing.
    void SetCell(int row, int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static qint64 CellKey(int row, int column) { return qint64(row) * kColumns + column; }

    AppState& state_;
    std::vector<DomainInfo> rows_;
    std::unordered_map<qint64, QString> written_;
};

} // namespace regsniper
