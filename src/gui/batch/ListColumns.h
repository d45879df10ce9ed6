// The columns of the batch page's two list views (title and width in pixels), and what both
// views share: centred titles and cells, grid lines, whole-row selection.
#pragma once
#include <QVariant>

#include <span>

class QTableView;

namespace regsniper {

struct ListColumn {
    const char* Title; // translated in the context "regsniper::ListColumns"
    int Width;
};

// headerData for a model with these columns: centred titles, no row header text.
QVariant ListColumnHeader(std::span<const ListColumn> columns, int section,
                          Qt::Orientation orientation, int role);

// Report-view look for a view whose model has these columns.
void SetUpListView(QTableView& view, std::span<const ListColumn> columns);

} // namespace regsniper
