#include "gui/batch/ZoneListsPanel.h"

#include "core/app/AppState.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/zones/ZoneLists.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

namespace {

QString StageText(ZoneStage stage) {
    switch (stage) {
    case ZoneStage::Download:
        return ZoneListsPanel::tr("下载");
    case ZoneStage::Reduce:
        return ZoneListsPanel::tr("整理");
    case ZoneStage::Check:
        return ZoneListsPanel::tr("查询删除的域名");
    }
    return {};
}

} // namespace

ZoneListsPanel::ZoneListsPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("ZoneListsPanel");
    updateButton_ = new QPushButton(tr("从区域文件更新"), this);
    updateButton_->setObjectName("ZoneUpdateButton");
    updateButton_->setToolTip(tr("下载今天的区域文件，找出离开区域、即将删除的域名，写入每日列表"));
    connect(updateButton_, &QPushButton::clicked, this, &ZoneListsPanel::UpdateClicked);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("ZoneUpdateProgress");
    progress_->setRange(0, 0);
    progress_->setTextVisible(true);
    progress_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(updateButton_);
    layout->addWidget(progress_);
    FollowSettings();
}

ZoneListsPanel::~ZoneListsPanel() {
    *cancel_ = true;
}

void ZoneListsPanel::FollowSettings() {
    setVisible(state_.Settings.Get("deleted_list_source") == "zones");
}

void ZoneListsPanel::UpdateClicked() {
    updateButton_->setEnabled(false);
    ShowProgress(tr("连接 CZDS…"));
    QPointer<ZoneListsPanel> self(this);
    const auto post = [self](auto call) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, call] {
                if (self)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    const bool started = Threads().Start([&state = state_, cancel = cancel_, post] {
        const ZoneListsUpdate update = UpdateZoneLists(
            state, *cancel, [post](const std::string& zone, ZoneStage stage, int64_t mib) {
                const QString text =
                    QString::fromStdString(zone) + ": " + StageText(stage) +
                    (stage == ZoneStage::Check ? QString() : QString(" %1 MiB").arg(mib));
                post([text](ZoneListsPanel& panel) { panel.ShowProgress(text); });
            });
        post([update](ZoneListsPanel& panel) {
            panel.Finished(update.Ok, QString::fromStdString(update.Summary));
        });
    });
    if (!started) {
        Finished(false, QString());
    }
}

void ZoneListsPanel::ShowProgress(const QString& text) {
    progress_->setFormat(text);
    progress_->show();
}

void ZoneListsPanel::Finished(bool ok, const QString& summary) {
    progress_->hide();
    updateButton_->setEnabled(true);
    const QString title = ok ? tr("每日列表已更新") : tr("区域文件更新失败");
    ShowMessage((title + "\n" + summary.trimmed()).toStdString());
}

} // namespace regsniper
