/*
 * Turns the figures of the background update into one line of status text. The counts and the
 * trouble are worded separately, then joined with the trouble in front; proxy trouble wins over an
 * unreached store. Times are rounded up on the way from milliseconds to seconds to minutes. The
 * result depends on the arguments alone, so no state is kept between calls.
 */
#include "session/update_status.h"

#include <algorithm>

#include "session/update_timers.h"

namespace {

constexpr std::int64_t kStepSeconds = kUpdateIntervalMs / 1000;

// 1234567 -> "1,234,567", the same in every locale.
std::u16string Number(std::int64_t value) {
    std::u16string digits;
    // Negative values show as 0, which keeps the remainders below within 0 to 9.
    std::int64_t rest = std::max<std::int64_t>(0, value);
    int count = 0;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
        rest /= 10;
        ++count;
    } while (rest != 0);
    return digits;
}

// Keeps only the last two digits, so it suits the 0 to 59 that Countdown passes.
std::u16string TwoDigits(std::int64_t value) {
    return std::u16string{static_cast<char16_t>(u'0' + value / 10 % 10),
                          static_cast<char16_t>(u'0' + value % 10)};
}

// For values from 0 up and a positive divisor: 41,001 ms by 1000 gives 42 s, and 0 stays 0.
std::int64_t CeilDiv(std::int64_t value, std::int64_t by) { return (value + by - 1) / by; }

// "0:42": minutes and seconds, the seconds rounded up so that 0:00 means "now".
std::u16string Countdown(std::int64_t seconds) {
    return Number(seconds / 60) + u":" + TwoDigits(seconds % 60);
}

// "約12時間46分", "約12時間", "約5分".
std::u16string About(std::int64_t seconds) {
    // At least one minute, so the text never promises "0分"; 45,942 s become 766 minutes, shown as
    // 12 hours 46.
    const std::int64_t minutes = std::max<std::int64_t>(1, CeilDiv(seconds, 60));
    const std::int64_t hours = minutes / 60;
    std::u16string text = u"約";
    if (hours > 0) text += Number(hours) + u"時間";
    if (hours == 0 || minutes % 60 != 0) text += Number(minutes % 60) + u"分";
    return text;
}

// ASCII only: the proxy's name was checked when it was read.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string ProxyTroubleText(const ProxyTrouble& trouble) {
    const std::u16string proxy =
        trouble.proxy.empty() ? u"プロキシ" : u"プロキシ（" + Ascii(trouble.proxy) + u"）";
    // None leaves the switch and yields an empty text, which UpdateStatusText takes as no trouble.
    switch (trouble.kind) {
        case ProxyTroubleKind::None:
            break;
        case ProxyTroubleKind::Unreachable:
            return proxy + u"に接続できません。";
        case ProxyTroubleKind::PasswordAsked:
            return proxy + u"が認証を求めています。";
        case ProxyTroubleKind::Refused:
            return proxy + u"が接続を断りました。";
        case ProxyTroubleKind::ClosedMidTunnel:
            return proxy + u"が接続を切りました。";
        case ProxyTroubleKind::SettingHasCredentials:
            return proxy + u"の指定にユーザー名やパスワードは使えません。";
        case ProxyTroubleKind::SettingNotHttp:
            return proxy + u"の指定に http 以外の方式は使えません。";
        case ProxyTroubleKind::SettingHasPath:
            return proxy + u"の指定にパスは使えません。";
        case ProxyTroubleKind::SettingUnreadable:
            return proxy + u"の指定を読めません。";
    }
    return {};
}

std::u16string CountsText(const UpdateProgress& progress) {
    if (progress.total <= 0) return {};
    const std::u16string counts = Number(progress.fetched) + u" / " + Number(progress.total);
    // Tested before running, so a complete library doesn't read as stopped.
    if (progress.fetched >= progress.total)
        return u"すべて取得済み (" + Number(progress.total) + u")";
    if (!progress.running) return u"停止中 (" + counts + u")";

    // A coarse system timer may fire a little late; the count still starts at 1:00.
    const std::int64_t nextSeconds =
        progress.nextStepMs < 0 ? kStepSeconds
                                : std::min(kStepSeconds, CeilDiv(progress.nextStepMs, 1000));
    // Stored books need no fetch; the minimum of 1 keeps the estimate from falling below the wait
    // for the next step.
    const std::int64_t fetchesLeft =
        std::max<std::int64_t>(1, progress.total - progress.fetched - progress.stored);
    // The first fetch comes with the next step, so only the others add a full interval: 766
    // fetches with 42 s to go give 42 + 765 * 60 = 45,942 s.
    const std::int64_t secondsLeft = nextSeconds + (fetchesLeft - 1) * kStepSeconds;
    return u"取得済み " + counts + u" ・ 次の取得まで " + Countdown(nextSeconds) + u" ・ 残り " +
           About(secondsLeft);
}

}  // namespace

std::u16string UpdateStatusText(const UpdateProgress& progress, const ProxyTrouble& proxyTrouble) {
    const std::u16string counts = CountsText(progress);
    std::u16string trouble = ProxyTroubleText(proxyTrouble);
    if (trouble.empty() && progress.storeUnreached) trouble = u"ストアから取得できません。";
    // Without counts the trouble is dropped too, so an empty library shows nothing.
    if (trouble.empty() || counts.empty()) return counts;
    return trouble + u" ・ " + counts;
}
