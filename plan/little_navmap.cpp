// Little Navmap's .lnmpln: <LittleNavmap><Flightplan> with a <Header>, departure
// and procedure details, and <Waypoints> of <Waypoint> elements, each with <Name>,
// <Ident>, <Type> (AIRPORT, VOR, NDB, WAYPOINT, USER, ...) and
// <Pos Lon=".." Lat=".." Alt=".."/>. The waypoints in file order are the plan; a
// waypoint's <Ident> is the leg's ident and its <Name> the leg's name.
//
// An AIRPORT waypoint without <Pos> takes the airport's position from the airport
// database files (left out with a notice when they do not know it). Procedures,
// alternates, the departure's start position (parking or runway), airways (a
// waypoint's <Airway>), altitudes (Alt, the header's cruising altitude) and the
// aircraft performance are ignored with a notice.
// Written, the end legs that the databases know as airports are AIRPORT waypoints
// and every other leg a USER waypoint, with its ident, name and position.
#include "plan_reading.h"

namespace plan {

namespace {

bool ReadFlightPlanWaypoint(QXmlStreamReader& xml, ReadContext& context,
                            std::vector<PendingLeg>& legs) {
  long line = long(xml.lineNumber());
  SourcePoint point;
  QString type;
  bool hasPos = false;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"Pos") {
      long posLine = long(xml.lineNumber());
      QXmlStreamAttributes attributes = xml.attributes();
      for (const char* attribute : {"Lon", "Lat"})
        if (!attributes.hasAttribute(QLatin1String(attribute)))
          return context.Fail(posLine, "<Pos>", std::string("no ") + attribute + " attribute");
      std::optional<double> lon = ParseNumber(attributes.value(QLatin1String("Lon")).toString());
      std::optional<double> lat = ParseNumber(attributes.value(QLatin1String("Lat")).toString());
      if (!lon) return context.Fail(posLine, "<Pos>", "Lon is not a number");
      if (!lat) return context.Fail(posLine, "<Pos>", "Lat is not a number");
      std::optional<double> alt = ParseNumber(attributes.value(QLatin1String("Alt")).toString());
      if (alt && *alt != 0.0) context.NoticeOnce("alt", "altitudes (Pos Alt) are ignored");
      point.longitude = *lon;
      point.latitude = *lat;
      hasPos = true;
      SkipElement(xml);
    } else if (name == u"Ident" || name == u"Name" || name == u"Airway" || name == u"Type") {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (name == u"Type") type = text->trimmed().toUpper();
      if (name == u"Ident") point.ident = *text;
      if (name == u"Name") point.name = *text;
      if (name == u"Airway" && !text->trimmed().isEmpty())
        context.NoticeOnce("airway", "airways are ignored: every leg is flown direct");
    } else {
      SkipElement(xml);
    }
  }
  if (FailOnXmlError(xml, context)) return false;
  PendingLeg leg;
  leg.point = point;
  leg.line = line;
  leg.element = "<Waypoint>";
  if (!hasPos) {
    if (type != u"AIRPORT" || point.ident.trimmed().isEmpty())
      return context.Fail(line, "<Waypoint>", "no <Pos>");
    leg.airport = point.ident.trimmed().toUpper();
    leg.what = "airport waypoint without <Pos>";
  }
  KeepLeg(legs, context, std::move(leg));
  return true;
}

// The departure's start position: said, not carried (a program leg is a point).
bool ReadDeparture(QXmlStreamReader& xml, ReadContext& context) {
  QString start;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"Start" || xml.name() == u"Type") {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (xml.name() == u"Start" || start.isEmpty()) start = text->trimmed();
    } else {
      SkipElement(xml);
    }
  }
  if (FailOnXmlError(xml, context)) return false;
  context.Notice("departure start position" +
                 (start.isEmpty() ? std::string() : " '" + start.toStdString() + "'") + " ignored");
  return true;
}

}  // namespace

void ReadLittleNavmap(QIODevice& in, ReadContext& context) {
  QXmlStreamReader xml(&in);
  if (!EnterRootElement(xml, context, "LittleNavmap")) return;
  bool planSeen = false, waypointsSeen = false;
  std::vector<PendingLeg> legs;
  while (xml.readNextStartElement()) {
    if (xml.name() != u"Flightplan" || planSeen) {
      SkipElement(xml);
      continue;
    }
    planSeen = true;
    while (xml.readNextStartElement()) {
      QStringView name = xml.name();
      if (name == u"Waypoints") {
        waypointsSeen = true;
        while (xml.readNextStartElement()) {
          if (xml.name() == u"Waypoint") {
            if (!ReadFlightPlanWaypoint(xml, context, legs)) return;
          } else {
            SkipElement(xml);
          }
        }
      } else if (name == u"Procedures" || name == u"Alternates") {
        context.Notice(name.toString().toStdString() + " ignored");
        SkipElement(xml);
      } else if (name == u"Departure") {
        if (!ReadDeparture(xml, context)) return;
      } else if (name == u"AircraftPerformance") {
        context.Notice("the aircraft performance is ignored");
        SkipElement(xml);
      } else if (name == u"Header") {
        while (xml.readNextStartElement()) {
          if (xml.name() != u"CruisingAlt") {
            SkipElement(xml);
            continue;
          }
          std::optional<QString> text = ReadFieldText(xml, context);
          if (!text) return;
          std::optional<double> altitude = ParseNumber(*text);
          if (!altitude || *altitude != 0.0)
            context.NoticeOnce("cruise", "the cruising altitude is ignored");
        }
      } else {
        SkipElement(xml);
      }
      if (FailOnXmlError(xml, context)) return;
    }
    if (FailOnXmlError(xml, context)) return;
  }
  if (FailOnXmlError(xml, context)) return;
  while (!xml.atEnd()) xml.readNext();
  if (FailOnXmlError(xml, context)) return;
  if (!planSeen)
    context.Fail(0, "<Flightplan>", "no flight plan");
  else if (!waypointsSeen)
    context.Fail(0, "<Waypoints>", "no waypoints");
  else
    AddPendingLegs(legs, context);
}

QByteArray WriteLittleNavmap(const Plan& plan, const std::vector<bool>& airports,
                             Outcome* outcome) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeStartElement("LittleNavmap");
  xml.writeNamespace("http://www.w3.org/2001/XMLSchema-instance", "xsi");
  xml.writeAttribute("http://www.w3.org/2001/XMLSchema-instance", "noNamespaceSchemaLocation",
                     "https://www.littlenavmap.org/schema/lnmpln.xsd");
  xml.writeStartElement("Flightplan");
  xml.writeStartElement("Header");
  xml.writeTextElement("FlightplanType", "VFR");
  xml.writeTextElement("CruisingAlt", "0");
  xml.writeTextElement("FileVersion", "1.0");
  xml.writeTextElement("ProgramName", "Tervane");
  xml.writeEndElement();
  xml.writeStartElement("Waypoints");
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    const ProgramLeg& leg = plan.legs[i];
    xml.writeStartElement("Waypoint");
    if (leg.name[0] != '\0') xml.writeTextElement("Name", FieldString(leg.name));
    xml.writeTextElement("Ident", FieldString(leg.ident));
    xml.writeTextElement("Type", airports[i] ? "AIRPORT" : "USER");
    xml.writeEmptyElement("Pos");
    xml.writeAttribute("Lon", DegreesText(CoordToDegrees(leg.longitude)));
    xml.writeAttribute("Lat", DegreesText(CoordToDegrees(leg.latitude)));
    xml.writeAttribute("Alt", "0.00");
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  (void)outcome;
  return bytes;
}

}  // namespace plan
