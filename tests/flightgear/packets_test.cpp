// The lines exchanged with FlightGear: what the reader takes and refuses, and the
// protocol file fgfs reads, which must list the fields the reader and the writer
// expect, in their order.
#include "packets.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cmath>
#include <regex>
#include <string>
#include <utility>

#include "stand_in_flightgear.h"

namespace {

using namespace host::flightgear;

const AircraftMapping& C172p() { return *FindAircraft("c172p"); }
const AircraftMapping& Generic() { return *FindAircraft("generic"); }

// A line recorded from fgfs 2020.3 flying the c172p near Keflavik, wind 270 at 15
// kt. Its autopilot fields are present, its heading bug not yet set (empty).
constexpr const char* kRecorded =
    "10.008,0,64.00373726,-22.64905531,3157.4,9.277724104,-9.741377423,60.46239081,63.59595691,"
    "106.3595393,24.17899339,-14.41444615,10.39482084,15,-9.241744672e-07,-25.31714786,"
    "-1.215106562e-07,1200,64.62413775,12.79654271,false,false,false,,false,false\n";

// The same from the UFO (no JSBSim, no autopilot mapping), turning right.
constexpr const char* kRecordedUfo =
    "10.008,0,64.00839100,-22.64400659,3000.0,44.738186,-9.740417559,194.3844492,,268.7580585,"
    "188.1706942,0,10.70672537,15,-9.241744672e-07,-25.31714786,-1.855253467e-07,1200,"
    "194.3844492,34.96831712,false,,\n";

std::string Replaced(int field, const std::string& value, std::string line = kRecorded) {
  size_t start = 0;
  for (int i = 0; i < field; ++i) start = line.find(',', start) + 1;
  size_t end = line.find_first_of(",\n", start);
  return line.replace(start, end - start, value);
}

constexpr int kJsbsimField = 8, kTransponderField = 17;

TEST(FlightGearPackets, ReadsARecordedLine) {
  Sample s;
  ASSERT_EQ(ParseSample(kRecorded, C172p(), &s), Verdict::kGood);
  EXPECT_DOUBLE_EQ(s.simTime, 10.008);
  EXPECT_FALSE(s.frozen);
  EXPECT_DOUBLE_EQ(s.latitude, 64.00373726);
  EXPECT_DOUBLE_EQ(s.longitude, -22.64905531);
  EXPECT_DOUBLE_EQ(s.altitudeFt, 3157.4);
  EXPECT_DOUBLE_EQ(s.headingMagnetic, 9.277724104);
  EXPECT_DOUBLE_EQ(s.variationEast, -9.741377423);
  EXPECT_DOUBLE_EQ(s.indicatedKt, 60.46239081);
  EXPECT_DOUBLE_EQ(s.trueKt, 63.59595691);
  EXPECT_EQ(s.trueSource, TrueAirspeedSource::kJsbsim);
  EXPECT_DOUBLE_EQ(s.temperatureC, 10.39482084);
  EXPECT_DOUBLE_EQ(s.windKt, 15);
  EXPECT_DOUBLE_EQ(s.windFromNorthFps, -9.241744672e-07);
  EXPECT_DOUBLE_EQ(s.windFromEastFps, -25.31714786);
  EXPECT_EQ(s.transponder, 1200);
  EXPECT_DOUBLE_EQ(s.groundSpeedKt, 64.62413775);
  EXPECT_DOUBLE_EQ(s.trackTrue, 12.79654271);
  EXPECT_FALSE(s.onGround);
  EXPECT_FALSE(s.engaged);
  EXPECT_FALSE(s.headingHold);
  EXPECT_EQ(s.absent, std::vector<std::string>{"heading-bug"});
  EXPECT_TRUE(MissingFields(s).empty());
}

// The velocity over ground minus the wind is FlightGear's true airspeed: on every
// recorded c172p line once JSBSim runs, with JSBSim's own value taken away, it
// gives JSBSim's within 0.05 kt (a sign slip on the wind would be 15 kt off).
TEST(FlightGearPackets, TrueAirspeedWithoutJsbsimMatchesJsbsims) {
  int compared = 0;
  for (const std::string& line :
       fgtest::StandInFlightGear::Recording(FIXTURES "/c172p-bikf-wind.txt")) {
    Sample jsbsim, derived;
    if (ParseSample(line, C172p(), &jsbsim) != Verdict::kGood || jsbsim.simTime < 1) continue;
    ASSERT_EQ(ParseSample(Replaced(kJsbsimField, "", line), C172p(), &derived), Verdict::kGood);
    ASSERT_EQ(derived.trueSource, TrueAirspeedSource::kGroundMinusWind);
    EXPECT_NEAR(derived.trueKt, jsbsim.trueKt, 0.05) << line;
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

// Without JSBSim's own figure: 100 kt north over ground, and the wind blowing from
// the north (a headwind), from the south (a tailwind), across, or not at all. The
// north component enters with its sign: the recordings' west wind has none.
TEST(FlightGearPackets, TrueAirspeedTakesTheWindsNorthComponentWithItsSign) {
  constexpr double kFpsPerKnot = 1852.0 / 3600.0 / 0.3048;
  constexpr int kSpeedNorth = 9, kSpeedEast = 10, kSpeedDown = 11;
  constexpr int kWindFromNorth = 14, kWindFromEast = 15, kWindFromDown = 16;
  const struct {
    const char* wind;
    double fromNorthKt, fromEastKt, trueKt;
  } cases[] = {
      {"from the north", 20, 0, 120},
      {"from the south", -20, 0, 80},
      {"from the east", 0, 20, std::hypot(100.0, 20.0)},
      {"calm", 0, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wind);
    std::string line = Replaced(kJsbsimField, "");
    const std::pair<int, double> fields[] = {{kSpeedNorth, 100 * kFpsPerKnot},
                                             {kSpeedEast, 0},
                                             {kSpeedDown, 0},
                                             {kWindFromNorth, c.fromNorthKt * kFpsPerKnot},
                                             {kWindFromEast, c.fromEastKt * kFpsPerKnot},
                                             {kWindFromDown, 0}};
    for (auto [field, value] : fields) line = Replaced(field, std::to_string(value), line);
    Sample s;
    ASSERT_EQ(ParseSample(line, C172p(), &s), Verdict::kGood) << line;
    ASSERT_EQ(s.trueSource, TrueAirspeedSource::kGroundMinusWind);
    EXPECT_NEAR(s.trueKt, c.trueKt, 0.01);
  }
}

TEST(FlightGearPackets, TheUfoGivesTrueAirspeedHeadingAndPositionWithoutAnAutopilot) {
  AircraftMapping ufo = MappingFor(BuiltInMappings(), "ufo");
  Sample s;
  ASSERT_EQ(ParseSample(kRecordedUfo, ufo, &s), Verdict::kGood);
  EXPECT_EQ(s.trueSource, TrueAirspeedSource::kGroundMinusWind);
  // 268.76 ft/s north, 188.17 east over ground, the air going east at 25.32.
  EXPECT_NEAR(s.trueKt, 186.19, 0.01);
  EXPECT_DOUBLE_EQ(s.headingMagnetic, 44.738186);
  EXPECT_DOUBLE_EQ(s.latitude, 64.00839100);
  EXPECT_FALSE(s.engaged);
  EXPECT_TRUE(MissingFields(s).empty());  // gear[0] reports, the others are not needed
  int good = 0;
  double firstHeading = -1, lastHeading = -1;
  for (const std::string& line :
       fgtest::StandInFlightGear::Recording(FIXTURES "/ufo-bikf-turn.txt")) {
    Verdict v = ParseSample(line, ufo, &s);
    ASSERT_TRUE(v == Verdict::kGood || v == Verdict::kNotStarted) << VerdictName(v) << ": " << line;
    if (v != Verdict::kGood) continue;
    ++good;
    // Still air apart from the west wind: never more than the ground speed plus 15 kt.
    EXPECT_NEAR(s.trueKt, s.groundSpeedKt, 15.5) << line;
    (firstHeading < 0 ? firstHeading : lastHeading) = s.headingMagnetic;
  }
  EXPECT_GT(good, 150);
  EXPECT_GT(lastHeading - firstHeading, 30);  // the heading flows through the turn
}

TEST(FlightGearPackets, EveryRecordedLineIsTakenOrKnownAsBeforeTheStart) {
  int good = 0, notStarted = 0;
  for (const std::string& line :
       fgtest::StandInFlightGear::Recording(FIXTURES "/c172p-bikf-start.txt")) {
    Sample s;
    Verdict v = ParseSample(line, C172p(), &s);
    ASSERT_TRUE(v == Verdict::kGood || v == Verdict::kNotStarted) << VerdictName(v) << ": " << line;
    (v == Verdict::kGood ? good : notStarted)++;
  }
  EXPECT_EQ(notStarted, 61);
  EXPECT_EQ(good, 225);
}

// An optional field sent empty is absent, never 0; told by the name a pilot sees.
TEST(FlightGearPackets, AnEmptyOptionalFieldIsAbsentNotZero) {
  struct Case {
    int field;
    const char* missing;
  };
  const Case cases[] = {
      {5, "heading"},
      {kTransponderField, "transponder"},
      {12, "temperature"},
  };
  for (const Case& c : cases) {
    Sample s;
    ASSERT_EQ(ParseSample(Replaced(c.field, ""), C172p(), &s), Verdict::kGood) << c.missing;
    EXPECT_FALSE(s.Provides(c.missing));
    EXPECT_EQ(MissingFields(s), std::vector<std::string>{c.missing});
  }
  // No JSBSim and no ground velocity: the true airspeed itself is missing.
  Sample s;
  std::string noSpeed = Replaced(kJsbsimField, "", Replaced(9, ""));
  ASSERT_EQ(ParseSample(noSpeed, C172p(), &s), Verdict::kGood);
  EXPECT_EQ(s.trueSource, TrueAirspeedSource::kNone);
  EXPECT_EQ(MissingFields(s), std::vector<std::string>{"true-airspeed"});
  // The message names only properties the reader reads ('*' stands for a part).
  std::string said = FieldNode("true-airspeed", C172p());
  std::regex property(R"(/[A-Za-z0-9_./*-]*[A-Za-z0-9_*])");
  int named = 0;
  for (auto it = std::sregex_iterator(said.begin(), said.end(), property);
       it != std::sregex_iterator(); ++it, ++named) {
    std::string pattern = std::regex_replace(it->str(), std::regex(R"(\*)"), "[a-z]+");
    bool read = false;
    for (const Field& f : OutputFields(C172p()))
      read |= std::regex_match(f.node, std::regex(pattern));
    EXPECT_TRUE(read) << it->str() << " is named but not read";
  }
  EXPECT_GE(named, 3) << said;
  // No gear reports weight on wheels: on-ground is missing.
  std::string noGear = Replaced(20, "", Replaced(21, "", Replaced(22, "")));
  ASSERT_EQ(ParseSample(noGear, C172p(), &s), Verdict::kGood);
  EXPECT_EQ(MissingFields(s), std::vector<std::string>{"on-ground"});
  // Position and time are never optional.
  EXPECT_EQ(ParseSample(Replaced(2, ""), C172p(), &s), Verdict::kNotANumber);
}

TEST(FlightGearPackets, RefusesBadLinesWhole) {
  struct Case {
    std::string line;
    Verdict verdict;
  };
  std::string recorded = kRecorded;
  const Case cases[] = {
      {"", Verdict::kWrongFieldCount},
      {recorded.substr(0, recorded.rfind(',')) + "\n", Verdict::kWrongFieldCount},
      {recorded.substr(0, recorded.size() - 1) + ",0\n", Verdict::kWrongFieldCount},
      {recorded + recorded, Verdict::kWrongFieldCount},
      {std::string(kMaxLineBytes + 1, '1'), Verdict::kTooLong},
      {Replaced(2, "nan"), Verdict::kNotANumber},
      {Replaced(2, "inf"), Verdict::kNotANumber},
      {Replaced(4, ""), Verdict::kNotANumber},  // the altitude is required
      {Replaced(20, "maybe"), Verdict::kNotANumber},
      {Replaced(4, "3000ft"), Verdict::kNotANumber},
      {Replaced(4, " 3000"), Verdict::kNotANumber},
      {Replaced(1, "2"), Verdict::kNotANumber},                       // a bool is 0 or 1
      {Replaced(kTransponderField, "1200.5"), Verdict::kNotANumber},  // an integer
      {Replaced(2, "90.5"), Verdict::kOutOfRange},                    // latitude
      {Replaced(3, "-180.01"), Verdict::kOutOfRange},                 // longitude
      {Replaced(6, "181"), Verdict::kOutOfRange},                     // variation
      {Replaced(12, "150"), Verdict::kOutOfRange},                    // temperature
      {Replaced(kTransponderField, "1280"), Verdict::kOutOfRange},    // no digit 8 in a squawk
      {Replaced(kTransponderField, "10000"), Verdict::kOutOfRange},
      {Replaced(0, "-1"), Verdict::kOutOfRange},  // simulated time
      {Replaced(0, "0.000"), Verdict::kNotStarted},
      {Replaced(4, "-9999.0"), Verdict::kNotStarted},
  };
  for (const Case& c : cases) {
    Sample s;
    s.altitudeFt = 1234;  // untouched by a refused line
    EXPECT_EQ(ParseSample(c.line, C172p(), &s), c.verdict) << c.line;
    EXPECT_EQ(s.altitudeFt, 1234) << c.line;
  }
}

TEST(FlightGearPackets, AStringModeAutopilotReadsItsLateralMode) {
  Sample s;
  s.simTime = 5;
  s.latitude = 64;
  s.headingModeText = "dg-heading-hold";
  std::string line = FormatSample(s, Generic());
  Sample read;
  ASSERT_EQ(ParseSample(line, Generic(), &read), Verdict::kGood) << line;
  EXPECT_TRUE(read.engaged);
  EXPECT_TRUE(read.headingHold);
  s.headingModeText = "wing-leveler";
  ASSERT_EQ(ParseSample(FormatSample(s, Generic()), Generic(), &read), Verdict::kGood);
  EXPECT_TRUE(read.engaged);
  EXPECT_FALSE(read.headingHold);
  s.headingModeText = "";
  ASSERT_EQ(ParseSample(FormatSample(s, Generic()), Generic(), &read), Verdict::kGood);
  EXPECT_FALSE(read.engaged);
  // Both fields read the one mode property: different texts are not FlightGear's.
  std::string twoModes = FormatSample(s, Generic());
  twoModes.replace(twoModes.rfind(",,"), 2, ",wing-leveler,");
  EXPECT_EQ(ParseSample(twoModes, Generic(), &read), Verdict::kOutOfRange) << twoModes;
  // A mode with a control character is not something FlightGear sends.
  std::string bad = FormatSample(s, Generic());
  bad.insert(bad.size() - 1, "\x01");
  EXPECT_EQ(ParseSample(bad, Generic(), &read), Verdict::kNotANumber);
}

TEST(FlightGearPackets, CommandLinesFollowTheInputFields) {
  Command c;
  c.engage = true;
  c.headingLock = "1";
  c.headingBug = 123.456;
  c.transponder = 7000;
  EXPECT_EQ(FormatCommand(c, C172p()), "1,1,123.46,7000,0\n");
  c.headingLock = "dg-heading-hold";
  c.frozen = true;
  // The generic autopilot has no master switch: no engage field.
  EXPECT_EQ(FormatCommand(c, Generic()), "dg-heading-hold,123.46,7000,1\n");
}

// The nodes of one section of a protocol file, in order; fails the test on XML errors.
std::vector<std::string> SectionNodes(const std::string& xml, const char* section) {
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  std::vector<std::string> nodes;
  bool inside = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String(section)) inside = true;
    if (reader.isEndElement() && reader.name() == QLatin1String(section)) inside = false;
    if (inside && reader.isStartElement() && reader.name() == QLatin1String("node"))
      nodes.push_back(reader.readElementText().toStdString());
    if (reader.isComment())
      EXPECT_EQ(reader.text().toString().indexOf("--"), -1)
          << "fgfs drops a protocol file with a double hyphen in a comment";
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return nodes;
}

TEST(FlightGearPackets, TheProtocolFileListsWhatTheReaderAndWriterExpect) {
  for (const AircraftMapping& aircraft : BuiltInMappings()) {
    SCOPED_TRACE(aircraft.name);
    std::string xml = ProtocolFile(aircraft);
    std::vector<std::string> out, in;
    for (const Field& f : OutputFields(aircraft)) out.push_back(f.node);
    for (const Field& f : InputFields(aircraft)) in.push_back(f.node);
    EXPECT_EQ(SectionNodes(xml, "output"), out);
    EXPECT_EQ(SectionNodes(xml, "input"), in);
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    // The reader takes what the writer writes.
    Sample s;
    s.simTime = 1;
    Sample read;
    EXPECT_EQ(ParseSample(FormatSample(s, aircraft), aircraft, &read), Verdict::kGood);
  }
}

}  // namespace
