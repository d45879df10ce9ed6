#include "core/alerts/Alert.h"

#include "core/history/HistoryText.h"

namespace regsniper {

const char* AlertVerdictName(AlertKind kind) {
    switch (kind) {
    case AlertKind::Success:
        return "success";
    case AlertKind::EndedEmpty:
        return "failure";
    case AlertKind::Test:
        break;
    }
    return "test";
}

std::string AlertTitle(const Alert& alert) {
    switch (alert.Kind) {
    case AlertKind::Success:
        return "抢注成功";
    case AlertKind::EndedEmpty:
        return "任务结束，未抢注成功";
    case AlertKind::Test:
        break;
    }
    return "提醒测试";
}

std::string AlertText(const Alert& alert) {
    if (alert.Kind == AlertKind::Test) {
        return AlertTitle(alert) + "：这是一条测试提醒，时间：" + LocalTimeText(alert.WallMs);
    }
    return AlertTitle(alert) + "：" + alert.Domain + "，接口：" + alert.Interface + "，时间：" +
           LocalTimeText(alert.WallMs);
}

} // namespace regsniper
