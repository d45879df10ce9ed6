#include "gui/watch/WatchPage.h"

#include "core/app/AppState.h"
#include "core/batch/DomainImport.h"
#include "core/runtime/EventBus.h"
#include "core/text/Decimal.h"
#include "core/text/DomainName.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStatusFile.h"
#include "gui/watch/WatchListModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>

namespace regsniper {

namespace {

// The countdown ticks by the second.
constexpr int kTickMs = 1000;

bool HasWork(const std::vector<WatchTarget>& targets) {
    return std::any_of(targets.begin(), targets.end(),
                       [](const WatchTarget& target) { return !IsFinalWatchState(target.State); });
}

} // namespace

WatchPage::WatchPage(AppState& state, QWidget* parent, bool runWatcher)
    : QWidget(parent), state_(state), runWatcher_(runWatcher), notice_(new QLabel(this)),
      table_(new QTableView(this)), model_(new WatchListModel(this)),
      names_(new QPlainTextEdit(this)), window_(new QLineEdit(this)), budget_(new QLineEdit(this)),
      add_(new QPushButton(tr("添加"), this)), remove_(new QPushButton(tr("移除所选"), this)),
      edit_(new QPushButton(tr("修改所选"), this)), result_(new QLabel(this)),
      tick_(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    notice_->setWordWrap(true);
    layout->addWidget(notice_);

    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    auto* entry = new QHBoxLayout;
    names_->setPlaceholderText(tr("一个域名，或粘贴一列域名（每行一个）"));
    names_->setTabChangesFocus(true);
    names_->setFixedHeight(names_->fontMetrics().lineSpacing() * 4);
    entry->addWidget(names_, 1);
    auto* plan = new QVBoxLayout;
    window_->setPlaceholderText(tr("删除窗口，如 19:00-20:00@+08:00"));
    // Wide enough for its example to show whole.
    window_->setMinimumWidth(window_->fontMetrics().horizontalAdvance(window_->placeholderText()) +
                             window_->fontMetrics().averageCharWidth() * 3);
    budget_->setPlaceholderText(tr("预算（可不填）"));
    plan->addWidget(window_);
    plan->addWidget(budget_);
    entry->addLayout(plan);
    layout->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add_, remove_, edit_}) {
        buttons->addWidget(button);
    }
    result_->setWordWrap(true);
    buttons->addWidget(result_, 1);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &WatchPage::AddNames);
    connect(remove_, &QPushButton::clicked, this, &WatchPage::RemoveSelected);
    connect(edit_, &QPushButton::clicked, this, &WatchPage::EditSelected);
    connect(tick_, &QTimer::timeout, this, &WatchPage::Refresh);
    tick_->start(kTickMs);

    Refresh();
}

bool WatchPage::OpenStore(bool create) {
    if (store_) {
        return true;
    }
    // The list is made by its first name: a desktop that never watches leaves no file behind.
    const std::string path = state_.PathInWorkDir(kWatchFileName);
    if (!create && !std::filesystem::exists(path)) {
        return false;
    }
    std::string error;
    store_ = WatchStore::Open(path, error);
    if (!store_) {
        mode_ = Mode::Failed;
        failure_ = error;
    }
    return store_ != nullptr;
}

WatchPage::~WatchPage() {
    if (watcher_) {
        watcher_->Stop();
    }
}

void WatchPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void WatchPage::Refresh() {
    if (!OpenStore(false)) {
        ShowMode();
        return;
    }
    const std::vector<WatchTarget> stored = store_->List();
    const std::optional<WatchSnapshot> view = WatcherView(stored);
    model_->SetRows(WatchRowsOf(stored, view), WallClockMs());
    ShowMode();
}

std::optional<WatchSnapshot> WatchPage::WatcherView(const std::vector<WatchTarget>& stored) {
    if (watcher_ && watcher_->Running()) {
        mode_ = Mode::Running;
        return watcher_->Snapshot();
    }
    const std::string& workDir = state_.WorkDir;
    if (WatcherOwnedElsewhere(workDir)) {
        mode_ = Mode::Service;
        return ReadWatchStatus(state_.PathInWorkDir(kWatchStatusFileName));
    }
    if (!runWatcher_ || !HasWork(stored)) {
        mode_ = Mode::Idle;
        return std::nullopt;
    }
    if (mode_ == Mode::Running) {
        // It ended by itself (the program is ending, or its loop gave up): said, not restarted.
        mode_ = Mode::Failed;
        failure_ = "the watch loop ended";
    } else if (retryStart_) {
        StartWatcher();
    }
    return mode_ == Mode::Running ? std::optional(watcher_->Snapshot()) : std::nullopt;
}

void WatchPage::StartWatcher() {
    retryStart_ = false;
    if (!watcher_) {
        WatcherOptions options;
        options.StatusPath = state_.PathInWorkDir(kWatchStatusFileName);
        watcher_ = std::make_unique<Watcher>(state_, options);
        // A change of state shows at once rather than at the next tick.
        watcher_->OnChange([this](const WatchTargetRow&) {
            QMetaObject::invokeMethod(this, &WatchPage::Refresh, Qt::QueuedConnection);
        });
    }
    std::string error;
    switch (watcher_->Start(error)) {
    case WatcherStart::Started:
    case WatcherStart::AlreadyRunning:
        mode_ = Mode::Running;
        break;
    case WatcherStart::OwnedElsewhere:
        mode_ = Mode::Service;
        retryStart_ = true;
        break;
    default:
        mode_ = Mode::Failed;
        failure_ = error;
        break;
    }
}

void WatchPage::ShowMode() {
    switch (mode_) {
    case Mode::Idle:
        notice_->setText(tr("监视未运行：列表中有要监视的域名时，本程序自动开始监视。"));
        break;
    case Mode::Running:
        notice_->setText(tr("本程序正在监视这些域名，关闭程序时停止。"));
        break;
    case Mode::Service:
        notice_->setText(tr("后台服务（regsniper-cli watch run）正在监视此工作目录，"
                            "这里只显示它的状态，不能修改。"));
        break;
    case Mode::Failed:
        notice_->setText(tr("监视无法启动：%1").arg(QString::fromStdString(failure_)));
        break;
    }
    const bool editable = mode_ != Mode::Service;
    for (QWidget* control :
         std::initializer_list<QWidget*>{names_, window_, budget_, add_, remove_, edit_}) {
        control->setEnabled(editable);
    }
}

bool WatchPage::TypedPlan(std::optional<DropWindow>& window, std::string& budget) {
    const std::string windowText = window_->text().trimmed().toStdString();
    budget = budget_->text().trimmed().toStdString();
    std::string error;
    if (!windowText.empty() && !(window = ParseDropWindow(windowText, error))) {
        result_->setText(tr("删除窗口格式不正确，应如 19:00-20:00@+08:00"));
        return false;
    }
    if (!budget.empty() && !ParseDecimal(budget)) {
        result_->setText(tr("预算格式不正确，应为金额，如 12.5"));
        return false;
    }
    return true;
}

void WatchPage::AddNames() {
    std::optional<DropWindow> window;
    std::string budget;
    if (mode_ == Mode::Service || !TypedPlan(window, budget) || !OpenStore(true)) {
        ShowMode();
        return;
    }
    const DomainTable names =
        ParseListText(names_->toPlainText().toStdString(), ListFormat::PlainText);
    int added = 0;
    int already = 0;
    int refused = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string domain(names.Domain(i));
        if (!IsRegistrableName(domain)) {
            ++refused;
            continue;
        }
        WatchTarget target{.Domain = domain, .Window = window, .Budget = budget};
        switch (store_->Add(target, WallClockMs())) {
        case WatchAddStatus::Added:
            ++added;
            break;
        case WatchAddStatus::AlreadyWatched:
            ++already;
            break;
        case WatchAddStatus::Failed:
            result_->setText(tr("添加失败：%1").arg(QString::fromStdString(store_->Error())));
            Refresh();
            return;
        }
    }
    result_->setText(
        tr("已添加 %1 个，已在列表中 %2 个，不是域名 %3 个").arg(added).arg(already).arg(refused));
    if (added > 0) {
        names_->clear();
        retryStart_ = true;
    }
    Refresh();
}

std::vector<std::string> WatchPage::SelectedNames() const {
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    std::vector<std::string> names;
    for (const int row : rows) {
        names.push_back(model_->Row(row).Domain);
    }
    return names;
}

void WatchPage::RemoveSelected() {
    if (!store_ || mode_ == Mode::Service) {
        return;
    }
    const std::vector<std::string> names = SelectedNames();
    for (const std::string& domain : names) {
        store_->Remove(domain, WallClockMs());
    }
    result_->setText(tr("已移除 %1 个").arg(names.size()));
    Refresh();
}

void WatchPage::EditSelected() {
    std::optional<DropWindow> window;
    std::string budget;
    if (!store_ || mode_ == Mode::Service || !TypedPlan(window, budget)) {
        return;
    }
    int edited = 0;
    for (const std::string& domain : SelectedNames()) {
        edited += store_->SetWindowAndBudget(domain, window, budget) ? 1 : 0;
    }
    result_->setText(tr("已修改 %1 个的删除窗口和预算").arg(edited));
    retryStart_ = true;
    Refresh();
}

} // namespace regsniper
