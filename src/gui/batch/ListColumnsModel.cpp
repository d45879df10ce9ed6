/*
 * Answers Qt's table queries from a fixed column table and leaves the row count and cell contents
 * to the subclass's Rows and Cell. The span refers to the caller's array, which must outlive the
 * model.
 */
#include "gui/batch/ListColumnsModel.h"

namespace regsniper {

ListColumnsModel::ListColumnsModel(std::span<const ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

int ListColumnsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : Rows();
}

int ListColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListColumnsModel::data(const QModelIndex& index, int role) const {
    // Answered before the index check, so Cell is never asked for this role.
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    if (!index.isValid()) {
        return {};
    }
    return Cell(index, role);
}

QVariant ListColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return ListColumnHeader(columns_, section, orientation, role);
}

} // namespace regsniper
