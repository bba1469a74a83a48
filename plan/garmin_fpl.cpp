// Garmin flight plans, version 1 (namespace http://www8.garmin.com/xmlschemas/
// FlightPlan/v1): a <waypoint-table> of <waypoint> entries (identifier, type,
// country-code, lat, lon, comment) and a <route> of <route-point> elements that
// refer to table entries by identifier, type and country code. The route points in
// order are the plan; a waypoint's identifier is the leg's ident and its comment
// the leg's name; the route's name and description are the plan's title and
// description. A file without a route gives its table in file order.
//
// The table is held to resolve the route, so it is bounded: a table of more than
// kMaxTableEntries entries is refused (the format itself allows 3,000).
//
// Written, the end legs that look like airports are AIRPORT entries, every other
// leg a USER WAYPOINT; identifiers are upper-case letters and digits (at most 12),
// and two legs of one ident at different places get different identifiers.
#include <QHash>
#include <vector>

#include "plan_reading.h"

namespace plan {

namespace {

// Both the reader and the writer use this as the default namespace of <flight-plan>; the reader
// itself matches element names only.
constexpr char kFplNamespace[] = "http://www8.garmin.com/xmlschemas/FlightPlan/v1";
// ReadGarminFpl checks the bound after an entry has been read, so the table keeps at most this
// many entries and the next one fails the whole read.
constexpr long kMaxTableEntries = 3000;

// One table entry as read: identifier, type and country code are trimmed and make up its key,
// while comment keeps its untrimmed text for the leg's name.
struct TableEntry {
  QString identifier, type, countryCode, comment;
  double latitude = 0, longitude = 0;
  long line = 0;
};

// Joins the three fields with U+001F between them, so ("AB", "C", "") and ("A", "BC", "") give
// different keys unless a field itself holds that character.
QString Key(const QString& identifier, const QString& type, const QString& country) {
  return identifier + QChar(0x1F) + type + QChar(0x1F) + country;
}

bool ReadTableEntry(QXmlStreamReader& xml, ReadContext& context, TableEntry* entry) {
  // The line is taken on the <waypoint> start, before its children are read, so every failure
  // below points at the entry's first line.
  entry->line = long(xml.lineNumber());
  QString latText, lonText;
  bool hasLat = false, hasLon = false;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"identifier" || name == u"type" || name == u"country-code" || name == u"lat" ||
        name == u"lon" || name == u"comment") {
      std::optional<QString> text = ReadFieldText(xml, context);
      if (!text) return false;
      if (name == u"identifier") entry->identifier = text->trimmed();
      if (name == u"type") entry->type = text->trimmed();
      if (name == u"country-code") entry->countryCode = text->trimmed();
      if (name == u"comment") entry->comment = *text;
      if (name == u"lat") latText = *text, hasLat = true;
      if (name == u"lon") lonText = *text, hasLon = true;
    } else {
      // Any other child is skipped; an elevation also gets a single notice for the whole read.
      if (name == u"elevation") context.NoticeOnce("elevation", "elevations are ignored");
      SkipElement(xml);
    }
  }
  if (FailOnXmlError(xml, context)) return false;
  if (entry->identifier.isEmpty())
    return context.Fail(entry->line, "<waypoint>", "no <identifier>");
  if (!hasLat) return context.Fail(entry->line, "<waypoint>", "no <lat>");
  if (!hasLon) return context.Fail(entry->line, "<waypoint>", "no <lon>");
  std::optional<double> lat = ParseNumber(latText), lon = ParseNumber(lonText);
  if (!lat) return context.Fail(entry->line, "<lat>", "not a number");
  if (!lon) return context.Fail(entry->line, "<lon>", "not a number");
  // The coordinates are checked before they are stored, so an entry that fails here leaves
  // latitude and longitude at 0.
  std::string problem = CoordinateProblem(*lat, *lon);
  if (!problem.empty()) return context.Fail(entry->line, "<waypoint>", problem);
  entry->latitude = *lat;
  entry->longitude = *lon;
  return true;
}

// The table's identifier becomes the leg's ident and its comment the leg's name.
SourcePoint PointOf(const TableEntry& entry) {
  SourcePoint point;
  point.ident = entry.identifier;
  point.name = entry.comment;
  point.latitude = entry.latitude;
  point.longitude = entry.longitude;
  return point;
}

}  // namespace

void ReadGarminFpl(QIODevice& in, ReadContext& context) {
  QXmlStreamReader xml(&in);
  if (!EnterRootElement(xml, context, "flight-plan")) return;
  std::vector<TableEntry> table;
  QHash<QString, int> byKey;
  QHash<QString, int> byIdentifier;  // -1 when the identifier is in the table twice
  bool routeSeen = false;
  while (xml.readNextStartElement()) {
    QStringView name = xml.name();
    if (name == u"waypoint-table") {
      while (xml.readNextStartElement()) {
        if (xml.name() != u"waypoint") {
          SkipElement(xml);
          continue;
        }
        TableEntry entry;
        if (!ReadTableEntry(xml, context, &entry)) return;
        // Reaching this line with 3000 entries already kept means this is the 3001st.
        if (long(table.size()) == kMaxTableEntries) {
          context.Fail(entry.line, "<waypoint>",
                       "more than " + std::to_string(kMaxTableEntries) + " table entries");
          return;
        }
        QString key = Key(entry.identifier, entry.type, entry.countryCode);
        // Two entries with the same identifier, type and country code stop the read, since a route
        // point could not tell them apart.
        if (byKey.contains(key)) {
          context.Fail(entry.line, "<waypoint>",
                       "'" + entry.identifier.toStdString() + "' is in the table twice");
          return;
        }
        byKey.insert(key, int(table.size()));
        // The first sighting of an identifier stores its index; any later one stores -1, so an
        // identifier found under two types or countries can only be resolved by its full key.
        byIdentifier.insert(entry.identifier,
                            byIdentifier.contains(entry.identifier) ? -1 : int(table.size()));
        table.push_back(entry);
      }
    } else if (name == u"route" && !routeSeen) {
      routeSeen = true;
      while (xml.readNextStartElement()) {
        QStringView child = xml.name();
        if (child == u"route-name" || child == u"route-description") {
          std::optional<QString> text = ReadFieldText(xml, context);
          if (!text) return;
          (child == u"route-name" ? context.title : context.description) =
              text->trimmed().toStdString();
          continue;
        }
        if (child != u"route-point") {
          SkipElement(xml);
          continue;
        }
        long line = long(xml.lineNumber());
        QString identifier, type, country;
        while (xml.readNextStartElement()) {
          QStringView field = xml.name();
          if (field == u"waypoint-identifier" || field == u"waypoint-type" ||
              field == u"waypoint-country-code") {
            std::optional<QString> text = ReadFieldText(xml, context);
            if (!text) return;
            // Trimmed like the table's fields, so the key built below can match Key() of a table
            // entry.
            if (field == u"waypoint-identifier") identifier = text->trimmed();
            if (field == u"waypoint-type") type = text->trimmed();
            if (field == u"waypoint-country-code") country = text->trimmed();
          } else {
            SkipElement(xml);
          }
        }
        if (FailOnXmlError(xml, context)) return;
        if (identifier.isEmpty()) {
          context.Fail(line, "<route-point>", "no <waypoint-identifier>");
          return;
        }
        // An exact key first, then the identifier alone if it is unique: a route point "KSFO" with
        // no type still finds a table entry "KSFO" of type AIRPORT. The route is resolved as it is
        // read, so it must come after the waypoint table in the file.
        int index = byKey.value(Key(identifier, type, country), -1);
        if (index < 0) index = byIdentifier.value(identifier, -1);
        if (index < 0) {
          context.Fail(line, "<route-point>",
                       "'" + identifier.toStdString() + "' is not in the waypoint table");
          return;
        }
        if (!context.AddPoint(PointOf(table[size_t(index)]), line, "<route-point>")) return;
      }
    } else {
      if (name == u"route")
        context.NoticeOnce("routes", "further routes ignored: the plan is the first");
      SkipElement(xml);
    }
    if (FailOnXmlError(xml, context)) return;
  }
  // The document is then read to its end, so an XML error after </flight-plan> still fails the
  // read.
  if (FailOnXmlError(xml, context)) return;
  while (!xml.atEnd()) xml.readNext();
  if (FailOnXmlError(xml, context)) return;
  // Without a route, each table entry becomes a leg in file order, and AddPoint may stop the read
  // on any of them.
  if (!routeSeen) {
    for (const TableEntry& entry : table)
      if (!context.AddPoint(PointOf(entry), entry.line, "<waypoint>")) return;
    if (!table.empty()) context.Notice("no route: the waypoint table in file order is the plan");
  }
}

// Two passes: the table and the route are built first, then written. airports holds one flag per
// leg of plan.legs, read by the same index.
QByteArray WriteGarminFpl(const Plan& plan, const std::vector<bool>& airports, Outcome* outcome) {
  size_t count = plan.legs.size();
  struct Entry {
    QString identifier, type;
    // Points into plan.legs, which stays unchanged while the function runs.
    const ProgramLeg* leg;
  };
  std::vector<Entry> table;
  std::vector<size_t> route;  // table index of each leg
  for (size_t i = 0; i < count; ++i) {
    const ProgramLeg& leg = plan.legs[i];
    QString type = airports[i] ? "AIRPORT" : "USER WAYPOINT";
    QString ident = FieldString(leg.ident);
    QString identifier;
    // Only A to Z and 0 to 9 are kept after upper-casing, so "k-sfo" becomes "KSFO"; an ident with
    // none of them becomes "WP" and the leg's number from 1, such as "WP03".
    for (QChar c : ident.toUpper())
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) identifier.append(c);
    if (identifier.isEmpty()) identifier = QString::asprintf("WP%02d", int(i + 1));
    // The same identifier and type at another place needs an identifier of its own.
    QString base = identifier;
    size_t found = table.size();
    // Each pass looks for an entry of this identifier and type. If there is none, the leg gets a
    // new entry. If it is bitwise the same position with the same name, that entry is reused.
    // Otherwise the next numbered suffix is tried.
    for (int suffix = 1;; ++suffix) {
      found = table.size();
      for (size_t t = 0; t < table.size(); ++t)
        if (table[t].identifier == identifier && table[t].type == type) found = t;
      if (found == table.size()) break;
      const ProgramLeg& other = *table[found].leg;
      if (std::memcmp(&other.latitude, &leg.latitude, sizeof leg.latitude) == 0 &&
          std::memcmp(&other.longitude, &leg.longitude, sizeof leg.longitude) == 0 &&
          std::strcmp(other.name, leg.name) == 0)
        break;  // the same point again: one table entry
      // The base is cut so the result stays within 12 characters: "ABCDEFGHIJKL" with suffix 1
      // becomes "ABCDEFGHIJK1", and "KSFO" becomes "KSFO1".
      identifier = base.left(12 - QString::number(suffix).size()) + QString::number(suffix);
    }
    // Also raised when only case or punctuation changed the ident.
    if (identifier != ident)
      outcome->notices.push_back(LegLabel(int(i), leg) + ": identifier written as '" +
                                 identifier.toStdString() + "'");
    // When no entry matched, found equals table.size(), which is the index the pushed entry takes,
    // so the route index below points at it.
    if (found == table.size()) table.push_back({identifier, type, &leg});
    route.push_back(found);
  }

  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeDefaultNamespace(QString::fromLatin1(kFplNamespace));
  xml.writeStartElement("flight-plan");
  xml.writeStartElement("waypoint-table");
  for (const Entry& entry : table) {
    xml.writeStartElement("waypoint");
    xml.writeTextElement("identifier", entry.identifier);
    xml.writeTextElement("type", entry.type);
    // Written empty on both sides, so reading the file back resolves every route point by its full
    // key.
    xml.writeTextElement("country-code", "");
    xml.writeTextElement("lat", DegreesText(CoordToDegrees(entry.leg->latitude)));
    xml.writeTextElement("lon", DegreesText(CoordToDegrees(entry.leg->longitude)));
    xml.writeTextElement("comment", FieldString(entry.leg->name));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeStartElement("route");
  QString title = QString::fromStdString(plan.title);
  // An untitled plan is named after its first and last route identifiers, such as "EGLL / LSGG".
  if (title.isEmpty() && count > 0)
    title = table[route.front()].identifier + " / " + table[route.back()].identifier;
  xml.writeTextElement("route-name", title);
  if (!plan.description.empty())
    xml.writeTextElement("route-description", QString::fromStdString(plan.description));
  xml.writeTextElement("flight-plan-index", "1");
  for (size_t index : route) {
    xml.writeStartElement("route-point");
    xml.writeTextElement("waypoint-identifier", table[index].identifier);
    xml.writeTextElement("waypoint-type", table[index].type);
    xml.writeTextElement("waypoint-country-code", "");
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

}  // namespace plan
