#include "gui/history/HistoryPage.h"

#include "core/app/AppState.h"
#include "core/history/HistoryText.h"
#include "core/runtime/Messages.h"
#include "gui/history/AlertSettingsGroup.h"
#include "gui/history/HistoryChart.h"
#include "gui/history/HistoryModel.h"
#include "gui/history/UnclearOrdersPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

namespace regsniper {

namespace {

// At most this many attempts are drawn: a day of a busy batch would only make a smear.
constexpr int64_t kChartAttempts = 5000;
// 24 * 60 * 60 * 1000 milliseconds.
constexpr int64_t kDayMs = 86400000;

const char* const kVerdicts[][2] = {
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "全部结果"), ""},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "成功"), "success"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "失败"), "failure"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "处理中"), "queued"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "未知"), "unknown"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "结果不明"), "ambiguous"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "未发送"), "not_sent"},
    {QT_TRANSLATE_NOOP("regsniper::HistoryPage", "进行中"), "open"}};

} // namespace

HistoryPage::HistoryPage(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), sections_(new QTabWidget(this)), domain_(new QLineEdit(this)),
      interface_(new QLineEdit(this)), verdict_(new QComboBox(this)),
      dayOn_(new QCheckBox(tr("从"), this)), day_(new QDateEdit(this)), count_(new QLabel(this)),
      table_(new QTableView(this)), model_(new HistoryModel(this)), scope_(new QComboBox(this)),
      chart_(new HistoryChart(this)), alerts_(new AlertSettingsGroup(state, this)),
      unclearOrders_(new UnclearOrdersPanel(state, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sections_);

    auto* records = new QWidget(sections_);
    auto* recordsLayout = new QVBoxLayout(records);
    auto* filters = new QHBoxLayout;
    domain_->setPlaceholderText(tr("域名"));
    interface_->setPlaceholderText(tr("接口"));
    for (const auto& verdict : kVerdicts) {
        verdict_->addItem(tr(verdict[0]), QString::fromUtf8(verdict[1]));
    }
    day_->setCalendarPopup(true);
    day_->setDisplayFormat("yyyy-MM-dd");
    day_->setDate(QDate::currentDate());
    auto* search = new QPushButton(tr("查询"), records);
    auto* exportCsv = new QPushButton(tr("导出CSV"), records);
    for (QWidget* widget : std::initializer_list<QWidget*>{domain_, interface_, verdict_, dayOn_,
                                                           day_, search, exportCsv}) {
        filters->addWidget(widget);
    }
    recordsLayout->addLayout(filters);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->verticalHeader()->hide();
    // Rows come in as the view needs them: their heights must not be measured one by one.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The time column fits a whole time with its milliseconds (the default width cut it after
    // the date); measured on the text, not the rows, which come in only as they are shown.
    table_->horizontalHeader()->resizeSection(
        HistoryModel::Time,
        table_->fontMetrics().horizontalAdvance(QString::fromStdString(LocalTimeText(0))) +
            4 * table_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table_));
    recordsLayout->addWidget(table_);
    recordsLayout->addWidget(count_);
    sections_->addTab(records, tr("记录"));

    auto* charts = new QWidget(sections_);
    auto* chartLayout = new QVBoxLayout(charts);
    scope_->addItem(tr("所选记录的任务"));
    scope_->addItem(tr("所选记录的当天"));
    chartLayout->addWidget(scope_);
    chartLayout->addWidget(chart_);
    sections_->addTab(charts, tr("图表"));

    sections_->addTab(unclearOrders_, tr("未明订单"));

    auto* scroll = new QScrollArea(sections_);
    scroll->setWidget(alerts_);
    scroll->setWidgetResizable(true);
    sections_->addTab(scroll, tr("提醒设置"));

    connect(search, &QPushButton::clicked, this, &HistoryPage::Reload);
    connect(domain_, &QLineEdit::returnPressed, this, &HistoryPage::Reload);
    connect(interface_, &QLineEdit::returnPressed, this, &HistoryPage::Reload);
    connect(verdict_, &QComboBox::currentIndexChanged, this, &HistoryPage::Reload);
    connect(dayOn_, &QCheckBox::toggled, this, &HistoryPage::Reload);
    connect(day_, &QDateEdit::dateChanged, this, [this] {
        if (dayOn_->isChecked()) {
            Reload();
        }
    });
    connect(exportCsv, &QPushButton::clicked, this, &HistoryPage::ChooseExportFile);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ChartRow(current.row()); });
    connect(scope_, &QComboBox::currentIndexChanged, this,
            [this] { ChartRow(table_->currentIndex().row()); });
}

HistoryFilter HistoryPage::FilterOnScreen() const {
    HistoryFilter filter;
    filter.Domain = domain_->text().trimmed().toStdString();
    filter.Interface = interface_->text().trimmed().toStdString();
    filter.Verdict = verdict_->currentData().toString().toStdString();
    if (dayOn_->isChecked()) {
        // The day starts in local time. No end is set, so later days are included.
        filter.SinceMs = day_->date().startOfDay().toMSecsSinceEpoch();
    }
    return filter;
}

void HistoryPage::Reload() {
    std::string error;
    if (!model_->Load(state_.PathInWorkDir(kHistoryFileName), FilterOnScreen(), error)) {
        count_->setText(QString::fromStdString(error));
        return;
    }
    count_->setText(tr("共 %1 条").arg(model_->rowCount()));
}

void HistoryPage::ChartRow(int row) {
    const AttemptRecord* record = model_->Row(row);
    if (record == nullptr || model_->Store() == nullptr) {
        return;
    }
    HistoryFilter filter;
    QString title;
    if (scope_->currentIndex() == SelectedRun) {
        filter.RunId = record->RunId;
        title = tr("任务 %1").arg(record->RunId);
    } else {
        const QDate day = QDateTime::fromMSecsSinceEpoch(record->LaunchMs).date();
        filter.SinceMs = day.startOfDay().toMSecsSinceEpoch();
        filter.UntilMs = filter.SinceMs + kDayMs;
        title = day.toString("yyyy-MM-dd");
    }
    std::vector<AttemptRecord> attempts;
    std::string error;
    HistoryQuery(*model_->Store()).Attempts(filter, kChartAttempts, std::nullopt, attempts, error);
    chart_->Show(title, std::move(attempts));
}

bool HistoryPage::ExportCsv(const QString& path, std::string& error) const {
    // The deleter closes the file on each return below and is not called for a null pointer.
    // Binary mode keeps the line ends as they are written.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.toLocal8Bit().constData(), "wb"),
                                               std::fclose);
    if (file == nullptr) {
        error = path.toStdString() + ": " + std::strerror(errno);
        return false;
    }
    auto write = [&](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), file.get());
    };
    // The byte order mark has to come first, where spreadsheet programs look for it to read the
    // text as UTF-8.
    write(std::string(kUtf8Bom) + AttemptCsvHeader());
    // Rows are written as Each hands them over. With no store opened the file holds just the mark
    // and the header line.
    if (model_->Store() != nullptr &&
        !HistoryQuery(*model_->Store())
             .Each(
                 model_->Filter(), 0, [&](const AttemptRecord& row) { write(AttemptCsvLine(row)); },
                 error)) {
        return false;
    }
    // stdio buffers the rows, so an error such as a full disk may first appear at this flush; the
    // deleter drops the result of fclose.
    if (std::fflush(file.get()) != 0) {
        error = path.toStdString() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void HistoryPage::ChooseExportFile() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("导出CSV"), "history.csv", "CSV (*.csv)");
    std::string error;
    if (!path.isEmpty() && !ExportCsv(path, error)) {
        ShowMessage(tr("导出失败：%1").arg(QString::fromStdString(error)).toStdString());
    }
}

void HistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The store is read when the page is shown, not when it is built, so attempts made in between
    // appear.
    Reload();
}

} // namespace regsniper
