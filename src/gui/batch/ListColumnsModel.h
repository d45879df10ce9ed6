// What the batch page's two list models share: fixed columns with their titles (ListColumns),
// centred cells, and no children under a row. A model gives its rows and its cells' contents.
#pragma once
#include "gui/batch/ListColumns.h"

#include <QAbstractTableModel>

namespace regsniper {

class ListColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const final;
    int columnCount(const QModelIndex& parent = {}) const final;
    QVariant data(const QModelIndex& index, int role) const final;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const final;

protected:
    ListColumnsModel(std::span<const ListColumn> columns, QObject* parent);

    virtual int Rows() const = 0;
    // What a valid cell shows in `role` (any role but the alignment, always centred).
    virtual QVariant Cell(const QModelIndex& index, int role) const = 0;

private:
    std::span<const ListColumn> columns_;
};

} // namespace regsniper
