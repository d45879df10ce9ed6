// The usage hint across the bottom of the snipe page, word for word, with its CR LF breaks.
#pragma once
#include <QtGlobal>

namespace regsniper {

inline constexpr const char* kSnipeUsageHint = QT_TRANSLATE_NOOP(
    "regsniper::CRegOneDomain",
    "使用提示：1、家用电脑注册速度为5-40次/秒，如果小于5次/秒的速度，请更换电脑提高抢注速度。\r\n"
    "2、抢注电脑的配置（主要CPU核数）+网速+抢注电脑放置位置（美国服务器最佳）X "
    "抢注电脑的多少=抢注成功率大小\r\n"
    "3、根据众多会员抢注结果的分析：一台国内家用电脑适合抢注《备案域名，权重域名、高PR域名，6数字，"
    "三拼、5杂等》类似级别的域名。\r\n"
    "【如果您少于30台电脑同时抢注，请不要浪费时间去抢注4数字，4字母等类似高品质域名】\r\n"
    "4、本工具适合穷人和长期域名投资者。网络上花钱抢注平台，抢注成功率虽然高，但是好域名抢注到以后"
    "，是出价高的人获得，域名的最终利润属于抢注平台\r\n"
    "【本工具秒杀：手动抢注，网页刷新提交抢注】【定时抢注：免去熬夜之苦】【抢注成功的域名归你所有，"
    "无需在竞价购买】");

} // namespace regsniper
