/*
 * Gives an alert its verdict word, title and one-line text; both tables follow the order of
 * AlertKind, so a new kind needs an entry at the same place in each.
 */
#include "core/alerts/Alert.h"

#include "core/history/HistoryText.h"
#include "core/runtime/EnumNames.h"

namespace regsniper {

namespace {
constexpr EnumNames<AlertKind, 4> kVerdictNames{{"success", "failure", "test", "ambiguous"}};
constexpr EnumNames<AlertKind, 4> kTitles{
    {"抢注成功", "任务结束，未抢注成功", "提醒测试", "结果未知"}};
} // namespace

const char* AlertVerdictName(AlertKind kind) {
    return kVerdictNames(kind);
}

std::string AlertTitle(const Alert& alert) {
    return kTitles(alert.Kind);
}

std::string AlertText(const Alert& alert) {
    // A test alert needs only its time: Domain and Interface are not read.
    if (alert.Kind == AlertKind::Test) {
        return AlertTitle(alert) + "：这是一条测试提醒，时间：" + LocalTimeText(alert.WallMs);
    }
    return AlertTitle(alert) + "：" + alert.Domain + "，接口：" + alert.Interface + "，时间：" +
           LocalTimeText(alert.WallMs);
}

} // namespace regsniper
