#include "gui/batch/PendingDomainsModel.h"

#include "core/app/AppState.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

#include <array>

namespace regsniper {

namespace {
constexpr std::array<ListColumn, PendingDomainsModel::kColumns> kPendingColumns{{
    {"ID", 40},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "域名"), 100},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "次数"), 60},
    {QT_TRANSLATE_NOOP("regsniper::ListColumns", "状态"), 70},
}};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The words the batch engine puts into a result line for each verdict.
constexpr const char* kSuccessWord = "*成功*";
constexpr const char* kFailureWord = "*失败*";

// Success green, failure red, unknown grey: light grounds that keep the text readable.
QVariant VerdictGround(PendingDomainsModel::Verdict verdict) {
    switch (verdict) {
    case PendingDomainsModel::Verdict::Success:
        return QBrush(QColor(198, 239, 206));
    case PendingDomainsModel::Verdict::Failure:
        return QBrush(QColor(255, 199, 206));
    case PendingDomainsModel::Verdict::Unknown:
        return QBrush(QColor(226, 226, 226));
    default:
        return {};
    }
}
} // namespace

PendingDomainsModel::Verdict PendingDomainsModel::VerdictOf(const std::string& status) {
    if (status.empty()) {
        return Verdict::NotStarted;
    }
    if (status.find(kSuccessWord) != std::string::npos) {
        return Verdict::Success;
    }
    if (status.find(kFailureWord) != std::string::npos) {
        return Verdict::Failure;
    }
    return Verdict::Unknown;
}

std::array<int, 4> PendingDomainsModel::VerdictCounts() const {
    std::array<int, 4> counts{};
    for (const DomainInfo& record : rows_) {
        ++counts[static_cast<size_t>(VerdictOf(record.Status))];
    }
    return counts;
}

QString PendingDomainsModel::SummaryText() const {
    const auto counts = VerdictCounts();
    const auto n = [&counts](Verdict verdict) { return counts[static_cast<size_t>(verdict)]; };
    return tr("成功 %1 · 失败 %2 · 未知 %3 · 未开始 %4")
        .arg(n(Verdict::Success))
        .arg(n(Verdict::Failure))
        .arg(n(Verdict::Unknown))
        .arg(n(Verdict::NotStarted));
}

PendingDomainsModel::PendingDomainsModel(AppState& state, QObject* parent)
    : ListColumnsModel(kPendingColumns, parent), state_(state) {}

std::span<const ListColumn> PendingDomainsModel::Columns() {
    return kPendingColumns;
}

void PendingDomainsModel::Refresh() {
    beginResetModel();
    rows_ = state_.PendingDomains.Snapshot();
    endResetModel();
    emit CountsChanged();
}

void PendingDomainsModel::CellWritten(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) {
        return;
    }
    // The row may show another domain by now (a row was removed after the write): whichever
    // domain it shows, its cells are read afresh from its record.
    const auto record = state_.PendingDomains.Find(rows_[row].Domain);
    if (!record) {
        return; // removed: the refresh that follows every removal drops the row
    }
    rows_[row].Attempts = record->Attempts;
    rows_[row].Status = record->Status;
    emit dataChanged(index(row, kAttempts), index(row, kStatus),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::BackgroundRole});
    emit CountsChanged();
}

int PendingDomainsModel::Rows() const {
    return static_cast<int>(rows_.size());
}

QVariant PendingDomainsModel::Cell(const QModelIndex& index, int role) const {
    if (index.row() >= rowCount()) {
        return {};
    }
    const DomainInfo& record = rows_[index.row()];
    if (index.column() == kStatus && role == Qt::BackgroundRole) {
        return VerdictGround(VerdictOf(record.Status));
    }
    // The reply is long: the cell shows its start, the tip (and a double-click) all of it.
    if (index.column() == kStatus && role == Qt::ToolTipRole && !record.Status.empty()) {
        return Q(record.Status);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case kId:
        return QString::number(index.row());
    case kDomain:
        return Q(record.Domain);
    case kAttempts:
        return Q(record.Attempts);
    case kStatus:
        return Q(record.Status);
    default:
        return {};
    }
}

} // namespace regsniper
