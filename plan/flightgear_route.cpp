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
// Each wp with a position is a leg. A runway leg names its runway and airport only
// (its position is in FlightGear's own data), and airway (via) legs,
// discontinuities, vectors and procedure legs have none either: they are left out
// with a notice, as are the departure's and destination's runways and procedures.
// A basic, navaid or hold point without a position is refused. Altitude and speed
// restrictions are ignored with a notice.
//
// Written back, every leg is a "basic" point with its ident and position (which
// fgfs takes as given, whatever its navigation data holds), and the first and last
// legs name the departure and destination airports when they look like airports.
#include "plan_reading.h"

namespace plan {

namespace {

// Reads <departure> or <destination>: only the airport is taken (for the notice);
// runways and procedures are reported as ignored.
bool ReadEndpoint(QXmlStreamReader& xml, ReadContext& context) {
  std::string which = xml.name().toString().toStdString();
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"airport") {
      if (!ReadFieldText(xml, context)) return false;
    } else {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (!text->trimmed().isEmpty())
        context.Notice(which + " " + name.toString().toStdString() + " '" +
                       text->trimmed().toStdString() + "' ignored");
    }
  }
  return !FailOnXmlError(xml, context);
}

bool ReadRouteWaypoint(QXmlStreamReader& xml, ReadContext& context) {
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
    // Legs FlightGear positions from its own data, or that are no point at all.
    std::string what = type.isEmpty() ? std::string("wp") : type.toStdString();
    std::string label = (icao.isEmpty() ? "" : icao.toStdString() + " ") + ident.toStdString();
    // Points FlightGear saves with their position must have one; every other kind
    // (runway, via, discontinuity, vectors, heading-to-altitude and the other
    // procedure legs) is no point of its own and is left out.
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
  SourcePoint point;
  point.ident = ident;
  point.name = name;
  point.longitude = *lon;
  point.latitude = *lat;
  return context.AddPoint(point, line, "<wp>");
}

}  // namespace

void ReadFlightGearRoute(QIODevice& in, ReadContext& context) {
  QXmlStreamReader xml(&in);
  if (!EnterRootElement(xml, context, "PropertyList")) return;
  std::optional<std::string> version;  // its text
  long versionLine = 0;
  bool routeSeen = false;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"version") {
      versionLine = long(xml.lineNumber());
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return;
      version = text->trimmed().left(20).toStdString();
    } else if (name == u"departure" || name == u"destination") {
      if (!ReadEndpoint(xml, context)) return;
    } else if (name == u"route") {
      if (version.value_or("1") != "2") break;  // refused below, before any leg is read
      routeSeen = true;
      while (xml.readNextStartElement()) {
        if (xml.name() == u"wp") {
          if (!ReadRouteWaypoint(xml, context)) return;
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
  if (!routeSeen) context.Fail(0, "<route>", "no route");
}

QByteArray WriteFlightGearRoute(const Plan& plan, Outcome* outcome) {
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
  if (!plan.legs.empty() && LooksLikeAirport(plan.legs.front())) {
    xml.writeStartElement("departure");
    typed("airport", "string", FieldString(plan.legs.front().ident));
    xml.writeEndElement();
  }
  if (plan.legs.size() > 1 && LooksLikeAirport(plan.legs.back())) {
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
    typed("lon", "double", DegreesText(CoordDegrees(leg.longitude)));
    typed("lat", "double", DegreesText(CoordDegrees(leg.latitude)));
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
