// The history table's model: as many rows as the filter selects, read from history.db a page at
// a time as the view shows them (a few pages kept), so a million rows scroll like a hundred.
// Reading on from a page the model holds uses the row cursor; a jump uses an offset.
#pragma once
#include "core/history/HistoryQuery.h"

#include <QAbstractTableModel>

#include <map>
#include <memory>

namespace regsniper {

class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;
    enum Column { Time, Domain, Interface, Attempt, Verdict, Status, FirstByte, Total, Error };

    explicit HistoryModel(QObject* parent = nullptr);
    ~HistoryModel() override;

    // Reads the store at `path` under `filter` from scratch (one model reset). False with
    // `error` when the store cannot be read; a store not made yet shows no rows.
    bool Load(const std::string& path, const HistoryFilter& filter, std::string& error);
    const HistoryFilter& Filter() const { return filter_; }
    HistoryDb* Store() const { return db_.get(); }

    // The record of `row`; nullptr when it cannot be read.
    const AttemptRecord* Row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<AttemptRecord>* Page(int page) const;

    std::unique_ptr<HistoryDb> db_;
    HistoryFilter filter_;
    int rows_ = 0;
    // Pages read so far, most recently used last in `order_`; at most kKeptPages of them.
    mutable std::map<int, std::vector<AttemptRecord>> pages_;
    mutable std::vector<int> order_;
};

} // namespace regsniper
