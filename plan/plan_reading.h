// What the readers and writers of the plan library share: the reading context that
// collects legs, notices and the first refusal, the conversion of outside texts and
// decimal degrees into program legs and back, and the XML helpers.
#pragma once

#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plan/great_circle.h"
#include "plan/plan.h"

namespace plan {

// One point as a format gives it, before it becomes a program leg.
struct SourcePoint {
  QString ident;
  QString name;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

// The state of one read: where in the file the reader stands (for messages), the
// legs taken so far (never more than kMaxLegs: further points are only counted, so
// a huge file costs no memory), the notices and the first refusal.
class ReadContext {
 public:
  explicit ReadContext(std::string fileName) : fileName_(std::move(fileName)) {}

  // Refuses the read at `line` (0: no line) and `element` ("" for none). Only the
  // first refusal is kept. Returns false, for `return context.Fail(...)`.
  bool Fail(long line, const std::string& element, const std::string& reason);
  bool failed() const { return failed_; }

  void Notice(const std::string& text);
  // A notice given once per read, however often its cause occurs.
  void NoticeOnce(const std::string& key, const std::string& text);

  // Converts and keeps the point (the 100th and later only counted). Refuses a
  // coordinate that is not a number or out of range.
  bool AddPoint(const SourcePoint& point, long line, const std::string& element);
  long pointCount() const { return pointCount_; }
  // Counts points that are not kept (waypoints past the 99th taken from elsewhere).
  void CountPoints(long count) { pointCount_ += count; }

  // Ends the read: refuses a plan without legs or with more than kMaxLegs, and
  // otherwise moves legs, title and notices into `plan` and `outcome`.
  void Finish(Outcome* outcome, Plan* plan);

  std::string title;
  std::string description;
  // Where readers look up points a file gives by airport ident only ("" for none).
  std::string databaseFolder;
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
  bool failed_ = false;
  std::string error_;
  std::vector<std::string> notices_;
  std::vector<std::string> onceKeys_;
  Plan plan_;
  long pointCount_ = 0;
};

// A leg a reader keeps until the file is read: a point with its position, or an
// airport given by ident only, whose position the airport database files give.
struct PendingLeg {
  SourcePoint point;
  QString airport;   // not empty: this airport (upper case) is looked up
  std::string what;  // names it in the notice when it is not found
  long line = 0;
  std::string element;  // for a refusal of its position
};
// Keeps a leg; past kMaxLegs + 2 legs they are only counted, so a huge file costs no
// memory (the plan is refused at its end anyway).
void KeepLeg(std::vector<PendingLeg>& legs, ReadContext& context, PendingLeg leg);
// The leg's ident as compared with an airport's (upper case, no blanks around).
QString PendingIdent(const PendingLeg& leg);
// Looks the airports up in context.databaseFolder and adds every leg in order; an
// airport not found is left out with a notice.
void AddPendingLegs(const std::vector<PendingLeg>& legs, ReadContext& context);

// Text for a program field: control characters become blanks, characters without a
// Windows-1252 byte lose their accents or become '?', and the text is cut to
// `limit` bytes. Sets *converted when the text differs from `text` in anything but
// surrounding blanks, *cut when it was cut.
std::string ToProgramText(const QString& text, size_t limit, bool* converted, bool* cut);
// A program field's Windows-1252 text as a QString.
QString FromProgramText(const char* text, size_t size);
template <size_t N>
QString FieldString(const char (&field)[N]) {
  return FromProgramText(field, strnlen(field, N));
}

// A refusal text for a position that is not a number or out of range; "" when valid.
std::string CoordinateProblem(double latitude, double longitude);

// Decimal degrees to a program coordinate, rounded to hundredths of a minute (the
// program file's precision; the exact conversion is the wire's DegreesToCoord);
// false when not a number or out of range.
bool DegreesToRoundedCoord(double degrees, bool longitude, GeoCoord* coord);

// A number of a file: decimal text with optional sign, surrounding blanks allowed.
std::optional<double> ParseNumber(const QString& text);

// Degrees as the writers write them: six decimals, no locale.
QString DegreesText(double degrees);

// Refuses a plan the writers cannot write: more than kMaxLegs legs, or a coordinate
// a program could not hold (the message, in outcome->error, names the leg).
bool CheckPlanForWriting(const Plan& plan, Outcome* outcome);

// A count with its noun: "1 waypoint", "2 waypoints".
std::string Counted(long count, const char* one, const char* many);

// "ident" or "ident name" of a leg for notices.
std::string LegLabel(int index, const ProgramLeg& leg);

// The element path "<a>" for messages.
std::string ElementLabel(const QXmlStreamReader& xml);

// Takes the XML reader's own error (malformed XML, a premature end) as a refusal.
bool FailOnXmlError(const QXmlStreamReader& xml, ReadContext& context);

// The text of the current element (the reader stands on its start); an element
// inside it is refused (mixed content is no valid plan field). Text longer than
// kMaxFieldChars is refused, so that one field cannot take unbounded memory.
constexpr int kMaxFieldChars = 4096;
std::optional<QString> ReadFieldText(QXmlStreamReader& xml, ReadContext& context);

// Skips the current element with everything in it.
void SkipElement(QXmlStreamReader& xml);

// Moves the reader onto the document's root element, which must be <root>; a file
// without one, or with another, is refused. False when refused.
bool EnterRootElement(QXmlStreamReader& xml, ReadContext& context, const char* root);

// The readers, on a device open for reading.
void ReadGpx(QIODevice& in, ReadContext& context);
void ReadFlightGearRoute(QIODevice& in, ReadContext& context);
void ReadLittleNavmap(QIODevice& in, ReadContext& context);
void ReadXPlaneFms(QIODevice& in, ReadContext& context);
void ReadGarminFpl(QIODevice& in, ReadContext& context);

// The writers: the plan was checked with CheckPlanForWriting.
QByteArray WriteGpx(const Plan& plan, Outcome* outcome);
// Those that type their points take the legs to write as airports
// (KnownAirportEnds).
QByteArray WriteFlightGearRoute(const Plan& plan, const std::vector<bool>& airports,
                                Outcome* outcome);
QByteArray WriteLittleNavmap(const Plan& plan, const std::vector<bool>& airports, Outcome* outcome);
QByteArray WriteXPlaneFms(const Plan& plan, const std::vector<bool>& airports, Outcome* outcome);
QByteArray WriteGarminFpl(const Plan& plan, const std::vector<bool>& airports, Outcome* outcome);
QByteArray WriteRouteString(const Plan& plan, Outcome* outcome);

// True when a leg at the start or end of a plan looks like an airport: four
// letters or digits, the first a letter (ICAO location indicators).
bool LooksLikeAirport(const ProgramLeg& leg);

// The airports of the database folder's A_*.dtb files with the given idents (any
// case): for each ident found, every record of it with a position, as points
// (ident upper case, the record's name). Nothing when the folder is "".
std::map<QString, std::vector<SourcePoint>> FindAirports(const std::string& databaseFolder,
                                                         const QStringList& idents);

// Which legs formats that type their points write as airports: the first and the
// last leg, each only when the databases know an airport of its ident within
// kAirportMatchNm of its position. The program does not know what a leg is, so a
// user point that merely looks like an airport (four letters) stays a user point.
constexpr double kAirportMatchNm = 5.0;
std::vector<bool> KnownAirportEnds(const Plan& plan, const std::string& databaseFolder);

}  // namespace plan
