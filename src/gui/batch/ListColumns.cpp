/*
 * Turns one table of column titles and widths into what a Qt table view needs: ListColumnHeader
 * answers a model's header queries from it, and SetUpListView gives the view its widths and look.
 * Sections are matched to entries by position alone, so model and view must be given the same
 * table.
 */
#include "gui/batch/ListColumns.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

namespace regsniper {

QVariant ListColumnHeader(std::span<const ListColumn> columns, int section,
                          Qt::Orientation orientation, int role) {
    // This range test also guards the indexing of `columns` below, since a span's operator[] does
    // no bounds check.
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns.size())) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QCoreApplication::translate("regsniper::ListColumns", columns[section].Title);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return {};
}

void SetUpListView(QTableView& view, std::span<const ListColumn> columns) {
    view.setShowGrid(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWordWrap(false);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed row heights and no row header: a million rows cost no per-row measuring.
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Taken from the view's font once, at this call: a font height of 16 gives rows of 20 pixels,
    // and a later font change does not resize them.
    rows->setDefaultSectionSize(view.fontMetrics().height() + 4);
    QHeaderView* header = view.horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // QHeaderView ignores a width for a section it does not have, so the model must already be set
    // on the view.
    for (size_t i = 0; i < columns.size(); ++i) {
        view.setColumnWidth(static_cast<int>(i), columns[i].Width);
    }
}

} // namespace regsniper
