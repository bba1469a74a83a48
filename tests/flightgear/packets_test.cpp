// The lines exchanged with FlightGear: what the reader takes and refuses, and the
// protocol file fgfs reads, which must list the fields the reader and the writer
// expect, in their order.
#include "packets.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <string>

#include "stand_in_flightgear.h"

namespace {

using namespace host::flightgear;

const AircraftMapping& C172p() { return *FindAircraft("c172p"); }
const AircraftMapping& Generic() { return *FindAircraft("generic"); }

// A line recorded from fgfs 2020.3 flying the c172p near Keflavik.
constexpr const char* kRecorded =
    "3.267,0,63.98502223,-22.65155271,3016.8,98.872,-9.737,82.49,86.40,9.51,8.82,6.968,-13.146,"
    "1200,94.09,91.28,0,0.00,0,0\n";

std::string Replaced(int field, const std::string& value) {
  std::string line = kRecorded;
  size_t start = 0;
  for (int i = 0; i < field; ++i) start = line.find(',', start) + 1;
  size_t end = line.find_first_of(",\n", start);
  return line.replace(start, end - start, value);
}

TEST(FlightGearPackets, ReadsARecordedLine) {
  Sample s;
  ASSERT_EQ(ParseSample(kRecorded, C172p(), &s), Verdict::kGood);
  EXPECT_DOUBLE_EQ(s.simTime, 3.267);
  EXPECT_FALSE(s.frozen);
  EXPECT_DOUBLE_EQ(s.latitude, 63.98502223);
  EXPECT_DOUBLE_EQ(s.longitude, -22.65155271);
  EXPECT_DOUBLE_EQ(s.altitudeFt, 3016.8);
  EXPECT_DOUBLE_EQ(s.headingMagnetic, 98.872);
  EXPECT_DOUBLE_EQ(s.variationEast, -9.737);
  EXPECT_DOUBLE_EQ(s.indicatedKt, 82.49);
  EXPECT_DOUBLE_EQ(s.trueKt, 86.40);
  EXPECT_DOUBLE_EQ(s.temperatureC, 9.51);
  EXPECT_DOUBLE_EQ(s.windKt, 8.82);
  EXPECT_DOUBLE_EQ(s.windFromNorthFps, 6.968);
  EXPECT_DOUBLE_EQ(s.windFromEastFps, -13.146);
  EXPECT_EQ(s.transponder, 1200);
  EXPECT_DOUBLE_EQ(s.groundSpeedKt, 94.09);
  EXPECT_DOUBLE_EQ(s.trackTrue, 91.28);
  EXPECT_FALSE(s.onGround);
  EXPECT_FALSE(s.engaged);
  EXPECT_FALSE(s.headingHold);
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
  EXPECT_EQ(notStarted, 10);
  EXPECT_EQ(good, 250);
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
      {Replaced(4, ""), Verdict::kNotANumber},
      {Replaced(4, "3000ft"), Verdict::kNotANumber},
      {Replaced(4, " 3000"), Verdict::kNotANumber},
      {Replaced(1, "2"), Verdict::kNotANumber},        // a bool is 0 or 1
      {Replaced(13, "1200.5"), Verdict::kNotANumber},  // the transponder is an integer
      {Replaced(2, "90.5"), Verdict::kOutOfRange},     // latitude
      {Replaced(3, "-180.01"), Verdict::kOutOfRange},  // longitude
      {Replaced(6, "181"), Verdict::kOutOfRange},      // variation
      {Replaced(9, "150"), Verdict::kOutOfRange},      // temperature
      {Replaced(13, "1280"), Verdict::kOutOfRange},    // no digit 8 in a squawk
      {Replaced(13, "10000"), Verdict::kOutOfRange},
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
  for (const AircraftMapping& aircraft : AircraftMappings()) {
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
