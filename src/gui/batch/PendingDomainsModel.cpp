#include "gui/batch/PendingDomainsModel.h"

#include "core/shell/AppState.h"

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
    written_.clear();
    endResetModel();
}

void PendingDomainsModel::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) {
        return;
    }
    written_[CellKey(row, column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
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
    if (auto it = written_.find(CellKey(index.row(), index.column())); it != written_.end()) {
        return it->second;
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
