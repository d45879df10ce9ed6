#include "gui/batch/CRegAllDomain.h"

#include "gui/batch/BatchFilterGroup.h"
#include "gui/batch/BatchImportGroup.h"
#include "gui/batch/BatchLists.h"
#include "gui/batch/BatchPageWidgets.h"
#include "gui/batch/BatchRunControls.h"
#include "gui/batch/ListCheckRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace regsniper {

CRegAllDomain::CRegAllDomain(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), lists_(new BatchLists(state, this)),
      run_(new BatchRunControls(state, this)), check_(new ListCheckRow(state, this)) {
    setObjectName("CRegAllDomain");
    CreateMenus();
    LayOut();
    Connect();
    filter_->ShowSettings();
    import_->ShowDownloadControls();
}

CRegAllDomain::~CRegAllDomain() = default;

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
    BatchLists* lists = lists_;
    BatchRunControls* run = run_;
    QMenu* allMenu =
        MakeMenu(QT_TR_NOOP("添加注册"), "AddRegisterMenu",
                 {{QT_TR_NOOP("添至注册列表>>"), [lists] { lists->AddToPending(); }},
                  {QT_TR_NOOP("全部添加"), [lists] { lists->AddAllToPending(); }},
                  {QT_TR_NOOP("删除选择域名<<"), [lists] { lists->DeleteSelectedDomain(); }},
                  {QT_TR_NOOP("清空域名列表<<"), [lists] { lists->ClearAllDomains(); }},
                  {QT_TR_NOOP("检查注册状态"), [check = check_] { check->Check(); }}});
    QMenu* pendingMenu =
        MakeMenu(QT_TR_NOOP("域名批量查询"), "BatchQueryMenu",
                 {{QT_TR_NOOP("删除当前域名"), [lists] { lists->DeletePendingDomain(); }},
                  {QT_TR_NOOP("清空域名列表"), [lists] { lists->ClearPendingDomains(); }},
                  {QT_TR_NOOP("开始批量注册"), [run] { run->Start(); }},
                  {QT_TR_NOOP("暂停批量查询"), [run] { run->Pause(); }},
                  {QT_TR_NOOP("停止批量查询"), [run] { run->Stop(); }},
                  {QT_TR_NOOP("注册接口设置"), [this] { emit InterfaceSettingsRequested(); }}});
    lists_->SetMenus(allMenu, pendingMenu);
}

// The pending list on the left with its run controls; on the right the filter and import groups
// over the all-domains list. The lists take what the window gives beyond the groups.
void CRegAllDomain::LayOut() {
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(run_->StartButton());
    runButtons->addWidget(run_->PauseButton());
    runButtons->addWidget(run_->StopButton());
    auto* left = new QVBoxLayout;
    left->addWidget(PageTitle(this, tr("        批量待注册域名列表       "), "PendingTitle"));
    left->addWidget(lists_->Summary());
    left->addWidget(run_->ProgressLine());
    left->addWidget(lists_->PendingView(), 1);
    left->addLayout(runButtons);

    filter_ = new BatchFilterGroup(state_, this);
    import_ = new BatchImportGroup(state_, this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(filter_);
    groups->addWidget(import_, 1);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(check_->CheckButton());
    checkRow->addWidget(check_->Progress(), 1);
    checkRow->addWidget(check_->CancelButton());
    checkRow->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(groups, 1);
    right->addWidget(PageTitle(this, tr("        所有域名信息列表       "), "AllDomainsTitle"), 0,
                     Qt::AlignHCenter);
    right->addWidget(lists_->AllView(), 3);
    right->addLayout(checkRow);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(left, 2);
    page->addLayout(right, 5);
}

// What one part's work means to the others: a filter, an import, a deletion and a list check's
// answers show in the all-domains list.
void CRegAllDomain::Connect() {
    connect(filter_, &BatchFilterGroup::Filtered, this, &CRegAllDomain::RefreshAllDomainsView);
    connect(import_, &BatchImportGroup::Imported, this, [this] {
        RefreshAllDomainsView();
        emit ImportFinished();
    });
    // The filter as the controls show it now, unapplied length edits included.
    connect(lists_, &BatchLists::DomainsDeleted, filter_, &BatchFilterGroup::Apply);
    connect(check_, &ListCheckRow::RowChecked, lists_, &BatchLists::RefreshAllDomainsRow);
    connect(check_, &ListCheckRow::Finished, this, &CRegAllDomain::CheckFinished);
}

void CRegAllDomain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    filter_->ShowSettings();
    import_->ShowDownloadControls();
}

void CRegAllDomain::RefreshAllDomainsView() {
    lists_->RefreshAllDomainsView();
}

void CRegAllDomain::RefreshPendingView() {
    lists_->RefreshPendingView();
}

void CRegAllDomain::FilterClicked() {
    filter_->Apply();
}

void CRegAllDomain::StartBatch() {
    run_->Start();
}

bool CRegAllDomain::Checking() const {
    return check_->Checking();
}

bool CRegAllDomain::Importing() const {
    return import_->Importing();
}

} // namespace regsniper
