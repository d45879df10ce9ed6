// The all-domains view's model: row r shows AllDomains[FilteredIndex[r]] with "ID" r. It reads
// the collections under DomainsLock as the view paints, so a list of millions costs nothing to
// show; Refresh (RefreshAllDomainsView) is one model reset.
#pragma once
#include "gui/batch/ListColumnsModel.h"

namespace regsniper {

struct AppState;

class AllDomainsModel : public ListColumnsModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 9;

    explicit AllDomainsModel(AppState& state, QObject* parent = nullptr);

    static std::span<const ListColumn> Columns();

    // Shows FilteredIndex again from scratch.
    void Refresh();
    // Shows one row's record again (a list check wrote into it).
    void RefreshRow(int row);

protected:
    int Rows() const override;
    QVariant Cell(const QModelIndex& index, int role) const override;

private:
    AppState& state_;
    // FilteredIndex's size at the last refresh: the view's rows until the next one, even when
    // an import or a deletion has changed the collections in between (such rows show empty).
    int rows_ = 0;
};

} // namespace regsniper
