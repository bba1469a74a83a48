// The reading context, the conversion of outside texts and coordinates into program
// legs and back, and the XML helpers the readers share.
#include "plan_reading.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "wire/program_file.h"
#include "wire/unit_geometry.h"

namespace plan {

namespace {

// Windows-1252 bytes 0x80..0x9F and their characters; 0 where the byte is unassigned.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1 when it has none.
int Cp1252Byte(char32_t c) {
  // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 and Unicode share their values, so the code
  // point is the byte.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  // Only 0x80..0x9F need the table. Unassigned slots are skipped, so C1 code points such as U+0081
  // get -1.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

// A stand-in for a character Windows-1252 lacks: its letter without the accent
// (the first character of its canonical decomposition) when that has a byte, a few
// letters that do not decompose, otherwise '?'.
int Cp1252Fallback(char32_t c) {
  // These letters have no canonical decomposition, so normalizing would not strip them.
  switch (c) {
    case 0x0141:
      return 'L';  // Ł
    case 0x0142:
      return 'l';  // ł
    case 0x0131:
      return 'i';  // ı
    case 0x0110:
      return 'D';  // Đ
    case 0x0111:
      return 'd';  // đ
    default:
      break;
  }
  // Form D splits, for example, é into 'e' and a combining accent, and only the base letter is
  // then tried.
  QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
  if (!decomposed.isEmpty()) {
    int byte = Cp1252Byte(decomposed.at(0).unicode());
    // Requiring at least 'A' refuses -1 and any digit, blank or punctuation, so a decomposition
    // only counts when it yields a letter-like byte.
    if (byte >= 'A' && byte != 0x7F && !decomposed.at(0).isHighSurrogate()) return byte;
  }
  return '?';
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

bool ReadContext::Fail(long line, const std::string& element, const std::string& reason) {
  // Only the first refusal is kept, and a later Fail still returns false so that callers can
  // return it.
  if (failed_) return false;
  failed_ = true;
  error_ = fileName_ + ": ";
  if (line > 0) error_ += "line " + std::to_string(line) + (element.empty() ? ": " : ", ");
  if (!element.empty()) error_ += element + ": ";
  error_ += reason;
  return false;
}

void ReadContext::Notice(const std::string& text) { notices_.push_back(text); }

void ReadContext::NoticeOnce(const std::string& key, const std::string& text) {
  // A linear search; a key already seen drops the text, so a repeated cause gives one notice.
  for (const std::string& seen : onceKeys_)
    if (seen == key) return;
  onceKeys_.push_back(key);
  notices_.push_back(text);
}

bool ReadContext::AddPoint(const SourcePoint& point, long line, const std::string& element) {
  if (failed_) return false;
  // The coordinate is checked before counting, so a bad point past kMaxLegs still refuses the
  // read.
  std::string problem = CoordinateProblem(point.latitude, point.longitude);
  if (!problem.empty()) return Fail(line, element, problem);
  ++pointCount_;
  if (pointCount_ > kMaxLegs) return true;  // only counted: the plan is refused at its end

  // The leg number counts every point added so far, starting at 1, and it is used both for the
  // generated ident and in notices.
  int number = int(pointCount_);
  ProgramLeg leg{};
  QString ident = point.ident.trimmed();
  if (ident.isEmpty()) {
    char generated[8];
    // The ident is "WP" followed by at least two digits: point 5 becomes "WP05".
    std::snprintf(generated, sizeof generated, "WP%02d", number);
    ident = QString::fromLatin1(generated);
    Notice("leg " + std::to_string(number) + " has no ident; named " + generated);
  }
  struct Field {
    const char* what;
    QString text;
    char* target;
    size_t limit;
  } fields[] = {{"ident", ident, leg.ident, kIdentChars},
                {"name", point.name.trimmed(), leg.name, kNameChars}};
  for (const Field& field : fields) {
    bool converted = false, cut = false;
    std::string text = ToProgramText(field.text, field.limit, &converted, &cut);
    // ToProgramText returns at most field.limit bytes, so each target must hold its limit plus the
    // terminator written next.
    std::memcpy(field.target, text.data(), text.size());
    field.target[text.size()] = '\0';
    // A notice is only given when the stored text differs from the given one. It shows the stored
    // bytes decoded back, so the user sees what the program will show.
    if (!converted && !cut) continue;
    std::string shown = Utf8(FromProgramText(text.data(), text.size()));
    std::string notice =
        "leg " + std::to_string(number) + ": " + field.what + " " + Quoted(Utf8(field.text)) + " ";
    if (cut)
      notice += "cut to " + std::to_string(field.limit) + " characters: " + Quoted(shown);
    else
      notice += "written as " + Quoted(shown) + " (Windows-1252)";
    Notice(notice);
  }
  // The coordinates were already checked by CoordinateProblem, so this refusal only arises if the
  // rounded coordinate fails the program file's parser.
  if (!DegreesToRoundedCoord(point.latitude, false, &leg.latitude) ||
      !DegreesToRoundedCoord(point.longitude, true, &leg.longitude)) {
    return Fail(line, element, "coordinate out of range");
  }
  plan_.legs.push_back(leg);
  return true;
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void KeepLeg(std::vector<PendingLeg>& legs, ReadContext& context, PendingLeg leg) {
  // Keeping kMaxLegs + 2 legs means more than kMaxLegs reach AddPoint, which counts them. Together
  // with CountPoints for the rest, the total seen by Finish stays exact and the plan is refused.
  if (legs.size() > size_t(kMaxLegs) + 1)
    context.CountPoints(1);
  else
    legs.push_back(std::move(leg));
}

QString PendingIdent(const PendingLeg& leg) {
  // A leg with an airport is compared by that airport ident; any other leg is compared by its own
  // ident, trimmed and in upper case.
  return leg.airport.isEmpty() ? leg.point.ident.trimmed().toUpper() : leg.airport;
}

void AddPendingLegs(const std::vector<PendingLeg>& legs, ReadContext& context) {
  QStringList idents;
  // All airport idents are looked up in one FindAirports pass, so the database files are read once
  // for the whole plan.
  for (const PendingLeg& leg : legs)
    if (!leg.airport.isEmpty()) idents.append(leg.airport);
  std::map<QString, std::vector<SourcePoint>> airports =
      FindAirports(context.databaseFolder, idents);
  for (const PendingLeg& leg : legs) {
    if (leg.airport.isEmpty()) {
      // The first refused point ends the adding, and the refusal is already in the context.
      if (!context.AddPoint(leg.point, leg.line, leg.element)) return;
      continue;
    }
    auto found = airports.find(leg.airport);
    if (found == airports.end() || found->second.empty()) {
      // A leg left out is neither added nor counted, so a plan made only of missing airports ends
      // with no waypoints and Finish refuses it.
      context.Notice(leg.what + " '" + leg.airport.toStdString() +
                     "' left out: not in the airport database files" +
                     (context.databaseFolder.empty() ? "" : " of " + context.databaseFolder));
      continue;
    }
    if (found->second.size() > 1)
      context.Notice(leg.what + " '" + leg.airport.toStdString() +
                     "': " + std::to_string(found->second.size()) +
                     " airports of that ident; took the first");
    SourcePoint airport = found->second.front();
    // A non-blank name from the file replaces the database name; the position always comes from
    // the database.
    if (!leg.point.name.trimmed().isEmpty()) airport.name = leg.point.name;
    if (!context.AddPoint(airport, leg.line, leg.element)) return;
  }
}

void ReadContext::Finish(Outcome* outcome, Plan* plan) {
  // Only a read that has not failed yet is checked for its count, so an earlier, more precise
  // refusal is not overwritten.
  if (!failed_) {
    if (pointCount_ == 0)
      Fail(0, "", "no waypoints: the file holds no plan");
    else if (pointCount_ > kMaxLegs)
      Fail(0, "",
           std::to_string(pointCount_) + " waypoints; a program holds at most " +
               std::to_string(kMaxLegs));
  }
  outcome->ok = !failed_;
  outcome->error = error_;
  // The notices are handed over even when the read failed.
  outcome->notices = std::move(notices_);
  // On failure *plan is left untouched.
  if (failed_) return;
  plan_.title = title;
  plan_.description = description;
  *plan = std::move(plan_);
}

std::string ToProgramText(const QString& text, size_t limit, bool* converted, bool* cut) {
  std::string out;
  *converted = false;
  *cut = false;
  for (char32_t c : text.toUcs4()) {
    int byte;
    // C1 code points (0x80..0x9F) count as control characters here, so they become blanks instead
    // of being mapped by Cp1252Byte.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      byte = ' ';  // a control character cannot stand in a program line
      *converted = true;
    } else {
      byte = Cp1252Byte(c);
      if (byte < 0) {
        byte = Cp1252Fallback(c);
        *converted = true;
      }
    }
    // The limit is tested before each byte is appended, so *cut is only set when a character
    // remains after `limit` bytes have been written.
    if (out.size() == limit) {
      *cut = true;
      break;
    }
    out.push_back(char(byte));
  }
  // A cut may leave a trailing blank; drop it, as the program's editor would.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Trailing blanks are dropped whatever made them, such as a control character at the end.
  return out;
}

QString FromProgramText(const char* text, size_t size) {
  QString out;
  out.reserve(qsizetype(size));
  for (size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    char16_t c = byte;
    // Control bytes become blanks, the same rule ToProgramText uses.
    if (byte < 0x20 || byte == 0x7F)
      c = ' ';
    else if (byte >= 0x80 && byte < 0xA0)
      c = kCp1252High[byte - 0x80] != 0 ? kCp1252High[byte - 0x80] : u'?';
    out.append(QChar(c));
  }
  return out;
}

std::string CoordinateProblem(double latitude, double longitude) {
  // NaN fails every comparison and would pass the range tests below, so finiteness is checked
  // first.
  if (!std::isfinite(latitude)) return "latitude is not a finite number";
  if (!std::isfinite(longitude)) return "longitude is not a finite number";
  if (latitude < -90.0 || latitude > 90.0)
    return "latitude " + Utf8(QString::number(latitude)) + " out of range -90..90";
  if (longitude < -180.0 || longitude > 180.0)
    return "longitude " + Utf8(QString::number(longitude)) + " out of range -180..180";
  return "";
}

bool DegreesToRoundedCoord(double degrees, bool longitude, GeoCoord* coord) {
  double limit = longitude ? 180.0 : 90.0;
  if (!std::isfinite(degrees) || degrees < -limit || degrees > limit) return false;
  // The result is in hundredths of a minute (60 × 100 per degree): 47.5 gives 285000.
  long long hundredths = std::llround(std::fabs(degrees) * 6000.0);
  // Hemisphere comes from the sign only when the rounded value is non-zero, so -0.000001 becomes
  // "N 0* 0.00m" rather than S.
  char hemisphere = longitude ? (degrees < 0 && hundredths > 0 ? 'W' : 'E')
                              : (degrees < 0 && hundredths > 0 ? 'S' : 'N');
  // The coordinate line of a program file, read by the program file's own parser:
  // a leg taken from any format is the leg that file would give.
  char line[64];
  // The example continues: 285000 prints as "N 47* 30.00m".
  std::snprintf(line, sizeof line, "%c %lld* %lld.%02lldm", hemisphere, hundredths / 6000,
                (hundredths % 6000) / 100, hundredths % 100);
  GeoCoord parsed{};
  // The parser's own check refuses a line it cannot take, and *coord is only written on success.
  if (ParseGeoCoord(&parsed, line, longitude ? 1 : 0, kStatusOk) != kStatusOk) return false;
  *coord = parsed;
  return true;
}

std::optional<double> ParseNumber(const QString& text) {
  QString trimmed = text.trimmed();
  // The 64-character cap refuses overlong text before conversion.
  if (trimmed.isEmpty() || trimmed.size() > 64) return std::nullopt;
  bool ok = false;
  // The C locale fixes '.' as the decimal point whatever the system locale, so "1,5" is refused.
  double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) return std::nullopt;
  return value;
}

QString DegreesText(double degrees) {
  // 5e-7 is half a unit in the sixth decimal: -4e-7 prints as "0.000000".
  if (std::fabs(degrees) < 5e-7) degrees = 0.0;  // never "-0.000000"
  return QString::number(degrees, 'f', 6);
}

bool CheckPlanForWriting(const Plan& plan, Outcome* outcome) {
  // outcome is only written on refusal; on success it is left as the caller had it.
  if (plan.legs.size() > size_t(kMaxLegs)) {
    outcome->ok = false;
    outcome->error = std::to_string(plan.legs.size()) + " legs; a program holds at most " +
                     std::to_string(kMaxLegs);
    return false;
  }
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    const ProgramLeg& leg = plan.legs[i];
    if (!ValidLatitude(leg.latitude) || !ValidLongitude(leg.longitude)) {
      outcome->ok = false;
      // Legs are numbered from 1 in the message.
      outcome->error = "leg " + std::to_string(i + 1) + " (" + Utf8(FieldString(leg.ident)) +
                       "): coordinate out of range";
      return false;
    }
  }
  return true;
}

std::string LegLabel(int index, const ProgramLeg& leg) {
  return "leg " + std::to_string(index + 1) + " (" + Utf8(FieldString(leg.ident)) + ")";
}

std::string ElementLabel(const QXmlStreamReader& xml) {
  return "<" + Utf8(xml.name().toString()) + ">";
}

bool FailOnXmlError(const QXmlStreamReader& xml, ReadContext& context) {
  if (!xml.hasError()) return false;
  // A premature end gets its own plain text rather than the reader's message.
  std::string reason = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                           ? "the file ends inside the document"
                           : "not well-formed XML: " + Utf8(xml.errorString());
  context.Fail(long(xml.lineNumber()), "", reason);
  return true;
}

std::optional<QString> ReadFieldText(QXmlStreamReader& xml, ReadContext& context) {
  // The line is taken before reading, because readElementText moves the reader to the element's
  // end.
  long line = long(xml.lineNumber());
  // With ErrorOnUnexpectedElement, a child element sets the reader's error, and the next line then
  // turns that error into a refusal.
  QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
  if (FailOnXmlError(xml, context)) return std::nullopt;
  // The whole text is read before its length is tested.
  if (text.size() > kMaxFieldChars) {
    // The reader stands on the element's end, which carries its name.
    context.Fail(line, ElementLabel(xml),
                 "text longer than " + std::to_string(kMaxFieldChars) + " characters");
    return std::nullopt;
  }
  return text;
}

void SkipElement(QXmlStreamReader& xml) { xml.skipCurrentElement(); }

bool EnterRootElement(QXmlStreamReader& xml, ReadContext& context, const char* root) {
  // readNextStartElement gives false both on an XML error and on a document without elements, so
  // the error is reported first when there is one.
  if (!xml.readNextStartElement()) {
    if (!FailOnXmlError(xml, context)) context.Fail(long(xml.lineNumber()), "", "no root element");
    return false;
  }
  if (xml.name() != QLatin1StringView(root)) {
    context.Fail(long(xml.lineNumber()), ElementLabel(xml),
                 std::string("root element is not <") + root + ">");
    return false;
  }
  return true;
}

bool LooksLikeAirport(const ProgramLeg& leg) {
  const char* ident = leg.ident;
  // strnlen stops at the field's size, so a field without a terminator is still measured safely.
  size_t length = strnlen(ident, sizeof leg.ident);
  if (length != 4) return false;
  // Only upper-case ASCII counts: "EDDF" and "K1G4" qualify, while "eddf" and "1ABC" do not.
  auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(ident[0])) return false;
  for (size_t i = 1; i < 4; ++i)
    if (!letter(ident[i]) && !digit(ident[i])) return false;
  return true;
}

}  // namespace plan
