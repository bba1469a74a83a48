// What each reader refuses, and how: the message names the file, the line and the
// element where the format has them, and the reason; the plan given is left as it
// was. Too many legs are refused with their count, however many there are.
#include <cmath>

#include "plan/route_database.h"
#include "plan_test_support.h"

namespace {

using namespace plantest;
using plan::Format;

// One reader call that must fail: `what` labels the trace, `text` is the whole input passed under
// the name "bad", and `error` must equal the outcome's message once that name and its colon are
// taken off.
struct Refusal {
  const char* what;
  Format format;
  std::string text;
  std::string error;  // the whole message after "bad: "
};

// n route points of a format, for the too-many-legs cases.
std::string Points(Format format, int n) {
  // Points are joined with nothing between them, except the newline that ends each FMS line, so
  // the result drops straight into a container element or after a header.
  std::string out;
  for (int i = 0; i < n; ++i) {
    // The latitude cycles through 0..79 and the longitude through 0..169, so every point is in
    // range and only the count can be refused; for example, i = 85 gives lat 5 and lon 85, and i =
    // 98 gives lat 18.
    std::string lat = std::to_string(i % 80), lon = std::to_string(i % 170);
    switch (format) {
      case Format::kGpx:
        out += "<rtept lat='" + lat + "' lon='" + lon + "'/>";
        break;
      case Format::kFlightGear:
        out += "<wp><ident>P</ident><lon>" + lon + "</lon><lat>" + lat + "</lat></wp>";
        break;
      case Format::kLittleNavmap:
        out += "<Waypoint><Ident>P</Ident><Pos Lon='" + lon + "' Lat='" + lat + "'/></Waypoint>";
        break;
      case Format::kXPlaneFms:
        out += "28 P DRCT 0 " + lat + " " + lon + "\n";
        break;
      case Format::kGarminFpl:
        // These route points carry only the ident P, so they resolve only when the text also holds
        // kFplTable, which defines P.
        out += "<route-point><waypoint-identifier>P</waypoint-identifier></route-point>";
        break;
      // Any other format gets no points, so its text would hold none.
      default:
        break;
    }
  }
  return out;
}

// n GPX waypoints (wpt) without a route.
std::string Waypoints(int n) {
  std::string out = Points(Format::kGpx, n);
  // Each `rtept` is renamed to `wpt`. The search resumes at the spot just replaced, which now
  // reads `wpt`, so each point is renamed exactly once; the points close themselves, so there is
  // no closing tag to rename.
  for (size_t at = out.find("rtept"); at != std::string::npos; at = out.find("rtept", at))
    out.replace(at, 5, "wpt");
  return out;
}

// This opens a version-2 route file, the one version the reader accepts; a case's points go
// between it and kFgEnd.
const std::string kFg = "<PropertyList><version type='int'>2</version><route>";
const std::string kFgEnd = "</route></PropertyList>";
// This opens the waypoint list; a case's Waypoint elements go between it and kLnmEnd.
const std::string kLnm = "<LittleNavmap><Flightplan><Waypoints>";
const std::string kLnmEnd = "</Waypoints></Flightplan></LittleNavmap>";
const std::string kFms = "I\n1100 Version\nCYCLE 1\nADEP EGLL\nADES LSGG\n";
// The table holds one user waypoint, P, at lat 1 and lon 2. The <flight-plan> element is left open
// so each case can append its <route> and close it.
const std::string kFplTable =
    "<flight-plan xmlns='http://www8.garmin.com/xmlschemas/FlightPlan/v1'><waypoint-table>"
    "<waypoint><identifier>P</identifier><type>USER WAYPOINT</type><lat>1</lat><lon>2</lon>"
    "</waypoint></waypoint-table>";

TEST(PlanRefusals, EachReaderRefusesWithFileLineElementAndReason) {
  // Each too-many-legs case uses 100 or more points, one past the 99 a program holds, and the
  // message gives the actual count (100, 120, 250). The GPX waypoint case shows that loose wpt
  // points are counted as well as route points.
  const Refusal cases[] = {
      // GPX
      {"wrong root", Format::kGpx, "<kml><rte/></kml>", "line 1, <kml>: root element is not <gpx>"},
      {"missing lon", Format::kGpx, "<gpx><rte>\n<rtept lat='1'/></rte></gpx>",
       "line 2, <rtept>: no lon attribute"},
      {"latitude range", Format::kGpx, "<gpx><rte><rtept lat='90.5' lon='0'/></rte></gpx>",
       "line 1, <rtept>: latitude 90.5 out of range -90..90"},
      {"longitude range", Format::kGpx, "<gpx><wpt lat='0' lon='-180.01'/></gpx>",
       "line 1, <wpt>: longitude -180.01 out of range -180..180"},
      {"nan", Format::kGpx, "<gpx><rte><rtept lat='nan' lon='0'/></rte></gpx>",
       "line 1, <rtept>: latitude is not a finite number"},
      {"infinity", Format::kGpx, "<gpx><rte><rtept lat='0' lon='inf'/></rte></gpx>",
       "line 1, <rtept>: longitude is not a finite number"},
      {"not a number", Format::kGpx, "<gpx><rte><rtept lat='12,5' lon='0'/></rte></gpx>",
       "line 1, <rtept>: lat is not a number"},
      {"endless name", Format::kGpx,
       "<gpx><rte><rtept lat='1' lon='2'><name>" + std::string(5000, 'A') +
           "</name></rtept></rte></gpx>",
       "line 1, <name>: text longer than 4096 characters"},
      {"cut file", Format::kGpx, "<gpx><rte><rtept lat='1' lon='2'>",
       "line 1: the file ends inside the document"},
      {"no points", Format::kGpx, "<gpx><trk/></gpx>", "no waypoints: the file holds no plan"},
      {"too many legs", Format::kGpx, "<gpx><rte>" + Points(Format::kGpx, 100) + "</rte></gpx>",
       "100 waypoints; a program holds at most 99"},
      {"too many waypoints", Format::kGpx, "<gpx>" + Waypoints(250) + "</gpx>",
       "250 waypoints; a program holds at most 99"},
      // FlightGear
      {"wrong root", Format::kFlightGear, "<gpx/>",
       "line 1, <gpx>: root element is not <PropertyList>"},
      {"version 1", Format::kFlightGear,
       "<PropertyList>\n<version>1</version><route/></PropertyList>",
       "line 2, <version>: version 1 is not read; only version 2"},
      {"huge version", Format::kFlightGear,
       "<PropertyList><version>1e300</version><route/></PropertyList>",
       "line 1, <version>: version 1e300 is not read; only version 2"},
      {"no version", Format::kFlightGear, "<PropertyList><route/></PropertyList>",
       "<version>: no version: only route files of version 2 are read"},
      {"missing coordinates", Format::kFlightGear,
       kFg + "\n<wp><type>basic</type><ident>X</ident></wp>" + kFgEnd,
       "line 2, <wp>: no <lon> and <lat>"},
      {"navaid without position", Format::kFlightGear,
       kFg + "<wp><type>navaid</type><ident>X</ident></wp>" + kFgEnd,
       "line 1, <wp>: no <lon> and <lat>"},
      {"missing lat", Format::kFlightGear, kFg + "<wp><ident>X</ident><lon>1</lon></wp>" + kFgEnd,
       "line 1, <wp>: no <lat>"},
      {"out of range", Format::kFlightGear,
       kFg + "<wp><ident>X</ident><lon>181</lon><lat>1</lat></wp>" + kFgEnd,
       "line 1, <wp>: longitude 181 out of range -180..180"},
      {"too many legs", Format::kFlightGear, kFg + Points(Format::kFlightGear, 120) + kFgEnd,
       "120 waypoints; a program holds at most 99"},
      // Little Navmap
      {"wrong root", Format::kLittleNavmap, "<LittleNavmapX/>",
       "line 1, <LittleNavmapX>: root element is not <LittleNavmap>"},
      {"missing position", Format::kLittleNavmap,
       kLnm + "\n<Waypoint><Ident>X</Ident></Waypoint>" + kLnmEnd, "line 2, <Waypoint>: no <Pos>"},
      {"missing Lat", Format::kLittleNavmap, kLnm + "<Waypoint><Pos Lon='1'/></Waypoint>" + kLnmEnd,
       "line 1, <Pos>: no Lat attribute"},
      {"out of range", Format::kLittleNavmap,
       kLnm + "<Waypoint><Pos Lon='1' Lat='-91'/></Waypoint>" + kLnmEnd,
       "line 1, <Waypoint>: latitude -91 out of range -90..90"},
      {"no waypoints", Format::kLittleNavmap, "<LittleNavmap><Flightplan/></LittleNavmap>",
       "<Waypoints>: no waypoints"},
      {"too many legs", Format::kLittleNavmap, kLnm + Points(Format::kLittleNavmap, 100) + kLnmEnd,
       "100 waypoints; a program holds at most 99"},
      // X-Plane
      {"not a plan", Format::kXPlaneFms, "<gpx/>\n",
       "line 1: not an X-Plane flight plan: the first line is not I or A"},
      {"old version", Format::kXPlaneFms, "I\n3 version\n1\n",
       "line 2: version 3 is not read; only version 1100"},
      {"missing coordinates", Format::kXPlaneFms, kFms + "NUMENR 1\n1 EGLL ADEP 0.000000 51.4\n",
       "line 7: a waypoint line has 6 fields (type ident via altitude latitude longitude), this "
       "one 5"},
      {"out of range", Format::kXPlaneFms, kFms + "NUMENR 1\n1 EGLL ADEP 0 51.4 200\n",
       "line 7: longitude 200 out of range -180..180"},
      {"nan", Format::kXPlaneFms, kFms + "NUMENR 1\n1 EGLL ADEP 0 nan 2\n",
       "line 7: latitude is not a finite number"},
      {"unknown type", Format::kXPlaneFms, kFms + "NUMENR 1\n5 EGLL ADEP 0 1 2\n",
       "line 7: waypoint type 5 is not 1, 2, 3, 11 or 28"},
      {"count mismatch", Format::kXPlaneFms, kFms + "NUMENR 3\n1 EGLL ADEP 0 1 2\n",
       "line 6, NUMENR: 3 waypoints declared, 1 given"},
      {"huge NUMENR", Format::kXPlaneFms, kFms + "NUMENR 41111111111111111111111\n",
       "line 6, NUMENR: not a count"},
      {"fractional NUMENR", Format::kXPlaneFms, kFms + "NUMENR 2.5\n",
       "line 6, NUMENR: not a count"},
      {"no NUMENR", Format::kXPlaneFms, kFms + "1 EGLL ADEP 0 1 2\n",
       "line 6: a waypoint line before NUMENR"},
      {"too many legs", Format::kXPlaneFms, kFms + "NUMENR 100\n" + Points(Format::kXPlaneFms, 100),
       "100 waypoints; a program holds at most 99"},
      {"long line", Format::kXPlaneFms, "I\n" + std::string(600, 'x') + "\n",
       "line 2: line longer than 512 bytes"},
      // Garmin
      {"wrong root", Format::kGarminFpl, "<flightplan/>",
       "line 1, <flightplan>: root element is not <flight-plan>"},
      {"missing lat", Format::kGarminFpl,
       "<flight-plan><waypoint-table>\n<waypoint><identifier>A</identifier><lon>1</lon>"
       "</waypoint></waypoint-table></flight-plan>",
       "line 2, <waypoint>: no <lat>"},
      {"out of range", Format::kGarminFpl,
       "<flight-plan><waypoint-table><waypoint><identifier>A</identifier><lat>1</lat>"
       "<lon>-999</lon></waypoint></waypoint-table></flight-plan>",
       "line 1, <waypoint>: longitude -999 out of range -180..180"},
      {"unknown route point", Format::kGarminFpl,
       kFplTable + "<route>\n<route-point><waypoint-identifier>Q</waypoint-identifier>"
                   "</route-point></route></flight-plan>",
       "line 2, <route-point>: 'Q' is not in the waypoint table"},
      {"too many legs", Format::kGarminFpl,
       kFplTable + "<route>" + Points(Format::kGarminFpl, 100) + "</route></flight-plan>",
       "100 waypoints; a program holds at most 99"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(plan::FormatName(c.format)) + ": " + c.what);
    // The plan starts with one leg named KEEP. A refusal that cleared the plan, or filled part of
    // it, would change its size or that ident.
    plan::Plan result;
    result.legs.resize(1);
    std::strcpy(result.legs[0].ident, "KEEP");
    // The {} gives the default read options. The name "bad" is what every message is expected to
    // begin with.
    plan::Outcome outcome = plan::ReadPlanBytes(c.text, "bad", c.format, {}, &result);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "bad: " + c.error);
    // This is an ASSERT so that legs[0] below is never read from an empty vector.
    ASSERT_EQ(result.legs.size(), 1u);  // nothing half-read
    EXPECT_STREQ(result.legs[0].ident, "KEEP");
  }
}

// The most a program holds is read whole: 99 points give 99 legs in every format
// (the refusals above start at 100), the 99th as the last.
TEST(PlanRefusals, NinetyNinePointsAreAllRead) {
  // Each format gets exactly 99 points, the largest count a program holds, one below the refusals
  // above.
  const struct {
    Format format;
    std::string text;
  } cases[] = {
      {Format::kGpx, "<gpx><rte>" + Points(Format::kGpx, 99) + "</rte></gpx>"},
      {Format::kFlightGear, kFg + Points(Format::kFlightGear, 99) + kFgEnd},
      {Format::kLittleNavmap, kLnm + Points(Format::kLittleNavmap, 99) + kLnmEnd},
      {Format::kXPlaneFms, kFms + "NUMENR 99\n" + Points(Format::kXPlaneFms, 99)},
      {Format::kGarminFpl,
       kFplTable + "<route>" + Points(Format::kGarminFpl, 99) + "</route></flight-plan>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plan::FormatName(c.format));
    plan::Plan result;
    plan::Outcome outcome = plan::ReadPlanBytes(c.text, "whole", c.format, {}, &result);
    // The error is streamed so a refused format shows why it refused.
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_EQ(result.legs.size(), 99u);
    // The value is copied to a local first, because EXPECT_EQ takes its arguments by reference and
    // a field of a packed record cannot be bound to one.
    int lastDegrees = result.legs.back().latitude.degrees;  // a packed record's field
    // The last point is i = 98, whose latitude is 98 % 80 = 18. Garmin route points all resolve to
    // P, whose table latitude is 1, so that format is not checked.
    if (c.format != Format::kGarminFpl)  // its route points are all the table's one point
      EXPECT_EQ(lastDegrees, 98 % 80);
  }
  std::string route;
  // The idents alternate and start with LFPG, so i = 98, the 99th, is even and gives LFPG as the
  // last leg.
  for (int i = 0; i < 99; ++i) route += i % 2 ? "LSGG " : "LFPG ";
  plan::Plan result;
  // Route strings are resolved against the fixture databases, so each of the 99 idents must be
  // found there.
  plan::Outcome outcome = plan::ResolveRouteString(route, "route", Fixture("dtb"), &result);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  ASSERT_EQ(result.legs.size(), 99u);
  EXPECT_STREQ(result.legs.back().ident, "LFPG");
}

TEST(PlanRefusals, AProgramFileRefusalNamesLegLineAndCode) {
  plan::Plan result;
  plan::Outcome outcome =
      plan::ReadPlanBytes("AB\r\nNAME\r\nX 8* 33.50m\r\n", "p.prg", Format::kProgram, {}, &result);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error,
            "p.prg: leg 1, line 3: the coordinate does not start with its hemisphere letter "
            "(code 101)");
  // A path that cannot be read is refused by name, before any format is tried.
  plan::Outcome missing = plan::ReadPlanFile("/nonexistent/plan.gpx", Format::kGpx, {}, &result);
  EXPECT_EQ(missing.error, "/nonexistent/plan.gpx: no such file");
  plan::Outcome folder = plan::ReadPlanFile("/tmp", Format::kGpx, {}, &result);
  EXPECT_EQ(folder.error, "/tmp: not a regular file");
}

// A program a unit could not hold is never written: a coordinate past the pole or
// the date line, or minutes that are not minutes, are refused with the leg.
TEST(PlanRefusals, WritersRefuseALegNoProgramCanHold) {
  // The fifth value of each coordinate is its minutes. 90 degrees plus 0.5 minutes passes the
  // pole, 181 degrees passes the date line, 60.0 is not a minute value, and NAN is not a number.
  const struct {
    const char* what;
    GeoCoord latitude, longitude;
  } cases[] = {
      {"past the pole", {'N', 90, 0, 0, 0.5}, {'E', 0, 0, 0, 0.0}},
      {"past the date line", {'N', 10, 0, 0, 0.0}, {'W', 181, 0, 0, 0.0}},
      {"minutes out of range", {'S', 10, 0, 0, 60.0}, {'E', 0, 0, 0, 0.0}},
      {"minutes not a number", {'N', 10, 0, 0, NAN}, {'E', 0, 0, 0, 0.0}},
      {"no hemisphere", {'X', 10, 0, 0, 0.0}, {'E', 0, 0, 0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plan::Plan wild;
    // The leg is zero-initialised, so the ident copied below and the untouched name both end in a
    // null.
    ProgramLeg leg{};
    std::strcpy(leg.ident, "BAD");
    leg.latitude = c.latitude;
    leg.longitude = c.longitude;
    wild.legs.push_back(leg);
    std::string bytes;
    // The write goes through GPX, and the legs are checked before any bytes are produced.
    plan::Outcome outcome = plan::WritePlanBytes(wild, Format::kGpx, &bytes, {});
    EXPECT_FALSE(outcome.ok);
    // Legs are counted from one and named by ident, so the only leg reads "leg 1 (BAD)".
    EXPECT_EQ(outcome.error, "leg 1 (BAD): coordinate out of range");
  }
}

}  // namespace
