#include "gui/history/UnclearOrdersModel.h"

#include "core/history/HistoryText.h"

namespace regsniper {

namespace {

const char* const kHeaders[] = {QT_TRANSLATE_NOOP("regsniper::UnclearOrdersModel", "域名"),
                                QT_TRANSLATE_NOOP("regsniper::UnclearOrdersModel", "接口"),
                                QT_TRANSLATE_NOOP("regsniper::UnclearOrdersModel", "任务"),
                                QT_TRANSLATE_NOOP("regsniper::UnclearOrdersModel", "时间"),
                                QT_TRANSLATE_NOOP("regsniper::UnclearOrdersModel", "状态")};

} // namespace

UnclearOrdersModel::UnclearOrdersModel(QObject* parent) : QAbstractTableModel(parent) {}

void UnclearOrdersModel::Show(std::vector<OrderRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const OrderRow* UnclearOrdersModel::Row(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? &rows_[static_cast<size_t>(row)]
                                                               : nullptr;
}

int UnclearOrdersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int UnclearOrdersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kHeaders));
}

QVariant UnclearOrdersModel::data(const QModelIndex& index, int role) const {
    const OrderRow* row = Row(index.row());
    if (row == nullptr || role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case Domain:
        return QString::fromStdString(row->Order.Domain);
    case Interface:
        return QString::fromStdString(row->Order.Interface);
    case Run:
        return QString("%1 %2")
            .arg(QString::fromUtf8(EngineKindName(row->Order.Engine)))
            .arg(row->Order.Run);
    case Time:
        return QString::fromStdString(LocalTimeText(row->CreatedMs));
    case State:
        return row->State == OrderState::Queued ? tr("处理中") : tr("结果不明");
    default:
        return {};
    }
}

QVariant UnclearOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return tr(kHeaders[section]);
}

} // namespace regsniper
