// FlightGear's route-manager files: the PropertyList form of version 2 that fgfs
// loads with --flight-plan and its route manager saves:
//
//   <PropertyList>
//     <version type="int">2</version>
//     <departure><airport type="string">EGLL</airport>...</departure>
//     <destination><airport type="string">LSGG</airport>...</destination>
//     <route>
//       <wp n="0"><type type="string">basic</type><ident type="string">EGLL</ident>
//         <lon type="double">-0.4614</lon><lat type="double">51.4775</lat></wp>
//       ...
//
// Each wp with a position is a leg. The departure and destination airports, which
// FlightGear saves by ident only (with their runways), become the first and last
// legs at the airport's position from the airport database files, unless the route
// already starts or ends there; a runway leg (a runway of an airport, no position)
// becomes a leg at its airport's position in the same way. An airport the
// databases do not know is left out with a notice, as are the runways themselves,
// the procedures, airway (via) legs, discontinuities and vectors. A basic, navaid
// or hold point without a position is refused. Altitude and speed restrictions are
// ignored with a notice.
//
// Written back, every leg is a "basic" point with its ident and position (which
// fgfs takes as given, whatever its navigation data holds), and the first and last
// legs name the departure and destination airports when the databases know them
// as airports there.
#include "plan_reading.h"

namespace plan {

namespace {

struct RouteRead {
  std::vector<PendingLeg> entries;
  QString departure, destination;
  long departureLine = 0, destinationLine = 0;
};

// Reads <departure> or <destination>: the airport is kept; runways and procedures
// are reported as ignored.
bool ReadEndpoint(QXmlStreamReader& xml, ReadContext& context, RouteRead& route) {
  std::string which = xml.name().toString().toStdString();
  long line = long(xml.lineNumber());
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    std::optional<QString> text = ReadFieldText(xml, context);
    if (!text) return false;
    if (name == u"airport") {
      (which == "departure" ? route.departure : route.destination) = text->trimmed().toUpper();
      (which == "departure" ? route.departureLine : route.destinationLine) = line;
    } else if (!text->trimmed().isEmpty()) {
      context.Notice(which + " " + name.toString().toStdString() + " '" +
                     text->trimmed().toStdString() + "' ignored");
    }
  }
  return !FailOnXmlError(xml, context);
}

bool ReadRouteWaypoint(QXmlStreamReader& xml, ReadContext& context, RouteRead& route) {
  long line = long(xml.lineNumber());
  QString type, ident, name, lonText, latText, icao;
  bool hasLon = false, hasLat = false;
  while (xml.readNextStartElement()) {
    QStringView child = xml.name();
    if (child == u"type" || child == u"ident" || child == u"name" || child == u"lon" ||
        child == u"lat" || child == u"icao") {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (child == u"type") type = text->trimmed();
      if (child == u"ident") ident = *text;
      if (child == u"name") name = *text;
      if (child == u"icao") icao = text->trimmed();
      if (child == u"lon") lonText = *text, hasLon = true;
      if (child == u"lat") latText = *text, hasLat = true;
    } else {
      if (child.startsWith(u"alt") || child.startsWith(u"speed") || child == u"knots" ||
          child == u"mach")
        context.NoticeOnce("restrictions", "altitude and speed restrictions are ignored");
      SkipElement(xml);
    }
  }
  if (FailOnXmlError(xml, context)) return false;
  if (!hasLon && !hasLat) {
    std::string what = type.isEmpty() ? std::string("wp") : type.toStdString();
    std::string label = (icao.isEmpty() ? "" : icao.toStdString() + " ") + ident.toStdString();
    if (type == u"runway" && !icao.isEmpty()) {
      // A runway of an airport: the leg is the airport, the runway is not carried.
      context.Notice("line " + std::to_string(line) + ": runway '" + ident.trimmed().toStdString() +
                     "' of " + icao.toUpper().toStdString() + " taken as the airport");
      PendingLeg entry;
      entry.airport = icao.toUpper();
      entry.what = "runway leg's airport";
      entry.line = line;
      entry.element = "<wp>";
      KeepLeg(route.entries, context, std::move(entry));
      return true;
    }
    // Points FlightGear saves with their position must have one; every other kind
    // (via, discontinuity, vectors, heading-to-altitude and the other procedure
    // legs) is no point of its own and is left out.
    bool positional = type.isEmpty() || type == u"basic" || type == u"navaid" ||
                      type == u"offset-navaid" || type == u"hold";
    if (!positional) {
      context.Notice("line " + std::to_string(line) + ": " + what + " leg " +
                     (label.empty() ? "" : "'" + label + "' ") +
                     "left out: the file gives no position for it");
      return true;
    }
    return context.Fail(line, "<wp>", "no <lon> and <lat>");
  }
  if (!hasLon) return context.Fail(line, "<wp>", "no <lon>");
  if (!hasLat) return context.Fail(line, "<wp>", "no <lat>");
  std::optional<double> lon = ParseNumber(lonText), lat = ParseNumber(latText);
  if (!lon) return context.Fail(line, "<lon>", "not a number");
  if (!lat) return context.Fail(line, "<lat>", "not a number");
  PendingLeg entry;
  entry.element = "<wp>";
  entry.point.ident = ident;
  entry.point.name = name;
  entry.point.longitude = *lon;
  entry.point.latitude = *lat;
  entry.line = line;
  KeepLeg(route.entries, context, std::move(entry));
  return true;
}

// The departure and destination as first and last legs (unless the route already
// starts or ends at them), then every entry taken as a leg.
void FinishRoute(RouteRead& route, ReadContext& context) {
  bool departureAdded = false;
  if (!route.departure.isEmpty() &&
      (route.entries.empty() || PendingIdent(route.entries.front()) != route.departure)) {
    PendingLeg entry;
    entry.airport = route.departure;
    entry.what = "departure airport";
    entry.line = route.departureLine;
    entry.element = "<departure>";
    route.entries.insert(route.entries.begin(), std::move(entry));
    departureAdded = true;
  }
  if (!route.destination.isEmpty() &&
      (route.entries.empty() || PendingIdent(route.entries.back()) != route.destination ||
       (departureAdded && route.entries.size() == 1))) {
    PendingLeg entry;
    entry.airport = route.destination;
    entry.what = "destination airport";
    entry.line = route.destinationLine;
    entry.element = "<destination>";
    route.entries.push_back(std::move(entry));
  }
  // A runway leg beside a point of its airport (the route manager saves the
  // airport's own waypoint after its departure runway) is that point already.
  std::vector<PendingLeg> legs;
  for (size_t i = 0; i < route.entries.size(); ++i) {
    const PendingLeg& leg = route.entries[i];
    auto positioned = [&](size_t j) {
      return j < route.entries.size() && route.entries[j].airport.isEmpty() &&
             PendingIdent(route.entries[j]) == leg.airport;
    };
    if (!leg.airport.isEmpty() && (positioned(i + 1) || (i > 0 && positioned(i - 1)))) continue;
    legs.push_back(leg);
  }
  AddPendingLegs(legs, context);
}

}  // namespace

void ReadFlightGearRoute(QIODevice& in, ReadContext& context) {
  QXmlStreamReader xml(&in);
  if (!EnterRootElement(xml, context, "PropertyList")) return;
  std::optional<std::string> version;  // its text
  long versionLine = 0;
  bool routeSeen = false;
  RouteRead route;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"version") {
      versionLine = long(xml.lineNumber());
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return;
      version = text->trimmed().left(20).toStdString();
    } else if (name == u"departure" || name == u"destination") {
      if (!ReadEndpoint(xml, context, route)) return;
    } else if (name == u"route") {
      if (version.value_or("1") != "2") break;  // refused below, before any leg is read
      routeSeen = true;
      while (xml.readNextStartElement()) {
        if (xml.name() == u"wp") {
          if (!ReadRouteWaypoint(xml, context, route)) return;
        } else {
          SkipElement(xml);
        }
      }
    } else {
      SkipElement(xml);
    }
    if (FailOnXmlError(xml, context)) return;
  }
  if (FailOnXmlError(xml, context)) return;
  if (version.value_or("1") != "2") {
    context.Fail(versionLine, "<version>",
                 version ? "version " + *version + " is not read; only version 2"
                         : std::string("no version: only route files of version 2 are read"));
    return;
  }
  while (!xml.atEnd()) xml.readNext();
  if (FailOnXmlError(xml, context)) return;
  if (!routeSeen) {
    context.Fail(0, "<route>", "no route");
    return;
  }
  FinishRoute(route, context);
}

QByteArray WriteFlightGearRoute(const Plan& plan, const std::vector<bool>& airports,
                                Outcome* outcome) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeStartElement("PropertyList");
  auto typed = [&](const char* name, const char* type, const QString& value) {
    xml.writeStartElement(name);
    xml.writeAttribute("type", type);
    xml.writeCharacters(value);
    xml.writeEndElement();
  };
  typed("version", "int", "2");
  if (!plan.legs.empty() && airports.front()) {
    xml.writeStartElement("departure");
    typed("airport", "string", FieldString(plan.legs.front().ident));
    xml.writeEndElement();
  }
  if (plan.legs.size() > 1 && airports.back()) {
    xml.writeStartElement("destination");
    typed("airport", "string", FieldString(plan.legs.back().ident));
    xml.writeEndElement();
  }
  xml.writeStartElement("route");
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    const ProgramLeg& leg = plan.legs[i];
    xml.writeStartElement("wp");
    xml.writeAttribute("n", QString::number(i));
    typed("type", "string", "basic");
    typed("ident", "string", FieldString(leg.ident));
    typed("lon", "double", DegreesText(CoordToDegrees(leg.longitude)));
    typed("lat", "double", DegreesText(CoordToDegrees(leg.latitude)));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  bool named = false;
  for (const ProgramLeg& leg : plan.legs) named |= leg.name[0] != '\0';
  if (named) outcome->notices.push_back("leg names are not written: route files keep idents only");
  return bytes;
}

}  // namespace plan
