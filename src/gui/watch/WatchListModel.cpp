#include "gui/watch/WatchListModel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <map>

namespace regsniper {

namespace {

const char* const kHeaders[] = {QT_TRANSLATE_NOOP("regsniper::WatchListModel", "域名"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "状态"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "预计删除"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "下次查询"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "倒计时"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "删除窗口"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "预算"),
                                QT_TRANSLATE_NOOP("regsniper::WatchListModel", "原因")};

// In the order of WatchState.
const char* const kStates[] = {QT_TRANSLATE_NOOP("regsniper::WatchListModel", "等待"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "轮询中"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "已就绪"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "抢注中"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "已抢到"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "被他人注册"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "结果不明"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "已过期"),
                               QT_TRANSLATE_NOOP("regsniper::WatchListModel", "已移除")};

constexpr int64_t kDayMs = 86'400'000;

QString LocalTime(int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd HH:mm:ss");
}

QString Translated(const char* text) {
    return QCoreApplication::translate("regsniper::WatchListModel", text);
}

} // namespace

std::vector<WatchListRow> WatchRowsOf(const std::vector<WatchTarget>& stored,
                                      const std::optional<WatchSnapshot>& watcher) {
    std::map<std::string, const WatchTargetRow*> known;
    if (watcher) {
        for (const WatchTargetRow& row : watcher->Targets) {
            known.emplace(row.Domain, &row);
        }
    }
    std::vector<WatchListRow> rows;
    rows.reserve(stored.size());
    for (const WatchTarget& target : stored) {
        WatchListRow row{target.Domain,
                         target.State,
                         target.Reason,
                         std::nullopt,
                         target.ExpectedDropDay,
                         target.NextLookupMs > 0 ? std::optional(target.NextLookupMs)
                                                 : std::nullopt,
                         target.Window ? target.Window->Text() : std::string(),
                         target.Budget};
        if (const auto found = known.find(target.Domain); found != known.end()) {
            const WatchTargetRow& live = *found->second;
            row.State = live.State;
            row.Reason = live.Reason;
            row.ExpectedDropMs = live.ExpectedDropMs;
            row.ExpectedDropDay = live.ExpectedDropDay;
            row.NextLookupMs = live.NextLookupMs;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

WatchListModel::WatchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void WatchListModel::SetRows(std::vector<WatchListRow> rows, int64_t nowMs) {
    nowMs_ = nowMs;
    const bool sameNames = std::equal(
        rows.begin(), rows.end(), rows_.begin(), rows_.end(),
        [](const WatchListRow& a, const WatchListRow& b) { return a.Domain == b.Domain; });
    if (!sameNames) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int WatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kHeaders));
}

QString WatchListModel::StateText(WatchState state) {
    return Translated(kStates[static_cast<size_t>(state)]);
}

QString WatchListModel::CountdownText(int64_t remainingMs) {
    if (remainingMs <= 0) {
        return tr("已到");
    }
    const int64_t seconds = (remainingMs + 999) / 1000;
    const QString clock = QString("%1:%2:%3")
                              .arg(seconds / 3600 % 24, 2, 10, QChar('0'))
                              .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                              .arg(seconds % 60, 2, 10, QChar('0'));
    const int64_t days = seconds / (kDayMs / 1000);
    return days > 0 ? tr("%1天 %2").arg(days).arg(clock) : clock;
}

QString WatchListModel::Cell(const WatchListRow& row, int column) const {
    switch (column) {
    case Domain:
        return QString::fromStdString(row.Domain);
    case State:
        return StateText(row.State);
    case ExpectedDrop:
        if (row.ExpectedDropMs) {
            return LocalTime(*row.ExpectedDropMs);
        }
        return row.ExpectedDropDay.empty() ? tr("未知")
                                           : QString::fromStdString(row.ExpectedDropDay);
    case NextLookup:
        return row.NextLookupMs ? LocalTime(*row.NextLookupMs) : QString();
    case Countdown:
        return row.ExpectedDropMs && !IsFinalWatchState(row.State)
                   ? CountdownText(*row.ExpectedDropMs - nowMs_)
                   : QString();
    case Window:
        return QString::fromStdString(row.Window);
    case Budget:
        return QString::fromStdString(row.Budget);
    case Reason:
        return QString::fromStdString(row.Reason);
    default:
        return {};
    }
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const WatchListRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return Cell(row, index.column());
    }
    if (role == Qt::BackgroundRole) {
        switch (row.State) {
        case WatchState::Won:
            return QBrush(QColor(0xd8, 0xf5, 0xd0));
        case WatchState::Ambiguous:
            return QBrush(QColor(0xff, 0xe8, 0xb0));
        case WatchState::Lost:
        case WatchState::Expired:
            return QBrush(QColor(0xe8, 0xe8, 0xe8));
        default:
            return {};
        }
    }
    return {};
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount()) {
        return Translated(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace regsniper
