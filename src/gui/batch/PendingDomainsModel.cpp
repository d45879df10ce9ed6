#include "gui/batch/PendingDomainsModel.h"

#include "core/app/AppState.h"

#include <array>

namespace regsniper {

namespace {
constexpr std::array<ListColumn, PendingDomainsModel::kColumns> kPendingColumns{{
    {"ID", 40},
    {"域名", 100},
    {"次数", 60},
    {"状态", 70},
}};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

PendingDomainsModel::PendingDomainsModel(AppState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

std::span<const ListColumn> PendingDomainsModel::Columns() {
    return kPendingColumns;
}

void PendingDomainsModel::Refresh() {
    beginResetModel();
    rows_ = state_.PendingDomains.Snapshot();
    endResetModel();
}

void PendingDomainsModel::CellWritten(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) {
        return;
    }
    // The row may show another domain by now (a row was removed after the write): whichever
    // domain it shows, its cells are read afresh from its record.
    const auto record = state_.PendingDomains.Find(rows_[row].Domain);
    if (!record) {
        return; // removed: the refresh that follows every removal drops the row
    }
    rows_[row].Attempts = record->Attempts;
    rows_[row].Status = record->Status;
    emit dataChanged(index(row, kAttempts), index(row, kStatus), {Qt::DisplayRole});
}

int PendingDomainsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PendingDomainsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant PendingDomainsModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const DomainInfo& record = rows_[index.row()];
    switch (index.column()) {
    case kId:
        return QString::number(index.row());
    case kDomain:
        return Q(record.Domain);
    case kAttempts:
        return Q(record.Attempts);
    case kStatus:
        return Q(record.Status);
    default:
        return {};
    }
}

QVariant PendingDomainsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return ListColumnHeader(kPendingColumns, section, orientation, role);
}

} // namespace regsniper
