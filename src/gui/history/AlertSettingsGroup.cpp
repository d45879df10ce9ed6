#include "gui/history/AlertSettingsGroup.h"

#include "core/alerts/AlertDelivery.h"
#include "core/alerts/AlertSink.h"
#include "core/app/AppState.h"
#include "core/runtime/EventBus.h"
#include "core/runtime/Messages.h"
#include "core/settings/SettingsWriter.h"
#include "gui/shell/WidgetTargets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace regsniper {

namespace {

// One row of the grid. Fields left out of an initialiser have a null Key, which marks the end of
// the row's text fields, so used entries must come first.
struct TargetRow {
    const char* Name; // the settings' word
    const char* Caption;
    // Text fields of the target: setting key and its placeholder; secrets are not shown.
    struct Field {
        const char* Key;
        const char* Placeholder;
        bool Secret;
    } Fields[3];
};

const TargetRow kTargets[] = {
    {"desktop", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "桌面通知"), {}},
    {"webhook",
     QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "通用 Webhook"),
     {{"alert_webhook_url", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "地址"), false}}},
    {"dingtalk",
     QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "钉钉机器人"),
     {{"alert_dingtalk_url", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "Webhook 地址"),
       false},
      {"alert_dingtalk_secret",
       QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "加签密钥（可空）"), true}}},
    {"wecom",
     QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "企业微信机器人"),
     {{"alert_wecom_url", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "Webhook 地址"),
       false}}},
    {"feishu",
     QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "飞书机器人"),
     {{"alert_feishu_url", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "Webhook 地址"),
       false},
      {"alert_feishu_secret",
       QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "签名密钥（可空）"), true}}},
    {"telegram",
     "Telegram",
     {{"alert_telegram_token", "Bot Token", true},
      {"alert_telegram_chat_id", "Chat ID", false},
      {"alert_telegram_api", QT_TRANSLATE_NOOP("regsniper::AlertSettingsGroup", "API 地址"),
       false}}},
};

QString ResultLine(const AlertResult& result) {
    const QString target = QString::fromStdString(result.Target);
    if (!result.Delivered) {
        return AlertSettingsGroup::tr("%1：失败（%2 次）：%3")
            .arg(target)
            .arg(result.Tries)
            .arg(QString::fromStdString(result.Error));
    }
    if (!result.Error.empty()) {
        // Shown by the tray instead of the notification service: the service's own words.
        return AlertSettingsGroup::tr("%1：已送达（托盘消息；通知服务：%2）")
            .arg(target, QString::fromStdString(result.Error));
    }
    return AlertSettingsGroup::tr("%1：已送达").arg(target);
}

} // namespace

AlertSettingsGroup::AlertSettingsGroup(AppState& state, QWidget* parent)
    : QGroupBox(tr("提醒设置"), parent), state_(state) {
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const auto& target : kTargets) {
        const std::string key = std::string("alert_") + target.Name;
        auto* enabled = new QCheckBox(tr(target.Caption), this);
        auto* onEnd = new QCheckBox(tr("未成功结束也提醒"), this);
        switches_[key] = enabled;
        switches_[key + "_on_end"] = onEnd;
        grid->addWidget(enabled, row, 0);
        grid->addWidget(onEnd, row, 1);
        int column = 2;
        for (const auto& field : target.Fields) {
            if (field.Key == nullptr) {
                break;
            }
            auto* edit = new QLineEdit(this);
            edit->setPlaceholderText(tr(field.Placeholder));
            edit->setEchoMode(field.Secret ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
            fields_[field.Key] = edit;
            grid->addWidget(edit, row, column++);
        }
        ++row;
    }
    auto* keep = new QLineEdit(this);
    fields_["history_keep_days"] = keep;
    grid->addWidget(new QLabel(tr("历史保留天数（0 为永久）"), this), row, 0, 1, 2);
    grid->addWidget(keep, row, 2);
    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(tr("保存"), this);
    test_ = new QPushButton(tr("发送测试"), this);
    buttons->addWidget(save_);
    buttons->addWidget(test_);
    grid->addLayout(buttons, row, 3, 1, 2);
    results_ = new QLabel(this);
    results_->setTextFormat(Qt::PlainText); // the services' errors are quoted as they come
    results_->setWordWrap(true);
    grid->addWidget(results_, row + 1, 0, 1, 5);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(test_, &QPushButton::clicked, this, [this] { SendTest(); });
    Reload();
}

void AlertSettingsGroup::Reload() {
    for (const auto& [key, box] : switches_) {
        box->setChecked(state_.Settings.GetNumber(key) != 0);
    }
    for (const auto& [key, edit] : fields_) {
        edit->setText(QString::fromStdString(state_.Settings.Get(key)));
    }
}

bool AlertSettingsGroup::Save() {
    std::map<std::string, std::string> values;
    for (const auto& [key, box] : switches_) {
        // One character, not a literal: GCC 12 warns falsely (-Wrestrict) on that assignment.
        values[key] = std::string(1, box->isChecked() ? '1' : '0');
    }
    for (const auto& [key, edit] : fields_) {
        values[key] = edit->text().trimmed().toStdString();
    }
    std::vector<SettingChange> changes;
    for (const auto& [key, value] : values) {
        if (value != state_.Settings.Get(key)) {
            changes.emplace_back(key, value);
        }
    }
    std::string error;
    if (!changes.empty() && !SaveSettings(state_, changes, error)) {
        ShowMessage("提醒设置保存失败：" + error);
        return false;
    }
    return true;
}

void AlertSettingsGroup::SendTest() {
    if (!Save()) {
        return;
    }
    const SettingsTable& settings = state_.Settings;
    const auto targets = EnabledAlertTargets(settings);
    const int round = ++testRound_;
    resultLines_.clear();
    for (const auto& target : targets) {
        resultLines_ << tr("%1：发送中…").arg(QString::fromStdString(target.Name));
    }
    results_->setText(targets.empty() ? tr("没有启用的提醒目标") : resultLines_.join('\n'));
    const auto now = WallClockMs();
    // Each result comes on its delivery thread: the window is not held up by a slow service.
    DispatchAlert(
        targets, Alert{AlertKind::Test, "", "", now}, AlertDeliveryOptionsFrom(settings),
        [self = QPointer<AlertSettingsGroup>(this), round](size_t i, const AlertResult& result) {
            PostToWidget<AlertSettingsGroup>(
                self, [round, i, line = ResultLine(result)](AlertSettingsGroup& group) {
                    group.ShowResult(round, i, line);
                });
        });
}

void AlertSettingsGroup::ShowResult(int round, size_t index, const QString& line) {
    // If test 1 went to three targets and test 2 to one, a late result of round 1 for index 2 is
    // dropped by the round check; the index check keeps the write below inside the list.
    if (round != testRound_ || index >= static_cast<size_t>(resultLines_.size())) {
        return;
    }
    resultLines_[static_cast<qsizetype>(index)] = line;
    results_->setText(resultLines_.join('\n'));
}

} // namespace regsniper
