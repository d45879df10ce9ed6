#include "gui/shell/CoreTexts.h"

#include <QtGlobal>

#include <array>

namespace regsniper {

namespace {
constexpr std::array kFixed{
    QT_TRANSLATE_NOOP("CoreTexts", "选择错误接口"),
    QT_TRANSLATE_NOOP("CoreTexts", "接口已经存在"),
    QT_TRANSLATE_NOOP("CoreTexts", "返回值为空"),
    QT_TRANSLATE_NOOP("CoreTexts", "抢注成功"),
    QT_TRANSLATE_NOOP("CoreTexts", "接口加载失败"),
    QT_TRANSLATE_NOOP("CoreTexts", "获取失败"),
    QT_TRANSLATE_NOOP("CoreTexts", "退出"),
    QT_TRANSLATE_NOOP("CoreTexts", "没有接口"),
    QT_TRANSLATE_NOOP("CoreTexts", "需要清空默认说明文字"),
    QT_TRANSLATE_NOOP("CoreTexts", "读取版本信息失败"),
    QT_TRANSLATE_NOOP("CoreTexts", "版本错误"),
    QT_TRANSLATE_NOOP("CoreTexts",
                      "自动更新程序启动失败，请切换到安装目录下点击Update.exe手动更新"),
    QT_TRANSLATE_NOOP("CoreTexts", "无法提供错误信息。"),
    QT_TRANSLATE_NOOP("CoreTexts", "当前上网方式:网络未连接"),
    QT_TRANSLATE_NOOP("CoreTexts", "当前上网方式:拨号上网"),
    QT_TRANSLATE_NOOP("CoreTexts", "当前上网方式:通过局域网上网"),
    QT_TRANSLATE_NOOP("CoreTexts", "当前上网方式:使用代理服务器上网"),
    QT_TRANSLATE_NOOP("CoreTexts", "当前上网方式:未知网络类型"),
    QT_TRANSLATE_NOOP("CoreTexts", "可注册"),
    QT_TRANSLATE_NOOP("CoreTexts", "开始"),
    QT_TRANSLATE_NOOP("CoreTexts", "停止"),
    QT_TRANSLATE_NOOP("CoreTexts", "开 始 定 时"),
    QT_TRANSLATE_NOOP("CoreTexts", "停 止 定 时"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务一未指定注册域名"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务二未指定注册域名"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务一没有启用的接口"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务二没有启用的接口"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务1退出"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务2退出"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务一无法启动线程"),
    QT_TRANSLATE_NOOP("CoreTexts", "任务二无法启动线程"),
    QT_TRANSLATE_NOOP("CoreTexts", "批量注册无法启动线程"),
    QT_TRANSLATE_NOOP("CoreTexts", "定时启动无法启动线程"),
    QT_TRANSLATE_NOOP("CoreTexts", "02-29 不存在：该年不是闰年"),
};

constexpr std::array kWithValue{
    QT_TRANSLATE_NOOP("CoreTexts", "域名%1已经存在在注册列表中"),
    QT_TRANSLATE_NOOP("CoreTexts", "接口保存失败: %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "%1/分钟"),
    QT_TRANSLATE_NOOP("CoreTexts", "域名%1格式不正确"),
    QT_TRANSLATE_NOOP("CoreTexts", "定时超过 7 天：%1"),
    QT_TRANSLATE_NOOP("CoreTexts", "历史记录无法打开，本次运行不记录历史：%1"),
};
} // namespace

std::span<const char* const> CoreFixedTexts() {
    return kFixed;
}

std::span<const char* const> CoreValueTexts() {
    return kWithValue;
}

} // namespace regsniper
