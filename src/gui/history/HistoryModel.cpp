#include "gui/history/HistoryModel.h"

#include "core/history/HistoryText.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace regsniper {

namespace {

// With 200 rows a page, at most 10000 records are held at once.
constexpr size_t kKeptPages = 50;

const char* const kHeaders[] = {QT_TRANSLATE_NOOP("regsniper::HistoryModel", "时间"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "域名"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "接口"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "次数"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "结果"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "状态码"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "首字节(毫秒)"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "总耗时(毫秒)"),
                                QT_TRANSLATE_NOOP("regsniper::HistoryModel", "错误")};

QString VerdictText(const std::string& verdict) {
    static const char* const kTexts[][2] = {
        {"success", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "成功")},
        {"failure", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "失败")},
        {"queued", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "处理中")},
        {"ambiguous", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "结果不明")},
        {"not_sent", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "未发送")},
        {"open", QT_TRANSLATE_NOOP("regsniper::HistoryModel", "进行中")},
    };
    for (const auto& [word, text] : kTexts) {
        if (verdict == word) {
            return HistoryModel::tr(text);
        }
    }
    return HistoryModel::tr("未知");
}

} // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

HistoryModel::~HistoryModel() = default;

bool HistoryModel::Load(const std::string& path, const HistoryFilter& filter, std::string& error) {
    beginResetModel();
    pages_.clear();
    order_.clear();
    rows_ = 0;
    filter_ = filter;
    HistoryOpenResult opened;
    // Once opened, the store stays open, so later loads skip this and take no notice of `path`.
    // While it is null, each load tries to open it again.
    if (db_ == nullptr) {
        db_ = HistoryDb::Open(path, HistoryDb::Mode::ReadOnly, opened);
    }
    bool ok = opened.Status != HistoryOpenStatus::Failed;
    error = opened.Error;
    int64_t count = 0;
    if (db_ != nullptr) {
        ok = HistoryQuery(*db_).Count(filter, count, error);
        // Qt counts rows in int, so a larger count is cut to the int maximum.
        rows_ = static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
    }
    endResetModel();
    return ok;
}

const std::vector<AttemptRecord>* HistoryModel::Page(int page) const {
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        std::vector<AttemptRecord> rows;
        std::string error;
        const HistoryQuery query(*db_);
        // Page 3 continues after the last row of page 2 if that page is held; otherwise it is read
        // at offset 3 * 200 = 600.
        auto previous = pages_.find(page - 1);
        const bool read =
            previous != pages_.end() && !previous->second.empty()
                ? query.Attempts(
                      filter_, kPageRows,
                      AttemptCursor{previous->second.back().LaunchMs, previous->second.back().Id},
                      rows, error)
                : query.AttemptsAt(filter_, int64_t{page} * kPageRows, kPageRows, rows, error);
        // A failed read is not kept, so the next request for the page tries again.
        if (!read) {
            return nullptr;
        }
        if (pages_.size() >= kKeptPages) {
            pages_.erase(order_.front());
            order_.erase(order_.begin());
        }
        it = pages_.emplace(page, std::move(rows)).first;
    } else {
        // A held page is taken out of its place and appended again below, which makes it the last
        // in line to be dropped.
        order_.erase(std::find(order_.begin(), order_.end(), page));
    }
    order_.push_back(page);
    return &it->second;
}

const AttemptRecord* HistoryModel::Row(int row) const {
    if (db_ == nullptr || row < 0 || row >= rows_) {
        return nullptr;
    }
    const auto* page = Page(row / kPageRows);
    // Row 450 is index 50 of page 2. The page may hold fewer rows than the count promised, hence
    // the size check.
    const size_t index = static_cast<size_t>(row % kPageRows);
    return page != nullptr && index < page->size() ? &(*page)[index] : nullptr;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kHeaders));
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // Other roles leave before Row is called, so they cause no page read.
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole) {
        return {};
    }
    const AttemptRecord* record = Row(index.row());
    if (record == nullptr) {
        return {};
    }
    if (role == Qt::BackgroundRole) {
        if (record->Verdict == "success") {
            return QBrush(QColor(0xc6, 0xef, 0xce));
        }
        if (record->Verdict == "failure") {
            return QBrush(QColor(0xff, 0xc7, 0xce));
        }
        return {};
    }
    switch (index.column()) {
    case Time:
        return QString::fromStdString(LocalTimeText(record->LaunchMs));
    case Domain:
        return QString::fromStdString(record->Domain);
    case Interface:
        return QString::fromStdString(record->Interface);
    case Attempt:
        return QString::number(record->Attempt);
    case Verdict:
        return VerdictText(record->Verdict);
    case Status:
        return record->HttpStatus != 0 ? QString::number(record->HttpStatus) : QString();
    case FirstByte:
        return QString::fromStdString(MillisecondsText(record->FirstByteMs));
    case Total:
        return QString::fromStdString(MillisecondsText(record->TotalMs));
    case Error:
        return QString::fromStdString(record->Error);
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(std::size(kHeaders))) {
        return {};
    }
    return tr(kHeaders[section]);
}

} // namespace regsniper
