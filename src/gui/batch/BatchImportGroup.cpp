#include "gui/batch/BatchImportGroup.h"

#include "core/app/AppState.h"
#include "core/batch/DeletedList.h"
#include "core/batch/ImportBox.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/batch/BatchPageWidgets.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/batch/ClxEdit.h"
#include "gui/batch/ZoneListsPanel.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/WidgetTargets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace regsniper {

namespace {

constexpr const char* kImportPrompt = QT_TRANSLATE_NOOP(
    "regsniper::CRegAllDomain", "输入域名：\n1、拖入Varnolt软件导出结果\n"
                                "文件“.xml”地址\n2、复制粘贴域名列表\n3、拖入txt文件");

// The list's items: the download takes the Chinese text, whatever the list shows.
constexpr const char* kDays[] = {QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "今天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "明天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "后天"),
                                 QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "昨天")};

} // namespace

BatchImportGroup::BatchImportGroup(AppState& state, QWidget* parent)
    : QGroupBox(parent), state_(state) {
    setObjectName("ImportGroup");
    importBox_ = new ClxEdit(this);
    importBox_->setFont(SongTiFont(9));
    importBox_->setStyleSheet("color: rgb(102, 102, 102);");
    importBox_->ShowPrompt(CRegAllDomain::tr(kImportPrompt));
    importButton_ = NamedButton(this, CRegAllDomain::tr("导入"), "ImportButton");
    connect(importButton_, &QPushButton::clicked, this, &BatchImportGroup::ImportClicked);
    importProgress_ = new QProgressBar(this);
    importProgress_->setObjectName("ImportProgress");
    importProgress_->setRange(0, 0); // a file's lines are not known until it is read
    importProgress_->setFormat(CRegAllDomain::tr("正在导入…"));
    importProgress_->setTextVisible(true);
    importProgress_->hide();
    auto* import = new QVBoxLayout;
    import->addWidget(PageTitle(this, CRegAllDomain::tr("选择文件或者复制导入"), "ImportTitle"));
    import->addWidget(importBox_, 1);
    import->addWidget(importButton_);
    import->addWidget(importProgress_);

    downloadColumn_ = new QWidget(this);
    dayList_ = DropDownList(downloadColumn_, "DayList", kDays);
    fetchButton_ = NamedButton(downloadColumn_, CRegAllDomain::tr("获取"), "FetchButton");
    connect(fetchButton_, &QPushButton::clicked, this, &BatchImportGroup::FetchClicked);
    auto* download = new QVBoxLayout(downloadColumn_);
    download->setContentsMargins(0, 0, 0, 0);
    download->addWidget(PageTitle(downloadColumn_, CRegAllDomain::tr("自动导入     "), "DayTitle"));
    download->addWidget(dayList_);
    download->addStretch();
    download->addWidget(fetchButton_);
    zoneLists_ = new ZoneListsPanel(state_, downloadColumn_);
    download->addWidget(zoneLists_);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(import, 2);
    layout->addWidget(downloadColumn_, 1);
}

void BatchImportGroup::ShowDownloadControls() {
    zoneLists_->FollowSettings();
    downloadColumn_->setVisible(!state_.Settings.Get("deleted_list_server").empty() ||
                                state_.Settings.Get("deleted_list_source") == "zones");
}

void BatchImportGroup::SetImporting(bool importing) {
    importing_ = importing;
    importButton_->setVisible(!importing);
    importProgress_->setVisible(importing);
}

// A list of millions of lines takes a while to read: it is read on a thread of its own while
// the page stays usable, and shows up when it is ready.
void BatchImportGroup::ImportClicked() {
    if (importing_) {
        return;
    }
    SetImporting(true);
    const QPointer<BatchImportGroup> group(this);
    // The prompt in any language is the prompt the import knows.
    std::string text =
        importBox_->HoldsPrompt() ? std::string(kImportPromptFirstLine) : importBox_->BoxText();
    const bool started = Threads().Start([group, text = std::move(text), &state = state_] {
        const ImportCommandResult result = ImportCommand(state, text);
        PostToWidget<BatchImportGroup>(group, [result](BatchImportGroup& self) {
            if (result == ImportCommandResult::PromptText) {
                self.importBox_->clear();
            }
            self.SetImporting(false);
            emit self.Imported();
        });
    });
    if (!started) {
        SetImporting(false);
    }
}

// "今天" no longer holds the window for a second after the start: the download runs on its
// own thread and the list shows up when it is in.
void BatchImportGroup::FetchClicked() {
    FetchDeletedList(state_, kDays[std::max(0, dayList_->currentIndex())]);
}

} // namespace regsniper
