// The table of the orders whose outcome is unclear (ambiguous or queued, not resolved yet): the
// few rows of the order journal that wait for a look-up or the user's word.
#pragma once
#include "core/orders/OrderStore.h"

#include <QAbstractTableModel>

#include <vector>

namespace regsniper {

class UnclearOrdersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Domain, Interface, Run, Time, State };

    explicit UnclearOrdersModel(QObject* parent = nullptr);

    // Shows `rows` in place of the rows shown (one model reset).
    void Show(std::vector<OrderRow> rows);
    // The order of `row`; nullptr outside the table.
    const OrderRow* Row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<OrderRow> rows_;
};

} // namespace regsniper
