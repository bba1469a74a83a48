// X-Plane 11 flight plans (.fms, version 1100):
//
//   I
//   1100 Version
//   CYCLE 1809
//   ADEP EGLL                 (DEP when the plan does not start at an airport)
//   ADES LSGG                 (DES likewise)
//   NUMENR 4
//   1 EGLL ADEP 0.000000 51.477500 -0.461389
//   11 DVR DRCT 0.000000 51.162500 1.359722
//   ...
//
// One line per waypoint: type (1 airport, 2 NDB, 3 VOR, 11 fix, 28 latitude/
// longitude), ident, via (ADEP, ADES, DRCT or an airway), altitude in feet,
// latitude, longitude. NUMENR must match the lines that follow. Runways and
// procedures of the header, airways and altitudes are ignored with a notice; the
// format has no names, so legs read from it have none.
//
// Written, the end legs that look like airports are type 1 (ADEP/ADES), every
// other leg type 28 with its ident: the program does not know whether a leg is a
// navaid, a fix or a user point, and a type-28 point is placed by its position alone.
#include <QStringList>

#include "plan_reading.h"

namespace plan {

namespace {

constexpr qint64 kMaxLineBytes = 512;

bool IsWaypointType(int type) {
  return type == 1 || type == 2 || type == 3 || type == 11 || type == 28;
}

}  // namespace

void ReadXPlaneFms(QIODevice& in, ReadContext& context) {
  long lineNumber = 0;
  long declared = -1;  // NUMENR
  long declaredLine = 0;
  enum Stage { kLineEnds, kVersion, kHeader } stage = kLineEnds;
  while (!in.atEnd()) {
    QByteArray raw = in.readLine(kMaxLineBytes + 2);
    ++lineNumber;
    if (raw.size() > kMaxLineBytes && !raw.endsWith('\n')) {
      context.Fail(lineNumber, "", "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return;
    }
    QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty()) continue;
    QStringList fields = line.simplified().split(QChar(' '), Qt::SkipEmptyParts);
    if (stage == kLineEnds) {
      if (line != u"I" && line != u"A") {
        context.Fail(lineNumber, "", "not an X-Plane flight plan: the first line is not I or A");
        return;
      }
      stage = kVersion;
      continue;
    }
    if (stage == kVersion) {
      if (fields.size() != 2 || fields[1].compare(u"version", Qt::CaseInsensitive) != 0) {
        context.Fail(lineNumber, "", "no version line");
        return;
      }
      if (fields[0] != u"1100") {
        context.Fail(lineNumber, "",
                     "version " + fields[0].toStdString() + " is not read; only version 1100");
        return;
      }
      stage = kHeader;
      continue;
    }
    bool isNumber = false;
    int type = fields[0].toInt(&isNumber);
    if (!isNumber) {
      const QString& key = fields[0];
      if (key == u"NUMENR") {
        // A whole number that fits: a count of any size is compared with the lines
        // given, never used to reserve anything.
        bool isCount = false;
        long count = fields.size() == 2 ? fields[1].toLong(&isCount) : -1;
        if (!isCount || count < 0 || declared >= 0) {
          context.Fail(lineNumber, "NUMENR", declared >= 0 ? "given twice" : "not a count");
          return;
        }
        declared = count;
        declaredLine = lineNumber;
      } else if (key == u"DEPRWY" || key == u"DESRWY" || key == u"SID" || key == u"SIDTRANS" ||
                 key == u"STAR" || key == u"STARTRANS" || key == u"APP" || key == u"APPTRANS") {
        context.Notice(line.toStdString() + " ignored: runways and procedures are not kept");
      } else if (key != u"CYCLE" && key != u"ADEP" && key != u"ADES" && key != u"DEP" &&
                 key != u"DES") {
        context.Fail(lineNumber, "", "unknown line '" + fields[0].left(20).toStdString() + "'");
        return;
      }
      continue;
    }
    if (declared < 0) {
      context.Fail(lineNumber, "", "a waypoint line before NUMENR");
      return;
    }
    if (fields.size() != 6) {
      context.Fail(lineNumber, "",
                   "a waypoint line has 6 fields (type ident via altitude latitude "
                   "longitude), this one " +
                       std::to_string(fields.size()));
      return;
    }
    if (!IsWaypointType(type)) {
      context.Fail(lineNumber, "",
                   "waypoint type " + std::to_string(type) + " is not 1, 2, 3, 11 or 28");
      return;
    }
    std::optional<double> altitude = ParseNumber(fields[3]);
    std::optional<double> latitude = ParseNumber(fields[4]);
    std::optional<double> longitude = ParseNumber(fields[5]);
    if (!altitude) return (void)context.Fail(lineNumber, "", "the altitude is not a number");
    if (!latitude) return (void)context.Fail(lineNumber, "", "the latitude is not a number");
    if (!longitude) return (void)context.Fail(lineNumber, "", "the longitude is not a number");
    if (*altitude != 0.0) context.NoticeOnce("alt", "altitudes are ignored");
    const QString& via = fields[2];
    if (via != u"ADEP" && via != u"ADES" && via != u"DRCT" && via != u"DEP" && via != u"DES")
      context.NoticeOnce("airway", "airways are ignored: every leg is flown direct");
    SourcePoint point;
    point.ident = fields[1];
    // A latitude/longitude point's ident is its position ("+51.000_-001.000"): no name.
    if (type == 28 && (point.ident.startsWith(QChar('+')) || point.ident.startsWith(QChar('-'))))
      point.ident.clear();
    point.latitude = *latitude;
    point.longitude = *longitude;
    if (!context.AddPoint(point, lineNumber, "")) return;
  }
  if (stage != kHeader) {
    context.Fail(lineNumber, "", "the file ends before its version line");
    return;
  }
  if (declared < 0) {
    context.Fail(0, "NUMENR", "missing");
    return;
  }
  if (declared != context.pointCount())
    context.Fail(declaredLine, "NUMENR",
                 Counted(declared, "waypoint", "waypoints") + " declared, " +
                     std::to_string(context.pointCount()) + " given");
}

QByteArray WriteXPlaneFms(const Plan& plan, const std::vector<bool>& airports, Outcome* outcome) {
  QByteArray bytes;
  size_t count = plan.legs.size();
  bool departure = count > 0 && airports.front();
  bool destination = count > 1 && airports.back();
  // Idents are blank-separated fields: a blank in one would split it.
  std::vector<QString> idents;
  for (size_t i = 0; i < count; ++i) {
    QString ident = FieldString(plan.legs[i].ident);
    if (ident.contains(QChar(' '))) {
      QString written = ident;
      written.replace(QChar(' '), QChar('_'));
      outcome->notices.push_back(LegLabel(int(i), plan.legs[i]) + ": written as '" +
                                 written.toStdString() + "' (no blanks in an ident)");
      ident = written;
    }
    if (ident.isEmpty()) {
      ident = QString::asprintf("WP%02d", int(i + 1));
      outcome->notices.push_back("leg " + std::to_string(i + 1) + " has no ident; written as " +
                                 ident.toStdString());
    }
    idents.push_back(ident);
  }
  auto add = [&](const QString& text) { bytes += text.toUtf8() + "\n"; };
  add("I");
  add("1100 Version");
  add("CYCLE 0000");  // the program has no navigation data cycle
  if (count > 0) add((departure ? "ADEP " : "DEP ") + idents.front());
  if (count > 0) add((destination ? "ADES " : "DES ") + idents.back());
  add("NUMENR " + QString::number(count));
  for (size_t i = 0; i < count; ++i) {
    const ProgramLeg& leg = plan.legs[i];
    bool airport = (i == 0 && departure) || (i + 1 == count && i > 0 && destination);
    QString via = airport ? (i == 0 ? "ADEP" : "ADES") : "DRCT";
    add(QString("%1 %2 %3 0.000000 %4 %5")
            .arg(airport ? 1 : 28)
            .arg(idents[i], via, DegreesText(CoordToDegrees(leg.latitude)),
                 DegreesText(CoordToDegrees(leg.longitude))));
  }
  bool named = false;
  for (const ProgramLeg& leg : plan.legs) named |= leg.name[0] != '\0';
  if (named) outcome->notices.push_back("leg names are not written: the format has none");
  return bytes;
}

}  // namespace plan
