#include "gui/batch/CRegAllDomain.h"

#include "core/app/CMainApp.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/BatchEngine.h"
#include "core/batch/DeletedList.h"
#include "core/batch/DomainFilter.h"
#include "core/batch/ImportBox.h"
#include "core/batch/PendingCommands.h"
#include "core/lookup/DomainsCheck.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/batch/AllDomainsModel.h"
#include "gui/batch/ClxEdit.h"
#include "gui/batch/PendingDomainsModel.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/WidgetTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include <algorithm>
#include <mutex>

namespace regsniper {

namespace {

constexpr const char* kImportPrompt =
    "输入域名：\r\n1、拖入Varnolt软件导出结果\r\n文件“.xml”地址\r\n"
    "2、复制粘贴域名列表\r\n3、拖入txt文件";

// Where the suffix boxes stand, in the order of kSuffixBoxes: two columns, four rows. Each box
// reaches to the next column (the template's widths cut the captions short in our fonts).
const std::array<QRect, kSuffixBoxCount> kSuffixBoxRects{
    DuRect(173, 37, 42, 13), DuRect(217, 37, 40, 13), DuRect(173, 53, 42, 13),
    DuRect(217, 53, 40, 13), DuRect(173, 69, 42, 13), DuRect(217, 69, 40, 13),
    DuRect(173, 85, 42, 13), DuRect(217, 85, 40, 13),
};

constexpr const char* kConditions[] = {"全部",   "收录大于", "反链大于", "权重大于",
                                       "PR大于", "有备案",   "可注册"};
constexpr const char* kDays[] = {"今天", "明天", "后天", "昨天"};

// The right edge of the template (the download controls); narrower pages fit the right column.
constexpr int kTemplateRight = 617;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* Label(QWidget* parent, const char* text, QRect rect) {
    auto* label = new QLabel(U(text), parent);
    label->setGeometry(rect);
    return label;
}

// The five titles: white on blue, "宋体" 15 px, centred both ways.
QLabel* Title(QWidget* parent, const char* text, QRect rect, const char* name) {
    QLabel* label = Label(parent, text, rect);
    label->setObjectName(name);
    label->setFont(SongTiFont(15));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white; background-color: rgb(79, 149, 218);");
    return label;
}

QWidget* Frame(QWidget* parent, QRect rect) {
    auto* frame = new QGroupBox(parent);
    frame->setGeometry(rect);
    return frame;
}

QPushButton* Button(QWidget* parent, const char* text, QRect rect, const char* name) {
    auto* button = new QPushButton(U(text), parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    return button;
}

QLineEdit* Edit(QWidget* parent, QRect rect, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    return edit;
}

QComboBox* DropDownList(QWidget* parent, QRect rect, const char* name,
                        std::initializer_list<const char*> items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(rect.x(), rect.y(), rect.width(), DuY(14));
    for (const char* item : items) {
        list->addItem(U(item));
    }
    list->setCurrentIndex(0);
    return list;
}

QTableView* ListView(QWidget* parent, QRect rect, const char* name, QAbstractItemModel* model,
                     std::span<const ListColumn> columns) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setGeometry(rect);
    view->setModel(model);
    SetUpListView(*view, columns);
    return view;
}

} // namespace

CRegAllDomain::CRegAllDomain(QWidget* parent) : QWidget(parent), state_(App().State) {
    setObjectName("CRegAllDomain");
    resize(DuSize(626, 322));
    CreateLists();
    CreateFilterGroup();
    CreateImportGroup();
    CreateCheckRow();
    CreateMenus();
    ShowFilterSettings();
    LayOutRightColumn();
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
    Title(this, "        批量待注册域名列表       ", DuRect(15, 14, 131, 11), "PendingTitle");
    // The counts of the verdicts above the list, live; the list reaches to the all-domains
    // view, and its domain column gives way so that "次数" and "状态" show without scrolling.
    summary_ = new QLabel(this);
    summary_->setObjectName("PendingSummary");
    summary_->setGeometry(DuRect(14, 26, 134, 11));
    pendingView_ = ListView(this, DuRect(14, 38, 134, 223), "PendingView", pendingModel_,
                            PendingDomainsModel::Columns());
    QHeaderView* pendingHeader = pendingView_->horizontalHeader();
    pendingHeader->setSectionResizeMode(PendingDomainsModel::kDomain, QHeaderView::Stretch);
    pendingView_->setColumnWidth(PendingDomainsModel::kId, 30);
    pendingView_->setColumnWidth(PendingDomainsModel::kAttempts, 40);
    pendingView_->setColumnWidth(PendingDomainsModel::kStatus, 60);
    pendingView_->setTextElideMode(Qt::ElideRight);
    summary_->setWordWrap(true);
    connect(pendingModel_, &PendingDomainsModel::CountsChanged, this, &CRegAllDomain::ShowSummary);
    connect(pendingView_, &QTableView::doubleClicked, this, &CRegAllDomain::ShowPendingDetail);
    Title(this, "        所有域名信息列表       ", DuRect(310, 117, 131, 11), "AllDomainsTitle");
    allView_ = ListView(this, DuRect(150, 130, 465, 155), "AllDomainsView", allModel_,
                        AllDomainsModel::Columns());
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

    // Wider than the template's 42 units, so that "开始注册" fits in our fonts.
    connect(Button(this, "开始注册", DuRect(14, 270, 54, 19), "StartButton"), &QPushButton::clicked,
            this, &CRegAllDomain::StartBatch);
    connect(Button(this, "停止", DuRect(82, 271, 42, 19), "StopButton"), &QPushButton::clicked,
            this, &CRegAllDomain::StopBatch);
}

void CRegAllDomain::CreateFilterGroup() {
    Frame(this, DuRect(161, 14, 228, 101));
    Title(this, "重要信息筛选", DuRect(174, 23, 212, 11), "FilterTitle");
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        const std::string_view name = kSuffixBoxes[i].Caption;
        const QString caption = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        auto* box = new QCheckBox(caption, this);
        box->setObjectName("Suffix_" + caption);
        box->setGeometry(kSuffixBoxRects[i]);
        connect(box, &QCheckBox::clicked, this, [this, i] { SuffixClicked(static_cast<int>(i)); });
        suffixBoxes_[i] = box;
    }
    conditionList_ = DropDownList(this, DuRect(258, 37, 84, 72), "ConditionList",
                                  {kConditions[0], kConditions[1], kConditions[2], kConditions[3],
                                   kConditions[4], kConditions[5], kConditions[6]});
    thresholdEdit_ = Edit(this, DuRect(343, 36, 33, 15), "ThresholdEdit");
    thresholdEdit_->setText("0");
    Label(this, "长度", DuRect(261, 61, 21, 9));
    minLengthEdit_ = Edit(this, DuRect(293, 58, 22, 15), "MinLengthEdit");
    minLengthEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), minLengthEdit_));
    Label(this, "位  到", DuRect(321, 61, 21, 9));
    maxLengthEdit_ = Edit(this, DuRect(347, 59, 18, 13), "MaxLengthEdit");
    Label(this, "位 ", DuRect(367, 60, 9, 9));
    connect(Button(this, "筛选", DuRect(258, 90, 106, 17), "FilterButton"), &QPushButton::clicked,
            this, &CRegAllDomain::FilterClicked);
}

void CRegAllDomain::CreateImportGroup() {
    importFrame_ = Frame(this, DuRect(394, 14, 223, 101));
    Title(this, "选择文件或者复制导入", DuRect(401, 22, 106, 11), "ImportTitle");
    importBox_ = new ClxEdit(this);
    importBox_->setGeometry(DuRect(401, 36, 106, 49));
    importBox_->setFont(SongTiFont(9));
    importBox_->setStyleSheet("color: rgb(102, 102, 102);");
    importBox_->SetBoxText(kImportPrompt);
    importButton_ = Button(this, "导入", DuRect(402, 90, 106, 17), "ImportButton");
    connect(importButton_, &QPushButton::clicked, this, &CRegAllDomain::ImportClicked);
    importProgress_ = new QProgressBar(this);
    importProgress_->setObjectName("ImportProgress");
    importProgress_->setRange(0, 0); // a file's lines are not known until it is read
    importProgress_->setFormat(U("正在导入…"));
    importProgress_->setTextVisible(true);
    importProgress_->hide();

    dayLabel_ = Title(this, "自动导入     ", DuRect(539, 23, 67, 11), "DayTitle");
    dayList_ = DropDownList(this, DuRect(522, 39, 85, 53), "DayList",
                            {kDays[0], kDays[1], kDays[2], kDays[3]});
    fetchButton_ = Button(this, "获取", DuRect(523, 89, 83, 17), "FetchButton");
    connect(fetchButton_, &QPushButton::clicked, this, &CRegAllDomain::FetchClicked);
}

// Under the all-domains view: the check button, its progress and its cancel.
void CRegAllDomain::CreateCheckRow() {
    checkButton_ = Button(this, "检查注册状态", DuRect(150, 287, 70, 14), "CheckButton");
    connect(checkButton_, &QPushButton::clicked, this, &CRegAllDomain::CheckRegistrations);
    checkProgress_ = new QProgressBar(this);
    checkProgress_->setObjectName("CheckProgress");
    checkProgress_->setGeometry(DuRect(226, 287, 300, 14));
    checkProgress_->setTextVisible(true);
    checkProgress_->hide();
    cancelCheckButton_ = Button(this, "取消检查", DuRect(532, 287, 50, 14), "CancelCheckButton");
    connect(cancelCheckButton_, &QPushButton::clicked, this, &CRegAllDomain::CancelCheck);
    cancelCheckButton_->hide();
}

QMenu* CRegAllDomain::MakeMenu(const char* title, const char* name,
                               std::initializer_list<MenuItem> items) {
    auto* menu = new QMenu(U(title), this);
    menu->setObjectName(name);
    for (const auto& [text, action] : items) {
        connect(menu->addAction(U(text)), &QAction::triggered, this, action);
    }
    return menu;
}

void CRegAllDomain::CreateMenus() {
    allMenu_ = MakeMenu("添加注册", "AddRegisterMenu",
                        {{"添至注册列表>>", &CRegAllDomain::AddToPending},
                         {"删除选择域名<<", &CRegAllDomain::DeleteSelectedDomain},
                         {"清空域名列表<<", &CRegAllDomain::ClearAllDomains},
                         {"检查注册状态", &CRegAllDomain::CheckRegistrations}});
    pendingMenu_ = MakeMenu("域名批量查询", "BatchQueryMenu",
                            {{"删除当前域名", &CRegAllDomain::DeletePendingDomain},
                             {"清空域名列表", &CRegAllDomain::ClearPendingDomains},
                             {"开始批量注册", &CRegAllDomain::StartBatch},
                             {"暂停批量查询", &CRegAllDomain::PauseBatch},
                             {"停止批量查询", &CRegAllDomain::StopBatch},
                             {"注册接口设置", &CRegAllDomain::InterfaceSettingsRequested}});
}

// The template is wider than the main window's page area: what would reach past the page's
// right edge is fitted inside it, and the download controls, when a list server is set, share
// the import group with the import box.
void CRegAllDomain::LayOutRightColumn() {
    const bool download = !state_.Settings.Get("deleted_list_server").empty();
    dayLabel_->setVisible(download);
    dayList_->setVisible(download);
    fetchButton_->setVisible(download);

    const int right = width() - 4;
    const auto fit = [right](QWidget* widget, QRect rect) {
        rect.setRight(std::min(rect.right(), right));
        widget->setGeometry(rect);
    };
    fit(allView_, DuRect(150, 130, 465, 155));
    fit(importFrame_, DuRect(394, 14, 223, 101));
    const bool squeeze = download && width() < DuX(kTemplateRight);
    const int importWidth = squeeze ? 56 : 106;
    importBox_->setGeometry(DuRect(401, 36, importWidth, 49));
    importButton_->setGeometry(DuRect(402, 90, importWidth, 17));
    importProgress_->setGeometry(importButton_->geometry());
    if (squeeze) {
        dayLabel_->setGeometry(DuRect(462, 23, 66, 11));
        dayList_->setGeometry(DuRect(462, 39, 66, 14));
        fetchButton_->setGeometry(DuRect(462, 89, 66, 17));
    } else {
        dayLabel_->setGeometry(DuRect(539, 23, 67, 11));
        dayList_->setGeometry(DuRect(522, 39, 85, 14));
        fetchButton_->setGeometry(DuRect(523, 89, 83, 17));
    }
}

void CRegAllDomain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutRightColumn();
}

void CRegAllDomain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowFilterSettings();
    LayOutRightColumn();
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
    FilterCommand(state_, minLengthEdit_->text().toStdString(),
                  maxLengthEdit_->text().toStdString(), conditionList_->currentText().toStdString(),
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
    const bool started = Threads().Start([page, text = importBox_->BoxText(), &state = state_] {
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
    checkProgress_->setFormat(U("%v/%m"));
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
    const QModelIndex mark = allView_->currentIndex();
    allMenuRow_ = mark.isValid() ? mark.row() : -1;
    if (allMenuRow_ >= 0) {
        allMenu_->popup(QCursor::pos());
    }
}

void CRegAllDomain::OnPendingMenu() {
    const QModelIndex mark = pendingView_->currentIndex();
    pendingMenuRow_ = mark.isValid() ? mark.row() : -1;
    if (pendingMenuRow_ >= 0) {
        pendingMenu_->popup(QCursor::pos());
    }
}

void CRegAllDomain::AddToPending() {
    DomainInfo record;
    {
        std::lock_guard lock(state_.DomainsLock);
        if (allMenuRow_ < 0 || allMenuRow_ >= static_cast<int>(state_.FilteredIndex.size())) {
            return;
        }
        const int32_t position = state_.FilteredIndex[allMenuRow_];
        if (position < 0 || static_cast<size_t>(position) >= state_.AllDomains.size()) {
            return;
        }
        record = state_.AllDomains.At(position);
    }
    if (AddPendingDomain(state_, record)) {
        RefreshPendingView();
    }
}

void CRegAllDomain::DeleteSelectedDomain() {
    {
        std::lock_guard lock(state_.DomainsLock);
        if (allMenuRow_ < 0 || allMenuRow_ >= static_cast<int>(state_.FilteredIndex.size())) {
            return;
        }
        const int32_t position = state_.FilteredIndex[allMenuRow_];
        if (position < 0 || static_cast<size_t>(position) >= state_.AllDomains.size()) {
            return;
        }
        state_.AllDomains.erase(position);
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
    if (pendingMenuRow_ >= 0 && state_.PendingDomains.RemoveAt(pendingMenuRow_)) {
        RefreshPendingView();
    }
}

// The summary takes a second line where its words need one (English); the list gives way below.
void CRegAllDomain::ShowSummary() {
    summary_->setText(pendingModel_->SummaryText());
    const QRect line = DuRect(14, 26, 134, 11);
    const int height = std::max(line.height(), summary_->heightForWidth(line.width()));
    summary_->setGeometry(line.x(), line.y(), line.width(), height);
    const QRect list = DuRect(14, 38, 134, 223);
    pendingView_->setGeometry(list.adjusted(0, height - line.height(), 0, 0));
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
}

void CRegAllDomain::StopBatch() {
    regsniper::StopBatch(state_);
}

void CRegAllDomain::PauseBatch() {
    regsniper::PauseBatch(state_);
}

// "今天" no longer holds the window for a second after the start: the download runs on its
// own thread and the list shows up when it is in.
void CRegAllDomain::FetchClicked() {
    FetchDeletedList(state_, dayList_->currentText().toStdString());
}

} // namespace regsniper
