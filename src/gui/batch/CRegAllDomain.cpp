#include "gui/batch/CRegAllDomain.h"

#include "app/CMainApp.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/BatchEngine.h"
#include "core/batch/DeletedList.h"
#include "core/batch/DomainFilter.h"
#include "core/batch/ImportBox.h"
#include "core/batch/PendingCommands.h"
#include "core/lookup/DomainsCheck.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/batch/AllDomainsModel.h"
#include "gui/batch/ClxEdit.h"
#include "gui/batch/PendingDomainsModel.h"
#include "gui/batch/ZoneListsPanel.h"
#include "gui/shell/EngineEventRelay.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/WidgetTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace regsniper {

namespace {

constexpr const char* kImportPrompt = QT_TRANSLATE_NOOP(
    "regsniper::CRegAllDomain", "输入域名：\n1、拖入Varnolt软件导出结果\n"
                                "文件“.xml”地址\n2、复制粘贴域名列表\n3、拖入txt文件");

// The lists' items: the filter and the download take the Chinese text, whatever the list shows.
constexpr const char* kConditions[] = {QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "全部"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "收录大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "反链大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "权重大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "PR大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "有备案"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "可注册")};
constexpr const char* kDays[] = {QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "今天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "明天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "后天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "昨天")};

// A suffix box's caption as shown: the suffixes themselves read the same in every language.
QString SuffixCaption(std::string_view caption) {
    if (caption == "其它") {
        return CRegAllDomain::tr("其它");
    }
    if (caption == "全部") {
        return CRegAllDomain::tr("全部");
    }
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The five titles: white on blue, "宋体" 15 px, centred both ways.
QLabel* Title(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(SongTiFont(15));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white; background-color: rgb(79, 149, 218);");
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// A short number edit: as wide as `digits` digits and its frame.
QLineEdit* NumberEdit(QWidget* parent, const char* name, int digits) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) +
                        16);
    return edit;
}

template <size_t N>
QComboBox* DropDownList(QWidget* parent, const char* name, const char* const (&items)[N]) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (const char* item : items) {
        list->addItem(CRegAllDomain::tr(item));
    }
    list->setCurrentIndex(0);
    return list;
}

QTableView* ListView(QWidget* parent, const char* name, QAbstractItemModel* model,
                     std::span<const ListColumn> columns) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    SetUpListView(*view, columns);
    return view;
}

// The rows a context menu acts on: every selected row, in order, or the row under the selection
// mark when it is not among them.
std::vector<int> MenuRows(const QTableView& view) {
    const QModelIndex mark = view.currentIndex();
    if (!mark.isValid()) {
        return {};
    }
    std::vector<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (std::find(rows.begin(), rows.end(), mark.row()) == rows.end()) {
        rows = {mark.row()};
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

CRegAllDomain::CRegAllDomain(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("CRegAllDomain");
    CreateLists();
    CreateCheckRow();
    CreateMenus();
    LayOut();
    ShowFilterSettings();
    ShowDownloadControls();
    events_ = new EngineEventRelay(state_.Events, this);
    connect(events_, &EngineEventRelay::Received, this, &CRegAllDomain::OnEngineEvent);
    ShowRunState();
}

CRegAllDomain::~CRegAllDomain() {
    CancelCheck();
    // Only the ports this page set: a newer page may have taken them over.
    if (state_.AllDomainsView.Get() == allViewPort_) {
        state_.AllDomainsView.Clear();
    }
    if (state_.PendingView.Get() == pendingViewPort_) {
        state_.PendingView.Clear();
    }
}

void CRegAllDomain::CreateLists() {
    allModel_ = new AllDomainsModel(state_, this);
    pendingModel_ = new PendingDomainsModel(state_, this);
    // The counts of the verdicts above the list, live; the domain and state columns share the
    // list's width, so that "次数" and "状态" show without scrolling at any size.
    summary_ = new QLabel(this);
    summary_->setObjectName("PendingSummary");
    summary_->setWordWrap(true);
    progressLine_ = new QLabel(this);
    progressLine_->setObjectName("BatchProgress");
    progressLine_->setWordWrap(true);
    pendingView_ = ListView(this, "PendingView", pendingModel_, PendingDomainsModel::Columns());
    QHeaderView* pendingHeader = pendingView_->horizontalHeader();
    pendingHeader->setSectionResizeMode(PendingDomainsModel::kDomain, QHeaderView::Stretch);
    pendingHeader->setSectionResizeMode(PendingDomainsModel::kStatus, QHeaderView::Stretch);
    pendingView_->setColumnWidth(PendingDomainsModel::kId, 30);
    pendingView_->setColumnWidth(PendingDomainsModel::kAttempts, 40);
    pendingView_->setTextElideMode(Qt::ElideRight);
    connect(pendingModel_, &PendingDomainsModel::CountsChanged, this, &CRegAllDomain::ShowSummary);
    connect(pendingView_, &QTableView::doubleClicked, this, &CRegAllDomain::ShowPendingDetail);
    allView_ = ListView(this, "AllDomainsView", allModel_, AllDomainsModel::Columns());
    connect(allView_, &QWidget::customContextMenuRequested, this, &CRegAllDomain::OnAllDomainsMenu);
    connect(pendingView_, &QWidget::customContextMenuRequested, this,
            &CRegAllDomain::OnPendingMenu);

    // Threads reach the views through these ports; each call is carried out on this thread.
    allViewPort_ =
        MakeRefreshTarget<AllDomainsModel>(allModel_, [](AllDomainsModel& m) { m.Refresh(); });
    pendingViewPort_ = MakeCellTarget<PendingDomainsModel>(
        pendingModel_, [](PendingDomainsModel& m, int row, int column, const QString&) {
            m.CellWritten(row, column); // the text is in the domain's record by now
        });
    state_.AllDomainsView.Set(allViewPort_);
    state_.PendingView.Set(pendingViewPort_);
    allModel_->Refresh();
    pendingModel_->Refresh();

    startButton_ = Button(this, tr("开始注册"), "StartButton");
    connect(startButton_, &QPushButton::clicked, this, &CRegAllDomain::StartBatch);
    pauseButton_ = Button(this, tr("暂停"), "PauseButton");
    connect(pauseButton_, &QPushButton::clicked, this, &CRegAllDomain::PauseOrResume);
    stopButton_ = Button(this, tr("停止"), "StopButton");
    connect(stopButton_, &QPushButton::clicked, this, &CRegAllDomain::StopBatch);
}

// The suffix boxes in two columns of four rows; beside them the condition with its threshold,
// the length range and "筛选".
QGroupBox* CRegAllDomain::CreateFilterGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName("FilterGroup");
    auto* boxes = new QGridLayout;
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        const std::string_view name = kSuffixBoxes[i].Caption;
        auto* box = new QCheckBox(SuffixCaption(name), group);
        box->setObjectName("Suffix_" + QString::fromUtf8(name.data(), std::ssize(name)));
        connect(box, &QCheckBox::clicked, this, [this, i] { SuffixClicked(static_cast<int>(i)); });
        boxes->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
        suffixBoxes_[i] = box;
    }
    conditionList_ = DropDownList(group, "ConditionList", kConditions);
    thresholdEdit_ = NumberEdit(group, "ThresholdEdit", 6);
    thresholdEdit_->setText("0");
    auto* condition = new QHBoxLayout;
    condition->addWidget(conditionList_, 1);
    condition->addWidget(thresholdEdit_);

    minLengthEdit_ = NumberEdit(group, "MinLengthEdit", 3);
    minLengthEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), minLengthEdit_));
    maxLengthEdit_ = NumberEdit(group, "MaxLengthEdit", 3);
    auto* lengths = new QHBoxLayout;
    lengths->addWidget(new QLabel(tr("长度"), group));
    lengths->addWidget(minLengthEdit_);
    lengths->addWidget(new QLabel(tr("位  到"), group));
    lengths->addWidget(maxLengthEdit_);
    lengths->addWidget(new QLabel(tr("位 "), group));
    lengths->addStretch();

    auto* filterButton = Button(group, tr("筛选"), "FilterButton");
    connect(filterButton, &QPushButton::clicked, this, &CRegAllDomain::FilterClicked);
    auto* settings = new QVBoxLayout;
    settings->addLayout(condition);
    settings->addLayout(lengths);
    settings->addStretch();
    settings->addWidget(filterButton);

    // The boxes keep their rows at the top when the group grows taller with the window.
    boxes->setAlignment(Qt::AlignTop);
    auto* columns = new QHBoxLayout;
    columns->addLayout(boxes);
    columns->addSpacing(8);
    columns->addLayout(settings);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(Title(group, tr("重要信息筛选"), "FilterTitle"));
    layout->addLayout(columns, 1);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return group;
}

// The import box over "导入" (a progress bar while an import runs); beside them the daily-list
// download, shown when a list server is set.
QGroupBox* CRegAllDomain::CreateImportGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName("ImportGroup");
    importBox_ = new ClxEdit(group);
    importBox_->setFont(SongTiFont(9));
    importBox_->setStyleSheet("color: rgb(102, 102, 102);");
    importBox_->ShowPrompt(tr(kImportPrompt));
    importButton_ = Button(group, tr("导入"), "ImportButton");
    connect(importButton_, &QPushButton::clicked, this, &CRegAllDomain::ImportClicked);
    importProgress_ = new QProgressBar(group);
    importProgress_->setObjectName("ImportProgress");
    importProgress_->setRange(0, 0); // a file's lines are not known until it is read
    importProgress_->setFormat(tr("正在导入…"));
    importProgress_->setTextVisible(true);
    importProgress_->hide();
    auto* import = new QVBoxLayout;
    import->addWidget(Title(group, tr("选择文件或者复制导入"), "ImportTitle"));
    import->addWidget(importBox_, 1);
    import->addWidget(importButton_);
    import->addWidget(importProgress_);

    downloadColumn_ = new QWidget(group);
    dayList_ = DropDownList(downloadColumn_, "DayList", kDays);
    fetchButton_ = Button(downloadColumn_, tr("获取"), "FetchButton");
    connect(fetchButton_, &QPushButton::clicked, this, &CRegAllDomain::FetchClicked);
    auto* download = new QVBoxLayout(downloadColumn_);
    download->setContentsMargins(0, 0, 0, 0);
    download->addWidget(Title(downloadColumn_, tr("自动导入     "), "DayTitle"));
    download->addWidget(dayList_);
    download->addStretch();
    download->addWidget(fetchButton_);
    zoneLists_ = new ZoneListsPanel(state_, downloadColumn_);
    download->addWidget(zoneLists_);

    auto* layout = new QHBoxLayout(group);
    layout->addLayout(import, 2);
    layout->addWidget(downloadColumn_, 1);
    return group;
}

// Under the all-domains view: the check button, its progress and its cancel.
void CRegAllDomain::CreateCheckRow() {
    checkButton_ = Button(this, tr("检查注册状态"), "CheckButton");
    connect(checkButton_, &QPushButton::clicked, this, &CRegAllDomain::CheckRegistrations);
    checkProgress_ = new QProgressBar(this);
    checkProgress_->setObjectName("CheckProgress");
    checkProgress_->setTextVisible(true);
    checkProgress_->hide();
    cancelCheckButton_ = Button(this, tr("取消检查"), "CancelCheckButton");
    connect(cancelCheckButton_, &QPushButton::clicked, this, &CRegAllDomain::CancelCheck);
    cancelCheckButton_->hide();
}

// The pending list on the left with its run controls; on the right the filter and import groups
// over the all-domains list. The lists take what the window gives beyond the groups.
void CRegAllDomain::LayOut() {
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(startButton_);
    runButtons->addWidget(pauseButton_);
    runButtons->addWidget(stopButton_);
    auto* left = new QVBoxLayout;
    left->addWidget(Title(this, tr("        批量待注册域名列表       "), "PendingTitle"));
    left->addWidget(summary_);
    left->addWidget(progressLine_);
    left->addWidget(pendingView_, 1);
    left->addLayout(runButtons);

    auto* groups = new QHBoxLayout;
    groups->addWidget(CreateFilterGroup());
    groups->addWidget(CreateImportGroup(), 1);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(checkButton_);
    checkRow->addWidget(checkProgress_, 1);
    checkRow->addWidget(cancelCheckButton_);
    checkRow->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(groups, 1);
    right->addWidget(Title(this, tr("        所有域名信息列表       "), "AllDomainsTitle"), 0,
                     Qt::AlignHCenter);
    right->addWidget(allView_, 3);
    right->addLayout(checkRow);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(left, 2);
    page->addLayout(right, 5);
}

QMenu* CRegAllDomain::MakeMenu(const char* title, const char* name,
                               std::initializer_list<MenuItem> items) {
    auto* menu = new QMenu(tr(title), this);
    menu->setObjectName(name);
    for (const auto& [text, action] : items) {
        connect(menu->addAction(tr(text)), &QAction::triggered, this, action);
    }
    return menu;
}

void CRegAllDomain::CreateMenus() {
    allMenu_ = MakeMenu(QT_TR_NOOP("添加注册"), "AddRegisterMenu",
                        {{QT_TR_NOOP("添至注册列表>>"), &CRegAllDomain::AddToPending},
                         {QT_TR_NOOP("全部添加"), &CRegAllDomain::AddAllToPending},
                         {QT_TR_NOOP("删除选择域名<<"), &CRegAllDomain::DeleteSelectedDomain},
                         {QT_TR_NOOP("清空域名列表<<"), &CRegAllDomain::ClearAllDomains},
                         {QT_TR_NOOP("检查注册状态"), &CRegAllDomain::CheckRegistrations}});
    pendingMenu_ =
        MakeMenu(QT_TR_NOOP("域名批量查询"), "BatchQueryMenu",
                 {{QT_TR_NOOP("删除当前域名"), &CRegAllDomain::DeletePendingDomain},
                  {QT_TR_NOOP("清空域名列表"), &CRegAllDomain::ClearPendingDomains},
                  {QT_TR_NOOP("开始批量注册"), &CRegAllDomain::StartBatch},
                  {QT_TR_NOOP("暂停批量查询"), &CRegAllDomain::PauseBatch},
                  {QT_TR_NOOP("停止批量查询"), &CRegAllDomain::StopBatch},
                  {QT_TR_NOOP("注册接口设置"), &CRegAllDomain::InterfaceSettingsRequested}});
}

// The download controls show when a list server is set or the lists come from the zones (the
// page is made again when the settings change).
void CRegAllDomain::ShowDownloadControls() {
    zoneLists_->FollowSettings();
    downloadColumn_->setVisible(!state_.Settings.Get("deleted_list_server").empty() ||
                                state_.Settings.Get("deleted_list_source") == "zones");
}

void CRegAllDomain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowFilterSettings();
    ShowDownloadControls();
}

void CRegAllDomain::ShowFilterSettings() {
    minLengthEdit_->setText(QString::number(state_.MinLength.load()));
    maxLengthEdit_->setText(QString::number(state_.MaxLength.load()));
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        suffixBoxes_[i]->setChecked((state_.*kSuffixBoxes[i].Flag).load() != 0);
    }
}

void CRegAllDomain::SuffixClicked(int box) {
    TickSuffixBox(state_, static_cast<size_t>(box), suffixBoxes_[box]->isChecked());
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        suffixBoxes_[i]->setChecked((state_.*kSuffixBoxes[i].Flag).load() != 0);
    }
}

void CRegAllDomain::RefreshAllDomainsView() {
    allModel_->Refresh();
}

void CRegAllDomain::RefreshPendingView() {
    pendingModel_->Refresh();
}

void CRegAllDomain::FilterClicked() {
    const int condition = std::max(0, conditionList_->currentIndex());
    FilterCommand(state_, minLengthEdit_->text().toStdString(),
                  maxLengthEdit_->text().toStdString(), kConditions[condition],
                  thresholdEdit_->text().toStdString());
    RefreshAllDomainsView();
}

void CRegAllDomain::SetImporting(bool importing) {
    importing_ = importing;
    importButton_->setVisible(!importing);
    importProgress_->setVisible(importing);
}

// A list of millions of lines takes a while to read: it is read on a thread of its own while
// the page stays usable, and shows up when it is ready.
void CRegAllDomain::ImportClicked() {
    if (importing_) {
        return;
    }
    SetImporting(true);
    const QPointer<CRegAllDomain> page(this);
    // The prompt in any language is the prompt the import knows.
    std::string text =
        importBox_->HoldsPrompt() ? std::string(kImportPromptFirstLine) : importBox_->BoxText();
    const bool started = Threads().Start([page, text = std::move(text), &state = state_] {
        const ImportCommandResult result = ImportCommand(state, text);
        PostToWidget<CRegAllDomain>(page, [result](CRegAllDomain& self) {
            if (result == ImportCommandResult::PromptText) {
                self.importBox_->clear();
            }
            self.SetImporting(false);
            self.RefreshAllDomainsView();
            emit self.ImportFinished();
        });
    });
    if (!started) {
        SetImporting(false);
    }
}

// A list of a thousand names at one query a second per server takes minutes: the check runs on
// a thread of its own, each answer lands in its row as it comes, and the page stays usable.
void CRegAllDomain::CheckRegistrations() {
    if (Checking()) {
        return;
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancelCheck_ = cancel;
    checkButton_->setEnabled(false);
    checkProgress_->setRange(0, 0);
    checkProgress_->setValue(0);
    checkProgress_->show();
    cancelCheckButton_->show();
    const QPointer<CRegAllDomain> page(this);
    const bool started = Threads().Start([page, cancel, &state = state_] {
        const ListCheckHooks hooks = DefaultListCheckHooks(state, ConfiguredLookupSource(state));
        CheckFilteredDomains(state, ConfiguredListCheckOptions(state), hooks, *cancel,
                             [page](size_t done, size_t total, int row) {
                                 PostToWidget<CRegAllDomain>(
                                     page, [done, total, row](CRegAllDomain& self) {
                                         self.SetCheckProgress(done, total, row);
                                     });
                             });
        PostToWidget<CRegAllDomain>(page, [cancel](CRegAllDomain& self) {
            if (self.cancelCheck_ == cancel) {
                self.EndCheck();
            }
        });
    });
    if (!started) {
        EndCheck();
    }
}

void CRegAllDomain::SetCheckProgress(size_t done, size_t total, int row) {
    checkProgress_->setRange(0, static_cast<int>(total));
    checkProgress_->setValue(static_cast<int>(done));
    checkProgress_->setFormat(QStringLiteral("%v/%m"));
    allModel_->RefreshRow(row);
}

void CRegAllDomain::CancelCheck() {
    if (cancelCheck_) {
        *cancelCheck_ = true;
        Threads().WakeAll();
    }
}

void CRegAllDomain::EndCheck() {
    cancelCheck_.reset();
    checkButton_->setEnabled(true);
    checkProgress_->hide();
    cancelCheckButton_->hide();
    emit CheckFinished();
}

void CRegAllDomain::OnAllDomainsMenu() {
    allMenuRows_ = MenuRows(*allView_);
    if (!allMenuRows_.empty()) {
        allMenu_->popup(QCursor::pos());
    }
}

void CRegAllDomain::OnPendingMenu() {
    pendingMenuRows_ = MenuRows(*pendingView_);
    if (!pendingMenuRows_.empty()) {
        pendingMenu_->popup(QCursor::pos());
    }
}

// The positions in AllDomains of the shown rows `rows`; rows the filter no longer shows are left
// out. The caller holds DomainsLock.
static std::vector<size_t> Positions(const AppState& state, const std::vector<int>& rows) {
    std::vector<size_t> positions;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(state.FilteredIndex.size())) {
            continue;
        }
        const int32_t position = state.FilteredIndex[row];
        if (position >= 0 && static_cast<size_t>(position) < state.AllDomains.size()) {
            positions.push_back(static_cast<size_t>(position));
        }
    }
    return positions;
}

void CRegAllDomain::AddToPending() {
    std::vector<DomainInfo> records;
    {
        std::lock_guard lock(state_.DomainsLock);
        for (size_t position : Positions(state_, allMenuRows_)) {
            records.push_back(state_.AllDomains.At(position));
        }
    }
    AddRecords(records);
}

void CRegAllDomain::AddAllToPending() {
    std::vector<DomainInfo> records;
    {
        std::lock_guard lock(state_.DomainsLock);
        records.reserve(state_.FilteredIndex.size());
        for (int32_t position : state_.FilteredIndex) {
            if (position >= 0 && static_cast<size_t>(position) < state_.AllDomains.size()) {
                records.push_back(state_.AllDomains.At(static_cast<size_t>(position)));
            }
        }
    }
    AddRecords(records);
}

// One domain is added as it always was, with its own message when it is refused; of several,
// those already pending (or not registrable) are left out and counted in one message.
void CRegAllDomain::AddRecords(const std::vector<DomainInfo>& records) {
    if (records.size() == 1) {
        if (AddPendingDomain(state_, records.front())) {
            RefreshPendingView();
        }
        return;
    }
    const PendingAddCounts counts = AddPendingDomains(state_, records);
    if (counts.Added != 0) {
        RefreshPendingView();
    }
    if (counts.Skipped != 0) {
        ShowMessage(tr("已添加 %1 个域名，%2 个已在注册列表中或不是可注册的域名")
                        .arg(counts.Added)
                        .arg(counts.Skipped)
                        .toStdString());
    }
}

void CRegAllDomain::DeleteSelectedDomain() {
    {
        std::lock_guard lock(state_.DomainsLock);
        std::vector<size_t> positions = Positions(state_, allMenuRows_);
        if (positions.empty()) {
            return;
        }
        // From the back, so that each position still names its record.
        std::sort(positions.rbegin(), positions.rend());
        for (size_t position : positions) {
            state_.AllDomains.erase(position);
        }
    }
    // The filter as the controls show it now, unapplied length edits included.
    FilterClicked();
    RefreshAllDomainsView();
}

void CRegAllDomain::ClearAllDomains() {
    regsniper::ClearAllDomains(state_);
    RefreshAllDomainsView();
}

void CRegAllDomain::DeletePendingDomain() {
    bool removed = false;
    for (auto row = pendingMenuRows_.rbegin(); row != pendingMenuRows_.rend(); ++row) {
        removed = state_.PendingDomains.RemoveAt(static_cast<size_t>(*row)) || removed;
    }
    if (removed) {
        RefreshPendingView();
    }
}

void CRegAllDomain::ShowSummary() {
    summary_->setText(pendingModel_->SummaryText());
}

// The whole state of a domain: its last result line with the registrar's reply.
void CRegAllDomain::ShowPendingDetail(const QModelIndex& index) {
    const QModelIndex status = index.siblingAtColumn(PendingDomainsModel::kStatus);
    const QString text = status.data(Qt::ToolTipRole).toString();
    if (text.isEmpty()) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, window()->windowTitle(),
                    index.siblingAtColumn(PendingDomainsModel::kDomain).data().toString(),
                    QMessageBox::Ok, this);
    box.setObjectName("PendingDetail");
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(text);
    box.exec();
}

void CRegAllDomain::ClearPendingDomains() {
    state_.PendingDomains.Clear();
    RefreshPendingView();
}

// Start also ends a pause: the run goes on launching where it stopped.
void CRegAllDomain::StartBatch() {
    ResumeBatch(state_);
    regsniper::StartBatch(state_);
    ShowRunState();
}

void CRegAllDomain::StopBatch() {
    regsniper::StopBatch(state_);
    ShowRunState();
}

void CRegAllDomain::PauseBatch() {
    regsniper::PauseBatch(state_);
    ShowRunState();
}

void CRegAllDomain::PauseOrResume() {
    if (state_.BatchPaused == 1) {
        ResumeBatch(state_);
    } else {
        regsniper::PauseBatch(state_);
    }
    ShowRunState();
}

void CRegAllDomain::OnEngineEvent(const EngineEvent& event) {
    if (progress_.Take(event)) {
        ShowRunState();
    }
}

// The pause button reads "继续" while a running batch is paused and is greyed while none runs;
// the progress line shows where a running batch stands.
void CRegAllDomain::ShowRunState() {
    const bool running = state_.BatchRunning == 1;
    const bool paused = running && state_.BatchPaused == 1;
    pauseButton_->setEnabled(running);
    pauseButton_->setText(paused ? tr("继续") : tr("暂停"));
    const std::optional<BatchProgress::Place>& place = progress_.Current();
    progressLine_->setVisible(place.has_value());
    if (place) {
        progressLine_->setText(tr("第 %1/%2 轮 · 第 %3/%4 个域名")
                                   .arg(place->Pass)
                                   .arg(place->Passes)
                                   .arg(place->Row)
                                   .arg(place->Rows));
    }
}

// "今天" no longer holds the window for a second after the start: the download runs on its
// own thread and the list shows up when it is in.
void CRegAllDomain::FetchClicked() {
    FetchDeletedList(state_, kDays[std::max(0, dayList_->currentIndex())]);
}

} // namespace regsniper
