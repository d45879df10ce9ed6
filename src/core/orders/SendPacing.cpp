/*
 * Takes each send through a fixed path: removal check, slot booking, wait, journal ticket,
 * exchange, outcome, then the registrar's back-off. What one reply teaches, a pause or a removal,
 * is stored per interface and steers the sends after it. The mutex guards those maps, the waiting
 * counts and the end flag, and is released before sleeping, sending or waking others. Sleepers
 * test their conditions again when woken, so state is changed first and WakeAll called afterwards.
 */
#include "core/orders/SendPacing.h"

#include "core/interfaces/RetryAfter.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/settings/ImplementerSettings.h"

#include <algorithm>

namespace regsniper {

namespace {

using std::chrono::milliseconds;

std::string InterfaceWord(const std::string& interfaceName) {
    return "接口" + interfaceName;
}

std::string StatusNote(int status) {
    return "（HTTP " + std::to_string(status) + "）";
}

bool AsksForPause(int status) {
    return status == 429 || status == 503;
}

bool RefusesCredentials(int status) {
    return status == 401 || status == 403;
}

RegistrationReply NotSent(std::string why) {
    RegistrationReply reply;
    reply.Reason = std::move(why);
    return reply;
}

} // namespace

std::string RateWaitText(const std::string& interfaceName, milliseconds wait, bool paused) {
    return InterfaceWord(interfaceName) + (paused ? "暂停中" : "限速") + "，等待" +
           std::to_string(wait.count()) + "毫秒";
}

std::string PauseText(const std::string& interfaceName, int status, std::chrono::seconds pause) {
    return InterfaceWord(interfaceName) + "按注册商要求暂停" + std::to_string(pause.count()) +
           "秒" + StatusNote(status);
}

std::string RemovedText(const std::string& interfaceName, int status) {
    return InterfaceWord(interfaceName) + "的账号被注册商拒绝" + StatusNote(status) +
           "，本次运行不再使用";
}

std::string RefusedText(const std::string& interfaceName, const std::string& reason,
                        int64_t inARow) {
    return InterfaceWord(interfaceName) + "被注册商拒绝（" + reason + "），连续第" +
           std::to_string(inARow) + "次";
}

PacingRules PacingRulesOf(const SettingsTable& settings,
                          std::optional<std::chrono::system_clock::time_point> moment) {
    PacingRules rules;
    rules.RetryAfterCap =
        std::chrono::seconds(std::max(0, settings.GetNumber("retry_after_cap_seconds")));
    // Without a scheduled moment NoRemovalBefore stays at the clock's epoch, so there is no grace
    // and the refusal limit counts from the start.
    if (moment) {
        rules.NoRemovalBefore =
            *moment + std::chrono::seconds(std::max(0, settings.GetNumber("auth_grace_seconds")));
    }
    return rules;
}

SendPacing::SendPacing(RateLimiter& limiter, RunReport& report, std::shared_ptr<RunOrders> orders,
                       Backlog backlog, PacingRules rules, std::function<bool()> stopped)
    : limiter_(limiter), report_(report), orders_(std::move(orders)), backlog_(backlog),
      rules_(rules), stopped_(std::move(stopped)) {}

SendPacing::Sent SendPacing::Unsent(std::string why, int64_t preparedRow, int64_t attempt) {
    Sent sent;
    sent.Reply = NotSent(std::move(why));
    // The ticket has no price, so Close frees no budget here; with row 0 it does nothing at all.
    orders_->Close({.Row = preparedRow}, attempt, sent.Reply, AttemptVerdict::Unknown);
    return sent;
}

SendPacing::Sent SendPacing::Submit(const ApiInfo& api, const std::string& domain, int64_t attempt,
                                    const Note& note, const HttpRequestInfo* prepared,
                                    int64_t preparedRow) {
    const std::string& name = api.InterFaceName;
    // Tested before booking, so an interface that is out uses up no slot of the limiter.
    if (Removed(name)) {
        return Unsent(InterfaceWord(name) + "已退出本次运行，未发送", preparedRow, attempt);
    }
    const auto wait = BookSlot(api);
    if (!wait) {
        return Unsent(InterfaceWord(name) + "限速，本次未发送", preparedRow, attempt);
    }
    // Stays true when the slot is free now; only a wait that was cut short turns it false.
    bool due = true;
    if (*wait > milliseconds(0)) {
        note(RateWaitText(name, *wait, PausedUntil(name) > limiter_.Current()));
        report_.Held({.Domain = domain,
                      .Interface = name,
                      .Attempt = attempt,
                      .Kind = HoldKind::RateWait,
                      .WaitMs = wait->count()});
        // A stop, the program's end or the interface's removal ends the wait at once.
        due = Threads().SleepFor(*wait, [&] { return WaitsEnded() || Removed(name); });
        // Runs whether the wait was completed or cut short. A count left above zero would make a
        // SkipWhileOneWaits run skip every later send of this interface.
        FinishWait(name);
    }
    if (!due) {
        // If a removal and a stop come together, the removal is the reason given.
        return Unsent(Removed(name) ? InterfaceWord(name) + "已退出本次运行，未发送"
                                    : std::string(kStoppedUnsentText),
                      preparedRow, attempt);
    }
    // The row is written before the first byte can leave; a prepared order's was written while
    // preparing, so the moment's path writes nothing before its send.
    const RunOrders::Ticket ticket = preparedRow != 0 ? orders_->Prepared(api, preparedRow)
                                                      : orders_->Open(api, domain, attempt);
    Sent sent;
    if (!ticket.Sendable()) {
        // A refused prepared order still has its open row, which Unsent finishes here. The refusal
        // kind goes along so that the caller can tell it from a skipped or stopped send.
        sent = Unsent(ticket.Text, preparedRow, attempt);
        sent.Refused = ticket.Refused;
        return sent;
    }
    // A copy, so setting the reply budget does not alter the caller's prepared request.
    HttpRequestInfo request =
        prepared ? *prepared : RegistrationRequest(api, domain, NewAttemptContext());
    request.Budget = &replies_;
    sent.Reply = SendRegistration(request);
    // The outcome is journaled before the back-off is read, so the notes and events of a pause or
    // removal do not delay it.
    orders_->Close(ticket, attempt, sent.Reply, JudgeReply(api, sent.Reply));
    sent.Message = ReadBackOff(api, domain, attempt, sent.Reply, note);
    return sent;
}

std::string SendPacing::ReadBackOff(const ApiInfo& api, const std::string& domain, int64_t attempt,
                                    const RegistrationReply& reply, const Note& note) {
    const std::string& name = api.InterFaceName;
    const int status = reply.Status();
    InterfaceHeld held{
        .Domain = domain, .Interface = name, .Attempt = attempt, .HttpStatus = status};
    if (AsksForPause(status)) {
        const auto asked = ParseRetryAfter(reply.RetryAfter(), std::chrono::system_clock::now());
        // Without a usable, positive Retry-After nothing is paused, and only the interface's
        // ordinary limits hold the next send.
        if (!asked || *asked <= std::chrono::seconds(0)) {
            return {};
        }
        // With a cap of 600 seconds, a request for 3600 pauses for 600 and one for 20 pauses for
        // 20.
        const auto pause = std::min(*asked, rules_.RetryAfterCap);
        PauseFor(name, pause);
        note(PauseText(name, status, pause));
        held.Kind = HoldKind::Paused;
        held.WaitMs = milliseconds(pause).count();
        report_.Held(std::move(held));
        return {};
    }
    // False with a count above zero is a refusal that removes nothing now: below the limit, within
    // the grace, or on an interface already out. False with zero means the reply was no credential
    // refusal.
    if (!CountRefusal(api, reply, held.Refusals)) {
        if (held.Refusals > 0) {
            note(RefusedText(name, reply.Reason, held.Refusals));
            held.Kind = HoldKind::Refused;
            report_.Held(std::move(held));
        }
        return {};
    }
    // Waits of this interface end now, and a launcher sleeping until its next launch looks
    // whether any interface is left.
    Threads().WakeAll();
    const std::string text = RemovedText(name, status);
    note(text);
    held.Kind = HoldKind::Removed;
    report_.Held(std::move(held));
    return text;
}

bool SendPacing::CountRefusal(const ApiInfo& api, const RegistrationReply& reply, int64_t& inARow) {
    const std::string& name = api.InterFaceName;
    const int status = reply.Status();
    std::lock_guard lock(mutex_);
    if (!RefusesCredentials(status)) {
        // Status 0 means no HTTP answer came, which says nothing about the credentials, so the
        // count stands.
        if (status != 0) {
            refusalsInARow_.erase(name); // a reply of another kind: the refusals were passing
        }
        return false;
    }
    inARow = ++refusalsInARow_[name];
    const int32_t limit = api.Options.AuthFailLimit;
    // With a limit of 3 the third refusal in a row removes the interface; a limit of 0 never does.
    // Refusals within the grace are counted too, so if three came during it, a fourth just after
    // it removes the interface at once.
    if (limit <= 0 || inARow < limit || std::chrono::system_clock::now() < rules_.NoRemovalBefore) {
        return false;
    }
    return removed_.insert(name).second; // said once, by the refusal that took it out
}

void SendPacing::PauseFor(const std::string& interfaceName, milliseconds pause) {
    std::lock_guard lock(mutex_);
    // A first pause starts from a default time point, which the new end then replaces. If a pause
    // runs until second 30, a request at second 5 for 10 more leaves it at 30.
    auto& until = pausedUntil_[interfaceName];
    until = std::max(until, limiter_.Current() + pause); // a shorter pause never cuts a longer one
}

RateLimiter::Clock::time_point SendPacing::PausedUntil(const std::string& interfaceName) const {
    std::lock_guard lock(mutex_);
    const auto it = pausedUntil_.find(interfaceName);
    return it == pausedUntil_.end() ? RateLimiter::Clock::time_point{} : it->second;
}

void SendPacing::EndWaits() {
    {
        std::lock_guard lock(mutex_);
        // Set before the wake-up, so that a sleeper testing WaitsEnded on waking finds it true.
        waitsEnded_ = true;
    }
    Threads().WakeAll();
}

bool SendPacing::WaitsEnded() const {
    {
        std::lock_guard lock(mutex_);
        if (waitsEnded_) {
            return true;
        }
    }
    // Called with the mutex released, so a callback that asks this object something does not lock
    // it twice.
    return stopped_ && stopped_();
}

bool SendPacing::Removed(const std::string& interfaceName) const {
    std::lock_guard lock(mutex_);
    return removed_.count(interfaceName) != 0;
}

bool SendPacing::AllRemoved(const std::vector<std::string>& interfaceNames) const {
    std::lock_guard lock(mutex_);
    return !interfaceNames.empty() &&
           std::all_of(interfaceNames.begin(), interfaceNames.end(),
                       [&](const std::string& name) { return removed_.count(name) != 0; });
}

int SendPacing::Waiting() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [name, waiting] : waiting_) {
        count += waiting;
    }
    return count;
}

std::optional<milliseconds> SendPacing::BookSlot(const ApiInfo& api) {
    // Under our lock, so that of two sends booking at once only one can become the one waiting.
    std::lock_guard lock(mutex_);
    const auto waiting = waiting_.find(api.InterFaceName);
    // Returns before the limiter is asked, so a skipped send takes no slot from later ones. Queue
    // runs pass this test and book behind the send already waiting.
    if (backlog_ == Backlog::SkipWhileOneWaits && waiting != waiting_.end() &&
        waiting->second > 0) {
        return std::nullopt;
    }
    const auto paused = pausedUntil_.find(api.InterFaceName);
    // The end of a pause goes into the booking with the rate limits, so one wait covers both.
    const milliseconds wait = limiter_.Reserve(
        api.InterFaceName, {api.Options.MaxPerSecond, api.Options.MaxPerMinute},
        paused == pausedUntil_.end() ? RateLimiter::Clock::time_point{} : paused->second);
    if (wait > milliseconds(0)) {
        ++waiting_[api.InterFaceName];
    }
    return wait;
}

void SendPacing::FinishWait(const std::string& interfaceName) {
    {
        std::lock_guard lock(mutex_);
        // Matches the increment in BookSlot, which happens only for a positive wait; a send that
        // went at once must not come here.
        --waiting_[interfaceName];
    }
    Threads().WakeAll(); // the batch launcher holds while a send waits
}

} // namespace regsniper
