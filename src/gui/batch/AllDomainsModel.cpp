/*
 * Serves a table view's cells straight from the shared domain lists, holding no copy but the row
 * count. Refresh takes that count under DomainsLock; Cell locks again for each record field, so
 * the lists may have changed in between and both indexes are checked anew.
 */
#include "gui/batch/AllDomainsModel.h"

#include "core/app/AppState.h"
#include "gui/batch/ListColumns.h"

#include <array>
#include <mutex>

namespace regsniper {

namespace {
constexpr std::array<ListColumn, AllDomainsModel::kColumns> kAllDomainsColumns{{
    {"ID", 40},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "域名"), 100},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "收录"), 60},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "反链"), 70},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "权重"), 70},
    {"PR", 70},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "备案"), 70},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "年龄"), 70},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "注册状态"), 70},
}};

// Columns 1..8 show the record's first eight fields in order.
constexpr DomainField FieldOfColumn(int column) {
    // Column 1 gives field 0 and column 8 gives field 7; column 0 would give -1, so Cell answers
    // it first.
    return static_cast<DomainField>(column - 1);
}
} // namespace

std::span<const ListColumn> AllDomainsModel::Columns() {
    return kAllDomainsColumns;
}

AllDomainsModel::AllDomainsModel(AppState& state, QObject* parent)
    : ListColumnsModel(kAllDomainsColumns, parent), state_(state) {}

void AllDomainsModel::Refresh() {
    beginResetModel();
    {
        // Released before endResetModel, which can make views call Cell, and Cell takes this lock
        // itself.
        std::lock_guard lock(state_.DomainsLock);
        rows_ = static_cast<int>(state_.FilteredIndex.size());
    }
    endResetModel();
}

void AllDomainsModel::RefreshRow(int row) {
    // A row reported after the list shrank is ignored. Column 0 is left out below because its
    // number depends on the row alone.
    if (row >= 0 && row < rows_) {
        emit dataChanged(index(row, 1), index(row, kColumns - 1));
    }
}

int AllDomainsModel::Rows() const {
    return rows_;
}

QVariant AllDomainsModel::Cell(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    const int row = index.row();
    if (index.column() == 0) {
        return QString::number(row);
    }
    std::lock_guard lock(state_.DomainsLock);
    if (row >= static_cast<int>(state_.FilteredIndex.size())) {
        return {};
    }
    const int32_t position = state_.FilteredIndex[row];
    if (position < 0 || static_cast<size_t>(position) >= state_.AllDomains.size()) {
        return {};
    }
    // The view points into the record, so the lock must last until fromUtf8 has copied the bytes.
    const std::string_view text = state_.AllDomains.Field(position, FieldOfColumn(index.column()));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace regsniper
