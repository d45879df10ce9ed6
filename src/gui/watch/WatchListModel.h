// The watch tab's table: one row a watched name with its state, its expected drop, its next
// look-up, the countdown to the drop, its window, budget and the reason of its state. Rows come
// from watch.db with what the running watcher knows laid over them; a new list of the same names
// refreshes the rows in place (the selection stays), another list resets the model.
#pragma once
#include "core/watch/WatchSnapshot.h"
#include "core/watch/WatchTarget.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

struct WatchListRow {
    std::string Domain;
    WatchState State = WatchState::Waiting;
    std::string Reason;
    std::optional<int64_t> ExpectedDropMs;
    std::string ExpectedDropDay;
    std::optional<int64_t> NextLookupMs;
    std::string Window; // as the store writes it, empty for none
    std::string Budget;
};

// The stored targets with the watcher's view of each laid over it (when it knows the name).
std::vector<WatchListRow> WatchRowsOf(const std::vector<WatchTarget>& stored,
                                      const std::optional<WatchSnapshot>& watcher);

class WatchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Domain, State, ExpectedDrop, NextLookup, Countdown, Window, Budget, Reason };

    explicit WatchListModel(QObject* parent = nullptr);

    // The rows at wall-clock time `nowMs` (the countdown counts from it).
    void SetRows(std::vector<WatchListRow> rows, int64_t nowMs);
    const WatchListRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "等待" ... "已移除": the state as the tab shows it.
    static QString StateText(WatchState state);
    // "2天 03:04:05", "00:00:09"; "已到" once the moment has come.
    static QString CountdownText(int64_t remainingMs);

private:
    QString Cell(const WatchListRow& row, int column) const;

    std::vector<WatchListRow> rows_;
    int64_t nowMs_ = 0;
};

} // namespace regsniper
