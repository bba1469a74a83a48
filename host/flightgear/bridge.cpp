#include "bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "angles.h"
#include "conversions.h"
#include "sim_state.h"

namespace host::flightgear {

// A line this much older in simulated time than the last one applied means
// FlightGear was reset and counts time anew; smaller steps back are late lines.
static constexpr double kResetStepBackSeconds = 5.0;
static constexpr double kUpdatesPerSimSecond = 18.0;

uint64_t BridgeCounts::RefusedTotal() const {
  uint64_t total = 0;
  for (uint64_t n : refused) total += n;
  return total;
}

Bridge::Bridge(SimState& sim, const BridgeSettings& settings)
    : sim_(sim),
      settings_(settings),
      aircraft_(MappingFor(settings.mappings, settings.aircraft)),
      link_(settings.address, settings.listenPort, settings.sendPort) {}

void Bridge::Poll(double now) {
  std::string line;
  bool oversized = false;
  while (link_.Receive(&line, kMaxLineBytes, &oversized)) {
    Heard(now);
    if (oversized) {
      ++counts_.refused[size_t(Verdict::kTooLong)];
      continue;
    }
    Accept(line, now);
  }
  CheckSilence(now);
  Settle(now);
  if (AnyPending() && now - lastSentAt_ >= settings_.resendEverySeconds) SendCommand(now);
}

// Any datagram shows FlightGear is alive, even one that is refused.
void Bridge::Heard(double now) {
  lastLineAt_ = now;
  if (lost_) {
    lost_ = false;
    Tell("FlightGear back");
  }
}

void Bridge::Accept(const std::string& line, double now) {
  Sample sample;
  Verdict verdict = ParseSample(line, aircraft_, &sample);
  if (verdict == Verdict::kNotStarted) {
    ++counts_.notStarted;
    return;
  }
  if (verdict != Verdict::kGood) {
    ++counts_.refused[size_t(verdict)];
    return;
  }
  if (latest_ && sample.simTime < latest_->simTime &&
      latest_->simTime - sample.simTime < kResetStepBackSeconds) {
    ++counts_.late;
    return;
  }
  ++counts_.good;
  MeasureSpeedUp(sample, now);
  Pace(sample);
  ApplySample(sample, sim_);
  bool first = !latest_;
  latest_ = std::move(sample);
  Settle(now);
  ShowPending();
  if (first) Tell("FlightGear connected");
  TellMissing(*latest_);
  // Commands given before FlightGear was heard from go out with its first line.
  if (first && AnyPending()) SendCommand(now);
}

void Bridge::MeasureSpeedUp(const Sample& sample, double now) {
  static constexpr double kSpanSeconds = 3.0;
  if (!latest_ || sample.simTime < markSim_) {
    markWall_ = now;
    markSim_ = sample.simTime;
  } else if (now - markWall_ >= kSpanSeconds) {
    speedUp_ = (sample.simTime - markSim_) / (now - markWall_);
    markWall_ = now;
    markSim_ = sample.simTime;
  }
}

void Bridge::Pace(const Sample& sample) {
  if (!latest_ || sample.simTime < latest_->simTime) {
    anchorSimTime_ = sample.simTime;  // the first line, or FlightGear started its clock anew
    scheduled_ = 0;
    return;
  }
  int64_t owed = int64_t(std::floor((sample.simTime - anchorSimTime_) * kUpdatesPerSimSecond));
  int64_t step = owed - scheduled_;
  scheduled_ = owed;
  if (step <= 0 || sample.frozen) return;
  int64_t room = settings_.maxCatchUpUpdates - due_;
  if (step > room) {
    counts_.skippedUpdates += uint64_t(step - std::max<int64_t>(room, 0));
    step = std::max<int64_t>(room, 0);
  }
  due_ += int(step);
}

void Bridge::CheckSilence(double now) {
  // Before the first good line FlightGear is still loading (its lines stop for
  // seconds then): the status says "waiting", not "lost".
  if (lost_ || !latest_ || now - lastLineAt_ < settings_.lostAfterSeconds) return;
  lost_ = true;
  char message[96];
  std::snprintf(message, sizeof message,
                "FlightGear lost: no packet for %.0f s; holding the last values",
                settings_.lostAfterSeconds);
  Tell(message);
}

// Each field the aircraft lacks is told once by name: the units keep their own
// value for it instead of reading 0.
void Bridge::TellMissing(const Sample& sample) {
  if (sample.trueSource != TrueAirspeedSource::kJsbsim && !toldTrueSource_) {
    toldTrueSource_ = true;
    if (sample.trueSource == TrueAirspeedSource::kGroundMinusWind)
      Tell(
          "FlightGear: no JSBSim true airspeed on this aircraft; taken from the velocity "
          "over ground minus the wind");
  }
  // FlightGear creates some properties only as it starts its systems, and an
  // autopilot setting only once something sets it: a field counts as missing
  // when it has been absent for a few simulated seconds.
  static constexpr double kMissingAfterSimSeconds = 3.0;
  std::vector<std::string> missing = MissingFields(sample);
  std::erase_if(missingSince_, [&missing](const auto& entry) {
    return std::find(missing.begin(), missing.end(), entry.first) == missing.end();
  });
  for (const std::string& name : missing) {
    auto [since, fresh] = missingSince_.try_emplace(name, sample.simTime);
    if (fresh || sample.simTime - since->second < kMissingAfterSimSeconds) continue;
    if (std::find(toldMissing_.begin(), toldMissing_.end(), name) != toldMissing_.end()) continue;
    toldMissing_.push_back(name);
    std::string node = FieldNode(name, aircraft_);
    Tell("FlightGear: this aircraft does not provide " + name +
         (node.empty() ? "" : " (" + node + ")") + "; the units keep their last value");
  }
}

void Bridge::Tell(const std::string& message) {
  if (statusObserver_) statusObserver_(message);
}

static bool SameAngle(double a, double b) {
  double d = std::fabs(Wrap360(a) - Wrap360(b));
  return std::min(d, 360.0 - d) < 0.05;
}

void Bridge::Settle(double now) {
  auto settle = [&](auto& pending, bool shown) {
    if (!pending.value) return;
    if (shown) {
      pending.value.reset();
    } else if (now - pending.since >= settings_.giveUpAfterSeconds) {
      pending.value.reset();
      ++counts_.commandsUnconfirmed;
    }
  };
  if (!latest_) return;
  const Sample& s = *latest_;
  settle(engage_, engage_.value && s.engaged == *engage_.value);
  settle(headingHold_, headingHold_.value && s.headingHold == *headingHold_.value);
  settle(frozen_, frozen_.value && s.frozen == *frozen_.value);
  settle(headingBug_, headingBug_.value && SameAngle(s.headingBug, *headingBug_.value));
  settle(transponder_, transponder_.value && s.transponder == *transponder_.value);
}

// Until FlightGear shows a change a unit asked for, the units keep seeing their
// own request: a line sent before FlightGear read the command must not look like
// the pilot undoing it (a unit uncouples when it sees the autopilot off).
void Bridge::ShowPending() {
  if (engage_.value) sim_.Set(kTokenAutopilotEngaged, *engage_.value ? 1.0 : 0.0);
  if (headingHold_.value) {
    sim_.Set(kTokenHeadingHold, *headingHold_.value ? 1.0 : 0.0);
    // Without a master switch, heading hold is what engages the autopilot.
    if (aircraft_.engageNode.empty() && *headingHold_.value) sim_.Set(kTokenAutopilotEngaged, 1.0);
  }
  if (headingBug_.value) sim_.Set(kTokenHeadingBug, *headingBug_.value);
  if (transponder_.value)
    if (std::optional<uint32_t> bcd = TransponderBcd(*transponder_.value))
      sim_.SetTransponder(*bcd);
  if (frozen_.value) sim_.SetPaused(*frozen_.value);
}

bool Bridge::AnyPending() const {
  return engage_.value || headingHold_.value || frozen_.value || headingBug_.value ||
         transponder_.value;
}

void Bridge::OnKeyEvent(uint32_t eventId, uint32_t value, double now) {
  auto ask = [now](auto& pending, auto wanted) {
    pending.value = wanted;
    pending.since = now;
  };
  bool coupling = eventId == kEventAutopilotEngage || eventId == kEventHeadingHoldOn ||
                  eventId == kEventHeadingBugSet;
  if (coupling && !aircraft_.HasAutopilot()) {
    // Nobody in FlightGear reads these: say so once instead of sending them.
    if (!toldNoCoupling_) {
      toldNoCoupling_ = true;
      Tell("coupling unavailable on this aircraft: no autopilot mapping");
    }
    return;
  }
  switch (eventId) {
    case kEventAutopilotEngage:
      if (aircraft_.engageNode.empty()) return;  // no master switch: heading hold engages it
      ask(engage_, true);
      break;
    case kEventHeadingHoldOn:
      ask(headingHold_, true);
      break;
    case kEventHeadingBugSet:
      ask(headingBug_, Wrap360(double(int32_t(value))));
      break;
    case kEventTransponderSet:
      if (std::optional<int> code = TransponderCode(value))
        ask(transponder_, *code);
      else
        return;  // not a code a transponder can squawk
      break;
    case kEventPauseToggle: {
      bool frozenNow = frozen_.value ? *frozen_.value : latest_ && latest_->frozen;
      ask(frozen_, !frozenNow);
      break;
    }
    default:
      return;
  }
  ShowPending();
  if (latest_) SendCommand(now);
}

void Bridge::SendCommand(double now) {
  if (!latest_) return;
  const Sample& s = *latest_;
  Command c;
  c.engage = engage_.value ? *engage_.value : s.engaged;
  bool hold = headingHold_.value ? *headingHold_.value : s.headingHold;
  if (!aircraft_.headingMode.empty())
    c.headingLock = headingHold_.value && hold ? aircraft_.headingMode : s.headingModeText;
  else
    c.headingLock = hold ? "1" : "0";
  c.headingBug = headingBug_.value ? *headingBug_.value : Wrap360(s.headingBug);
  c.transponder = transponder_.value ? *transponder_.value : s.transponder;
  c.frozen = frozen_.value ? *frozen_.value : s.frozen;
  link_.Send(FormatCommand(c, aircraft_));
  ++counts_.commandsSent;
  lastSentAt_ = now;
}

std::string Bridge::StatusLine() const {
  char text[240];
  if (!latest_) {
    std::snprintf(text, sizeof text, "FlightGear: waiting for packets on %s:%u (%llu before start)",
                  settings_.address.c_str(), unsigned(ListenPort()),
                  static_cast<unsigned long long>(counts_.notStarted));
    return text;
  }
  const Sample& s = *latest_;
  char speed[64] = "true airspeed unknown";
  if (s.trueSource != TrueAirspeedSource::kNone)
    std::snprintf(speed, sizeof speed, "heading %.0f, %.1f kt true", Wrap360(s.headingMagnetic),
                  s.trueKt);
  bool groundKnown =
      s.Provides("gear-0-wow") || s.Provides("gear-1-wow") || s.Provides("gear-2-wow");
  std::snprintf(text, sizeof text,
                "FlightGear%s: sim time %.1f s (x%.1f)%s, %s, %s; %llu packets, "
                "%llu refused, %llu late",
                lost_ ? " LOST" : "", s.simTime, speedUp_, s.frozen ? " (paused)" : "", speed,
                !groundKnown ? "air/ground unknown"
                : s.onGround ? "on the ground"
                             : "in the air",
                static_cast<unsigned long long>(counts_.good),
                static_cast<unsigned long long>(counts_.RefusedTotal()),
                static_cast<unsigned long long>(counts_.late));
  if (!aircraft_.HasAutopilot())
    return text + std::string("; coupling unavailable: no autopilot mapping");
  return text;
}

}  // namespace host::flightgear
