// GPX 1.1 (and 1.0, whose routes and waypoints look the same): the first route
// (rte/rtept) is the plan; a file without a route gives its waypoints (wpt) in file
// order; tracks are ignored with a notice. A point's <name> is the leg's ident, its
// <desc> (or else <cmt>) the leg's name; the route's <name> and <desc> are the
// plan's title and description.
//
// The file is read as a stream: route points become legs as they come, and at most
// 99 waypoints are held back in case no route follows, so a file of a million points
// is counted and refused without being held in memory.
#include <vector>

#include "plan_reading.h"

namespace plan {

namespace {

constexpr char kGpxNamespace[] = "http://www.topografix.com/GPX/1/1";

struct HeldPoint {
  SourcePoint point;
  long line;
};

// Reads one rtept or wpt (the reader stands on its start) into `point`.
bool ReadGpxPoint(QXmlStreamReader& xml, ReadContext& context, SourcePoint* point, long* line) {
  std::string element = ElementLabel(xml);
  *line = long(xml.lineNumber());
  QXmlStreamAttributes attributes = xml.attributes();
  for (const char* name : {"lat", "lon"}) {
    if (!attributes.hasAttribute(QLatin1String(name)))
      return context.Fail(*line, element, std::string("no ") + name + " attribute");
  }
  std::optional<double> lat = ParseNumber(attributes.value(QLatin1String("lat")).toString());
  std::optional<double> lon = ParseNumber(attributes.value(QLatin1String("lon")).toString());
  if (!lat) return context.Fail(*line, element, "lat is not a number");
  if (!lon) return context.Fail(*line, element, "lon is not a number");
  point->latitude = *lat;
  point->longitude = *lon;
  std::string problem = CoordinateProblem(*lat, *lon);
  if (!problem.empty()) return context.Fail(*line, element, problem);
  QString comment;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"name" || name == u"desc" || name == u"cmt") {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (name == u"name") point->ident = *text;
      if (name == u"desc") point->name = *text;
      if (name == u"cmt") comment = *text;
    } else {
      if (name == u"ele") context.NoticeOnce("ele", "elevations (<ele>) are ignored");
      SkipElement(xml);
    }
  }
  if (point->name.isEmpty()) point->name = comment;
  return !FailOnXmlError(xml, context);
}

}  // namespace

void ReadGpx(QIODevice& in, ReadContext& context) {
  QXmlStreamReader xml(&in);
  if (!EnterRootElement(xml, context, "gpx")) return;
  bool routeTaken = false;
  long otherRoutes = 0, tracks = 0, ignoredWaypoints = 0;
  std::vector<HeldPoint> waypoints;  // at most kMaxLegs, in case the file has no route
  long waypointCount = 0;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"rte") {
      if (routeTaken) {
        ++otherRoutes;
        SkipElement(xml);
        continue;
      }
      routeTaken = true;
      while (xml.readNextStartElement()) {
        QStringView child = xml.name();
        if (child == u"rtept") {
          SourcePoint point;
          long line;
          if (!ReadGpxPoint(xml, context, &point, &line)) return;
          if (!context.AddPoint(point, line, "<rtept>")) return;
        } else if (child == u"name" || child == u"desc") {
          std::optional<QString> text = ReadFieldText(xml, context);
          if (!text) return;
          (child == u"name" ? context.title : context.description) = text->trimmed().toStdString();
        } else {
          SkipElement(xml);
        }
      }
    } else if (name == u"wpt") {
      SourcePoint point;
      long line;
      if (!ReadGpxPoint(xml, context, &point, &line)) return;
      if (++waypointCount <= kMaxLegs) waypoints.push_back({point, line});
    } else {
      if (name == u"trk") ++tracks;
      SkipElement(xml);
    }
    if (FailOnXmlError(xml, context)) return;
  }
  if (FailOnXmlError(xml, context)) return;
  // The document must end cleanly after </gpx>.
  while (!xml.atEnd()) xml.readNext();
  if (FailOnXmlError(xml, context)) return;

  if (routeTaken) {
    ignoredWaypoints = waypointCount;
    if (ignoredWaypoints > 0)
      context.Notice(Counted(ignoredWaypoints, "waypoint", "waypoints") +
                     " (<wpt>) ignored: the plan is the file's route");
  } else {
    for (const HeldPoint& held : waypoints)
      if (!context.AddPoint(held.point, held.line, "<wpt>")) return;
    context.CountPoints(waypointCount - long(waypoints.size()));
    if (waypointCount > 0)
      context.Notice("no route (<rte>): the waypoints (<wpt>) in file order are the plan");
  }
  if (otherRoutes > 0)
    context.Notice(Counted(otherRoutes, "further route", "further routes") +
                   " ignored: the plan is the first");
  if (tracks > 0) context.Notice(Counted(tracks, "track", "tracks") + " (<trk>) ignored");
}

QByteArray WriteGpx(const Plan& plan, Outcome* outcome) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeDefaultNamespace(QString::fromLatin1(kGpxNamespace));
  xml.writeStartElement("gpx");
  xml.writeAttribute("version", "1.1");
  xml.writeAttribute("creator", "Tervane");
  xml.writeStartElement("rte");
  if (!plan.title.empty()) xml.writeTextElement("name", QString::fromStdString(plan.title));
  if (!plan.description.empty())
    xml.writeTextElement("desc", QString::fromStdString(plan.description));
  for (const ProgramLeg& leg : plan.legs) {
    xml.writeStartElement("rtept");
    xml.writeAttribute("lat", DegreesText(CoordToDegrees(leg.latitude)));
    xml.writeAttribute("lon", DegreesText(CoordToDegrees(leg.longitude)));
    xml.writeTextElement("name", FieldString(leg.ident));
    if (leg.name[0] != '\0') xml.writeTextElement("desc", FieldString(leg.name));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  (void)outcome;
  return bytes;
}

}  // namespace plan
