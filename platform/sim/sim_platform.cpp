#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr std::uint64_t kMsPerDay = 24ull * 60 * 60 * 1000;
// A BIOS tick is 65536 / 1193182 seconds.
constexpr std::uint64_t kTickNumerator = 1193182;
constexpr std::uint64_t kTickDenominatorMs = 65536000;
// The step of the coarse clock the real platform's polling follows: a kernel tick, 4 ms
// at 250 Hz.
constexpr std::uint64_t kCoarseStepMs = 4;

std::uint32_t TicksAt(std::uint64_t ms_of_day) {
  return static_cast<std::uint32_t>(ms_of_day * kTickNumerator / kTickDenominatorMs);
}

// Milliseconds of the day at which the tick count first reaches `tick`.
std::uint64_t MsOfTick(std::uint64_t tick) {
  return (tick * kTickDenominatorMs + kTickNumerator - 1) / kTickNumerator;
}

// Days since 1980-01-01 and back, on the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - 3652;  // 3652 days from 1970 to 1980
}

void CivilFromDays(int days, int& y, int& m, int& d) {
  int z = days + 3652 + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

}  // namespace

SimPlatform::SimPlatform(std::string current_dir)
    : files_(std::move(current_dir), [this](std::string_view name) { return GetEnv(name); }, file_calls_) {
  SetDateTime({1996, 3, 5, 2, 10, 0, 0, 0});
}

SimPlatform::SimPlatform(std::string current_dir, MemoryDisk& disk) : SimPlatform(current_dir) {
  memory_files_.emplace(disk, std::move(current_dir), [this](std::string_view name) { return GetEnv(name); });
}

SimPlatform::~SimPlatform() = default;

void SimPlatform::SetEnv(std::string name, std::string value) { env_[std::move(name)] = std::move(value); }
void SimPlatform::UnsetEnv(const std::string& name) { env_.erase(name); }
void SimPlatform::SetProgramPath(std::string path) { program_path_ = std::move(path); }

void SimPlatform::SetDateTime(const DateTime& at) {
  start_days_ = DaysFromCivil(at.year, at.month, at.day);
  start_ms_of_day_ = ((static_cast<std::uint64_t>(at.hour) * 60 + at.minute) * 60 + at.second) * 1000 +
                     static_cast<std::uint64_t>(at.hundredths) * 10;
  now_ms_ = 0;
}

bool SimPlatform::KeyPressed() { return !pending_keys_.empty(); }

std::uint8_t SimPlatform::ReadKey() {
  while (pending_keys_.empty()) {
    Wait(std::nullopt);
    if (pending_keys_.empty() && exhausted_) return 27;  // nobody is left to type
  }
  auto key = static_cast<std::uint8_t>(pending_keys_.front());
  pending_keys_.erase(0, 1);
  return key;
}

void SimPlatform::SetCursorShape(std::uint8_t start, std::uint8_t) { cursor_hidden_ = (start & 0x20) != 0; }

void SimPlatform::Diagnostic(std::string_view text) {
  // Kept without its carriage returns, a run between them at a time.
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t cr = std::min(text.find('\r', from), text.size());
    diagnostics_.append(text.substr(from, cr - from));
    from = cr + 1;
  }
}

std::optional<std::uint16_t> SimPlatform::DesqviewVideoBuffer(std::uint16_t) { return desqview_; }

std::span<std::uint8_t, ConsoleGrid::kBytes> SimPlatform::VideoMemory(std::uint16_t) { return console_.Memory(); }

std::uint32_t SimPlatform::TickCount() { return TicksAt((start_ms_of_day_ + now_ms_) % kMsPerDay); }

DateTime SimPlatform::Now() {
  std::uint64_t total = start_ms_of_day_ + now_ms_;
  int days = start_days_ + static_cast<int>(total / kMsPerDay);
  std::uint64_t ms = total % kMsPerDay;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.weekday = (days + 2) % 7;  // 1980-01-01 was a Tuesday
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.hundredths = static_cast<int>(ms / 10 % 100);
  return t;
}

void SimPlatform::Sleep(unsigned milliseconds) {
  ++sleeps_;
  Advance(milliseconds);
}

void SimPlatform::Advance(std::uint64_t ms) { now_ms_ += ms; }

void SimPlatform::TakeStateOf(const SimPlatform& other) {
  console_ = other.console_;
  set_up_reports_ = other.set_up_reports_;
  env_ = other.env_;
  if (memory_files_ && other.memory_files_) memory_files_->TakeStateOf(*other.memory_files_);
  line_ = other.line_;
  line_connected_ = other.line_connected_;
  if (line_connected_) line_.SetClock([this] { return now_ms_; }, [this](std::uint64_t ms) { Advance(ms); });
  else line_.SetClock({}, {});
  carrier_drop_seen_ = other.carrier_drop_seen_;
  if (other.driver_ == &other.line_) driver_ = &line_;
  else if (other.driver_ == &other.no_driver_) driver_ = &no_driver_;
  else driver_ = other.driver_;
  program_path_ = other.program_path_;
  script_ = other.script_;
  pending_keys_ = other.pending_keys_;
  signals_ = other.signals_;
  diagnostics_ = other.diagnostics_;
  executed_ = other.executed_;
  executed_for_caller_ = other.executed_for_caller_;
  execute_hook_ = other.execute_hook_;
  program_failure_ = other.program_failure_;
  screens_at_keys_ = other.screens_at_keys_;
  start_ms_of_day_ = other.start_ms_of_day_;
  start_days_ = other.start_days_;
  now_ms_ = other.now_ms_;
  video_mode_ = other.video_mode_;
  desqview_ = other.desqview_;
  exhausted_ = other.exhausted_;
  cursor_hidden_ = other.cursor_hidden_;
  waits_ = other.waits_;
  sleeps_ = other.sleeps_;
  news_step_ = other.news_step_;
  carrier_at_news_ = other.carrier_at_news_;
}

SimLine& SimPlatform::ConnectLine() {
  line_.SetClock([this] { return now_ms_; }, [this](std::uint64_t ms) { Advance(ms); });
  line_connected_ = true;
  driver_ = &line_;
  return line_;
}

// A wait ends when a key or a signal waits, the caller's bytes arrive, or (once) when the
// line has dropped.
bool SimPlatform::SomethingPending() {
  if (!pending_keys_.empty() || !signals_.empty()) return true;
  if (!line_connected_) return false;
  if (line_.Unread() > 0) return true;
  if (!line_.Carrier() && !carrier_drop_seen_) {
    carrier_drop_seen_ = true;
    return true;
  }
  return false;
}

void SimPlatform::Apply(const SimAction& action) {
  switch (action.kind) {
    case SimAction::Kind::Pause:
      break;
    case SimAction::Kind::LocalKeys: {
      ScreenText screen;
      for (int y = 1; y <= ConsoleGrid::kRows; ++y) screen.push_back(console_.RowText(y));
      screens_at_keys_.push_back(std::move(screen));
      pending_keys_.append(action.bytes);
      break;
    }
    case SimAction::Kind::Signal:
      signals_.push_back(action.signal);
      break;
    case SimAction::Kind::CallerBytes:
      line_.Feed(action.bytes);
      break;
    case SimAction::Kind::DropCarrier:
      line_.SetCarrier(false);
      break;
  }
}

void SimPlatform::Wait(std::optional<std::uint32_t> wake_tick) {
  ++waits_;
  if (SomethingPending()) return;

  std::optional<std::uint64_t> deadline;  // in simulated ms since the start
  if (wake_tick) {
    std::uint64_t day_ms = (start_ms_of_day_ + now_ms_) % kMsPerDay;
    if (*wake_tick <= TicksAt(day_ms)) return;  // already due
    std::uint64_t target = std::min(MsOfTick(*wake_tick), kMsPerDay);  // at the latest midnight
    deadline = now_ms_ + (target - day_ms);
  }

  if (!script_.empty()) {
    SimAction& next = script_.front();
    if (deadline && now_ms_ + next.delay_ms > *deadline) {
      next.delay_ms -= static_cast<unsigned>(*deadline - now_ms_);
      now_ms_ = *deadline;
      return;
    }
    Advance(next.delay_ms);
    SimAction action = std::move(next);
    script_.pop_front();
    Apply(action);
    return;
  }
  if (deadline) {
    now_ms_ = *deadline;
    return;
  }
  // Nothing will ever happen again: end the session the way a BBS would.
  exhausted_ = true;
  signals_.push_back(Signal::Terminate);
}

// The simulated clock moves on to the moment the simulated line has sent everything, or
// to the limit. The script is not played meanwhile: what the waits of the door see
// happens only where it rests for input. A driver other than the simulated line cannot
// tell when it is done: the wait is a short pause then.
void SimPlatform::WaitUntilSent(unsigned limit_ms, bool keys_end_it) {
  constexpr unsigned kUnknownDriverPauseMs = 20;
  if (!line_connected_ || driver_ != &line_) {
    Advance(std::min(limit_ms, kUnknownDriverPauseMs));
    return;
  }
  const std::uint64_t deadline = now_ms_ + limit_ms;
  while (now_ms_ < deadline && line_.Carrier() && signals_.empty()) {
    if (keys_end_it && (!pending_keys_.empty() || line_.Unread() > 0)) return;
    const std::uint64_t left = line_.MsUntilEmpty();
    if (left == 0) return;
    Advance(std::min(left, deadline - now_ms_));
  }
}

Signal SimPlatform::TakeSignal() {
  if (signals_.empty()) return Signal::None;
  Signal s = signals_.front();
  signals_.pop_front();
  return s;
}

// As on the real platform: keys, caller data and signals held are news at once; anything
// else can only have come with a step of the clock (here the simulated one) or, on the
// line, a change of carrier (which the real line finds on its next look after a step).
bool SimPlatform::MayHaveNews() {
  if (!pending_keys_.empty() || !signals_.empty()) return true;
  if (line_connected_ && line_.Unread() > 0) return true;
  const std::uint64_t step = now_ms_ / kCoarseStepMs;
  const bool carrier = !line_connected_ || line_.Carrier();
  if (step == news_step_ && carrier == carrier_at_news_) return false;
  news_step_ = step;
  carrier_at_news_ = carrier;
  return true;
}

std::optional<std::string> SimPlatform::GetEnv(std::string_view name) {
  auto it = env_.find(name);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

ExecResult SimPlatform::Execute(std::string_view program, std::string_view parameters,
                                const ExecOptions& options) {
  std::string line(program);
  if (!parameters.empty()) line.append(" ").append(parameters);
  executed_.push_back(std::move(line));
  executed_for_caller_.push_back(options.for_caller);
  if (!program_failure_.empty()) return {false, 0, program_failure_};
  const bool carrier_before = line_connected_ && line_.Carrier();
  if (execute_hook_) execute_hook_(program, parameters);
  ExecResult result{true, 0, {}};
  result.caller_gone = carrier_before && !line_.Carrier();
  if (result.caller_gone && options.caller_gone != nullptr) options.caller_gone();
  return result;
}

}  // namespace platform
