// The bridge against a stand-in FlightGear on loopback, with its clock in the
// test's hands: what reaches the simulator variables, what is refused, how many
// panel updates FlightGear's time makes due, silence, and the commands sent back.
#include "bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "sim_state.h"
#include "stand_in_flightgear.h"

namespace {

using namespace host::flightgear;

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { Open("c172p"); }

  void Open(const char* aircraft) {
    bridge_.reset();
    peer_ = std::make_unique<fgtest::StandInFlightGear>(MappingFor(BuiltInMappings(), aircraft));
    BridgeSettings settings;
    settings.aircraft = aircraft;
    settings.listenPort = 0;
    settings.sendPort = peer_->InputPort();
    bridge_ = std::make_unique<Bridge>(sim_, settings);
    bridge_->SetStatusObserver([this](const std::string& m) { messages_.push_back(m); });
    peer_->AimAt(bridge_->ListenPort());
    Sample& a = peer_->aircraft;
    a.simTime = 10.0;
    a.latitude = 64.0;
    a.longitude = -22.65;
    a.altitudeFt = 3000;
    a.headingMagnetic = 100;
    a.variationEast = -10;
    a.trueKt = 100;
    a.transponder = 1200;
    a.headingBug = 40;
  }

  // The peer sends its aircraft as it is; the bridge reads at `now`.
  void Exchange(double now) {
    peer_->Send(peer_->aircraft);
    bridge_->Poll(now);
  }

  int TakeAll() {
    int n = bridge_->DueUpdates();
    for (int i = 0; i < n; ++i) bridge_->TakeUpdate();
    return n;
  }

  host::SimState sim_;
  std::unique_ptr<fgtest::StandInFlightGear> peer_;
  std::unique_ptr<Bridge> bridge_;
  std::vector<std::string> messages_;
};

TEST_F(BridgeTest, UpdatesFollowFlightGearsSimulatedTime) {
  Exchange(0.0);
  EXPECT_EQ(TakeAll(), 0);  // the first line only sets the clock
  peer_->aircraft.simTime += 1.0;
  Exchange(1.0);
  EXPECT_EQ(TakeAll(), 18);
  // Speed-up 8: eight simulated seconds in one real one, up to the catch-up bound.
  peer_->aircraft.simTime += 4.0;
  Exchange(1.5);
  EXPECT_EQ(TakeAll(), 72);
  peer_->aircraft.simTime += 10.0;
  Exchange(2.0);
  EXPECT_EQ(TakeAll(), 90);
  EXPECT_EQ(bridge_->Counts().skippedUpdates, 90u);
  // Paused: FlightGear's clock stands, and no update is due.
  peer_->aircraft.frozen = true;
  for (int i = 1; i <= 18; ++i) Exchange(2.0 + i / 18.0);
  EXPECT_EQ(TakeAll(), 0);
  EXPECT_TRUE(sim_.Paused());
  // Paused while its clock still moves: still none, and none owed on resuming.
  for (int i = 1; i <= 18; ++i) {
    peer_->aircraft.simTime += 1.0 / 18;
    Exchange(3.0 + i / 36.0);
  }
  EXPECT_EQ(TakeAll(), 0);
  peer_->aircraft.frozen = false;
  peer_->aircraft.simTime += 0.5;
  Exchange(3.5);
  EXPECT_EQ(TakeAll(), 9);
  EXPECT_FALSE(sim_.Paused());
}

TEST_F(BridgeTest, RefusedAndLateLinesChangeNothing) {
  Exchange(0.0);
  peer_->aircraft.simTime += 1.0;
  Exchange(0.1);
  int due = bridge_->DueUpdates();
  double latitude = sim_.Latitude(), heading = sim_.Get(kTokenHeading);
  std::string good = FormatSample(peer_->aircraft, *FindAircraft("c172p"));
  Sample late = peer_->aircraft;
  late.simTime -= 0.5;
  late.latitude = 10;
  std::string nanLine = good;
  nanLine.replace(nanLine.find("64.0"), 4, "nan0");
  const std::string bad[] = {
      "garbage\n",
      good.substr(0, good.size() / 2),
      nanLine,
      std::string(5000, 'x'),  // longer than any line: refused unread
      FormatSample(late, *FindAircraft("c172p")),
  };
  for (const std::string& line : bad) peer_->SendLine(line);
  bridge_->Poll(0.2);
  EXPECT_EQ(sim_.Latitude(), latitude);
  EXPECT_EQ(sim_.Get(kTokenHeading), heading);
  EXPECT_EQ(bridge_->DueUpdates(), due);
  const BridgeCounts& c = bridge_->Counts();
  EXPECT_EQ(c.refused[size_t(Verdict::kWrongFieldCount)], 2u);
  EXPECT_EQ(c.refused[size_t(Verdict::kNotANumber)], 1u);
  EXPECT_EQ(c.refused[size_t(Verdict::kTooLong)], 1u);
  EXPECT_EQ(c.late, 1u);
  EXPECT_EQ(c.good, 2u);
  // And the next good line is taken as usual.
  peer_->aircraft.latitude = 64.5;
  Exchange(0.3);
  EXPECT_NEAR(sim_.Latitude(), 64.5, 1e-9);
}

TEST_F(BridgeTest, SilenceIsReportedOnceAndClearsWhenLinesReturn) {
  Exchange(100.0);
  bridge_->Poll(101.9);
  EXPECT_FALSE(bridge_->Lost());
  bridge_->Poll(102.1);
  EXPECT_TRUE(bridge_->Lost());
  bridge_->Poll(105.0);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0], "FlightGear connected");
  EXPECT_EQ(messages_[1].rfind("FlightGear lost", 0), 0u) << messages_[1];
  EXPECT_NE(bridge_->StatusLine().find("LOST"), std::string::npos);
  // The last values are held meanwhile.
  EXPECT_NEAR(sim_.Latitude(), 64.0, 1e-9);
  peer_->aircraft.simTime += 0.1;
  Exchange(106.0);
  EXPECT_FALSE(bridge_->Lost());
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[2], "FlightGear back");
  EXPECT_EQ(bridge_->StatusLine().find("LOST"), std::string::npos);
}

TEST_F(BridgeTest, NeverLostBeforeTheFirstGoodLine) {
  bridge_->Poll(0.0);
  peer_->SendLine(FormatSample(Sample{}, *FindAircraft("c172p")));  // before the start
  bridge_->Poll(1.0);
  bridge_->Poll(60.0);
  EXPECT_FALSE(bridge_->Lost());
  EXPECT_TRUE(messages_.empty());
  EXPECT_NE(bridge_->StatusLine().find("waiting"), std::string::npos);
}

TEST_F(BridgeTest, CommandsCarryFlightGearsOwnValuesBesideTheChange) {
  Exchange(0.0);
  EXPECT_TRUE(peer_->ReceiveCommands().empty());  // nothing changed, nothing sent
  bridge_->OnKeyEvent(kEventHeadingBugSet, 275, 0.05);
  std::vector<std::string> sent = peer_->ReceiveCommands();
  // engage, heading hold, bug, transponder, freeze: only the bug is the unit's.
  ASSERT_EQ(sent, std::vector<std::string>{"0,0,275.00,1200,0\n"});
  // Until FlightGear shows the new bug, the units see their own request...
  EXPECT_EQ(sim_.Get(kTokenHeadingBug), 275.0);
  peer_->aircraft.headingBug = 40;  // FlightGear has not read it yet
  Exchange(0.1);
  EXPECT_EQ(sim_.Get(kTokenHeadingBug), 275.0);
  // ...and it is sent again, slowly, until FlightGear shows it.
  Exchange(0.5);
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  Exchange(1.1);
  EXPECT_EQ(peer_->ReceiveCommands().size(), 1u);
  peer_->aircraft.headingBug = 275;
  Exchange(1.2);
  Exchange(2.5);
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  // The pilot turns the bug in FlightGear: the bridge does not fight it.
  peer_->aircraft.headingBug = 300;
  Exchange(3.0);
  Exchange(6.0);
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  EXPECT_EQ(sim_.Get(kTokenHeadingBug), 300.0);
}

TEST_F(BridgeTest, EachKeyEventBecomesItsProperty) {
  Exchange(0.0);
  bridge_->OnKeyEvent(kEventAutopilotEngage, 0, 0.0);
  bridge_->OnKeyEvent(kEventHeadingHoldOn, 0, 0.0);
  bridge_->OnKeyEvent(kEventTransponderSet, 0x4721, 0.0);
  bridge_->OnKeyEvent(kEventTransponderSet, 0x4781, 0.0);  // no such squawk: ignored
  bridge_->OnKeyEvent(kEventHeadingBugSet, uint32_t(-30), 0.0);
  bridge_->OnKeyEvent(kEventPauseToggle, 0, 0.0);
  std::vector<std::string> sent = peer_->ReceiveCommands();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "1,1,330.00,4721,1\n");
  EXPECT_TRUE(peer_->aircraft.engaged && peer_->aircraft.headingHold && peer_->aircraft.frozen);
  // Shown by FlightGear: nothing more to send; a second pause toggle resumes.
  Exchange(0.1);
  bridge_->OnKeyEvent(kEventPauseToggle, 0, 0.2);
  EXPECT_EQ(peer_->ReceiveCommands(), std::vector<std::string>{"1,1,330.00,4721,0\n"});
  Exchange(0.3);
  Exchange(9.0);
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  EXPECT_EQ(bridge_->Counts().commandsUnconfirmed, 0u);
}

TEST_F(BridgeTest, ACommandFlightGearNeverShowsIsGivenUp) {
  Exchange(0.0);
  bridge_->OnKeyEvent(kEventHeadingHoldOn, 0, 0.0);
  peer_->aircraft.headingHold = false;  // an aircraft whose autopilot refuses
  for (double t = 0.5; t <= 8.0; t += 0.5) {
    peer_->ReceiveCommands();
    peer_->aircraft.headingHold = false;
    Exchange(t);
  }
  EXPECT_EQ(bridge_->Counts().commandsUnconfirmed, 1u);
  EXPECT_EQ(sim_.Get(kTokenHeadingHold), 0.0);
  EXPECT_LE(bridge_->Counts().commandsSent, 7u);
}

TEST_F(BridgeTest, TheGenericAutopilotIsEngagedByItsHeadingMode) {
  Open("generic");
  Exchange(0.0);
  EXPECT_EQ(sim_.Get(kTokenAutopilotEngaged), 0.0);
  bridge_->OnKeyEvent(kEventAutopilotEngage, 0, 0.0);  // no master switch: nothing to send
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  bridge_->OnKeyEvent(kEventHeadingHoldOn, 0, 0.0);
  EXPECT_EQ(peer_->ReceiveCommands(), std::vector<std::string>{"dg-heading-hold,40.00,1200,0\n"});
  EXPECT_EQ(sim_.Get(kTokenAutopilotEngaged), 1.0);
  Exchange(0.1);
  EXPECT_EQ(sim_.Get(kTokenAutopilotEngaged), 1.0);
  EXPECT_EQ(sim_.Get(kTokenHeadingHold), 1.0);
}

TEST_F(BridgeTest, AnAircraftWithoutAMappingCouplesToNothingAndSaysSoOnce) {
  Open("ufo");
  Exchange(0.0);
  sim_.Set(kTokenAutopilotEngaged, 1.0);  // as the host sets it on the unit's key event
  for (int i = 0; i < 3; ++i) {
    bridge_->OnKeyEvent(kEventAutopilotEngage, 0, 0.1);
    bridge_->OnKeyEvent(kEventHeadingHoldOn, 0, 0.1);
    bridge_->OnKeyEvent(kEventHeadingBugSet, 90, 0.1);
  }
  EXPECT_TRUE(peer_->ReceiveCommands().empty());
  EXPECT_EQ(std::count(messages_.begin(), messages_.end(),
                       "coupling unavailable on this aircraft: no autopilot mapping"),
            1);
  EXPECT_NE(bridge_->StatusLine().find("coupling unavailable"), std::string::npos);
  // The units see the autopilot off, so they do not fly as if coupled.
  Exchange(0.2);
  EXPECT_EQ(sim_.Get(kTokenAutopilotEngaged), 0.0);
  EXPECT_EQ(sim_.Get(kTokenHeadingHold), 0.0);
  // What the aircraft has still works: the transponder goes out without autopilot fields.
  bridge_->OnKeyEvent(kEventTransponderSet, 0x4721, 0.3);
  EXPECT_EQ(peer_->ReceiveCommands(), std::vector<std::string>{"4721,0\n"});
}

TEST_F(BridgeTest, AFieldTheAircraftLacksIsToldOnceAndLeftAlone) {
  Exchange(0.0);
  ASSERT_EQ(sim_.Get(kTokenHeadingBug), 40.0);
  peer_->aircraft.absent = {"transponder", "heading-bug"};
  peer_->aircraft.headingBug = 0;  // what a missing property would read as a number
  // Absent for a moment while FlightGear starts its systems: not told yet.
  peer_->aircraft.simTime += 2;
  Exchange(1);
  EXPECT_EQ(messages_.size(), 1u) << messages_.back();  // "connected" only
  for (int i = 2; i <= 6; ++i) {
    peer_->aircraft.simTime += 1;
    Exchange(i);
  }
  EXPECT_EQ(sim_.Get(kTokenHeadingBug), 40.0);
  int transponder = 0, bug = 0;
  for (const std::string& m : messages_) {
    transponder += m.find("does not provide transponder (/instrumentation/transponder/id-code)") !=
                   std::string::npos;
    bug += m.find("does not provide heading-bug") != std::string::npos;
  }
  EXPECT_EQ(transponder, 1);
  EXPECT_EQ(bug, 0);  // a setting that exists once the units set it
}

TEST(BridgeSetup, RefusesANameFlightGearWouldNotTake) {
  host::SimState sim;
  BridgeSettings settings;
  settings.listenPort = 0;
  for (const char* name : {"", "../c172p", "c172p,x", "a--b"}) {
    settings.aircraft = name;
    EXPECT_THROW(Bridge(sim, settings), std::runtime_error) << name;
  }
}

}  // namespace
