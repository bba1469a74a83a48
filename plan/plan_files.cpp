// Reading and writing plan files (the formats by name and extension are in
// plan_formats.cpp): the dispatch to each format's reader and writer, the program file through the
// wire library's own reader and writer, and the atomic replacement of a written file.
#include <dlfcn.h>

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "plan/route_database.h"
#include "plan_reading.h"
#include "wire/program_file.h"

namespace plan {

void ReadRouteString(QIODevice& in, ReadContext& context, const std::string& databaseFolder,
                     Outcome* outcome, Plan* plan);

namespace {

// Qt Core does not support being unloaded: the library keeps global state it never
// frees. When the plan library sits in a module that is loaded and unloaded by
// name (the data manager in a program without Qt of its own), Qt Core came with
// the module and would go with it; it is kept loaded instead.
const bool kQtCoreKept = [] {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&qVersion), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  return true;
}();

const char* ProgramStatusText(int status) {
  switch (status) {
    case kStatusLineTooLong:
      return "a line longer than 254 characters";
    case kStatusHemisphere:
      return "the coordinate does not start with its hemisphere letter";
    case kStatusCoordinateCut:
      return "the coordinate ends before its degrees or minutes";
    case kStatusLongitudeRange:
      return "longitude degrees above 180";
    case kStatusLatitudeRange:
      return "latitude degrees above 90";
    case kStatusMinutesRange:
      return "minutes of 60 or more, or not 0 at 90/180 degrees";
    case kStatusPointWithoutDigit:
      return "a decimal point without a digit after it";
    case kStatusLegAfterLast:
      return "more than 99 legs";
    case kStatusLegCut:
      return "the file ends inside a leg";
    default:
      return "the file cannot be read";
  }
}

// A C stream closed however the reading ends.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

Outcome ReadProgram(FILE* file, const std::string& name, Plan* plan) {
  Outcome outcome;
  ProgramLeg legs[kMaxLegs] = {};
  ProgramReadResult result = file ? ReadProgramBlocks(file, legs, kExtraLineStartsLeg100)
                                  : ProgramReadResult{kStatusUnreadable, 0, 1, 1, 0};
  if (result.status != kStatusEnd) {
    outcome.error = name + ": leg " + std::to_string(result.errorLeg) + ", line " +
                    std::to_string(result.errorLine) + ": " + ProgramStatusText(result.status) +
                    " (code " + std::to_string(result.status) + ")";
    return outcome;
  }
  plan->legs.assign(legs, legs + result.legCount);
  plan->title.clear();
  plan->description.clear();
  outcome.ok = true;
  return outcome;
}

Outcome ReadDevice(QIODevice& in, const std::string& name, Format format,
                   const ReadOptions& options, Plan* plan) {
  ReadContext context(name);
  Outcome outcome;
  switch (format) {
    case Format::kGpx:
      ReadGpx(in, context);
      break;
    case Format::kFlightGear:
      context.databaseFolder = options.databaseFolder;
      ReadFlightGearRoute(in, context);
      break;
    case Format::kLittleNavmap:
      context.databaseFolder = options.databaseFolder;
      ReadLittleNavmap(in, context);
      break;
    case Format::kXPlaneFms:
      ReadXPlaneFms(in, context);
      break;
    case Format::kGarminFpl:
      ReadGarminFpl(in, context);
      break;
    case Format::kRouteString:
      ReadRouteString(in, context, options.databaseFolder, &outcome, plan);
      return outcome;
    default:
      context.Fail(0, "", "unknown format");
      break;
  }
  context.Finish(&outcome, plan);
  return outcome;
}

void ProgramLine(QByteArray& bytes, const char* text, size_t length) {
  bytes.append(text, qsizetype(length));
  bytes.append("\r\n");
}

// The program file's bytes, line for line as WriteProgramFile writes them.
QByteArray WriteProgramBytes(const Plan& plan) {
  QByteArray bytes;
  char line[kLineBufferSize];
  for (const ProgramLeg& leg : plan.legs) {
    ProgramLine(bytes, leg.ident, strnlen(leg.ident, sizeof leg.ident));
    ProgramLine(bytes, leg.name, strnlen(leg.name, sizeof leg.name));
    ProgramLine(bytes, line, size_t(FormatGeoCoordLine(leg.longitude, line, sizeof line)));
    ProgramLine(bytes, line, size_t(FormatGeoCoordLine(leg.latitude, line, sizeof line)));
    ProgramLine(bytes, "", 0);
  }
  return bytes;
}

bool KeepsTitle(Format format) { return format == Format::kGpx || format == Format::kGarminFpl; }

}  // namespace

Outcome ReadPlanFile(const std::string& path, Format format, const ReadOptions& options,
                     Plan* plan) {
  Outcome outcome;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    outcome.error =
        path + ": " + (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
    return outcome;
  }
  if (format == Format::kUnknown) {
    outcome.error = path + ": unknown format (give it by the file's extension or by name)";
    return outcome;
  }
  if (format == Format::kProgram) {
    OwnedFile file(std::fopen(path.c_str(), "rb"));
    return ReadProgram(file.get(), path, plan);
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    outcome.error = path + ": cannot be read: " + file.errorString().toStdString();
    return outcome;
  }
  return ReadDevice(file, path, format, options, plan);
}

Outcome ReadPlanBytes(std::string_view bytes, const std::string& name, Format format,
                      const ReadOptions& options, Plan* plan) {
  if (format == Format::kProgram) {
    std::string copy(bytes);
    OwnedFile file(copy.empty() ? std::tmpfile() : fmemopen(copy.data(), copy.size(), "rb"));
    return ReadProgram(file.get(), name, plan);
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return ReadDevice(buffer, name, format, options, plan);
}

Outcome WritePlanBytes(const Plan& plan, Format format, std::string* bytes,
                       const WriteOptions& options) {
  Outcome outcome;
  if (!CheckPlanForWriting(plan, &outcome)) return outcome;
  outcome.ok = true;
  std::vector<bool> airports;
  if (format == Format::kFlightGear || format == Format::kLittleNavmap ||
      format == Format::kXPlaneFms || format == Format::kGarminFpl) {
    airports = KnownAirportEnds(plan, options.databaseFolder);
    for (size_t i : {size_t(0), plan.legs.size() - 1}) {
      if (i >= plan.legs.size() || airports[i] || !LooksLikeAirport(plan.legs[i])) continue;
      outcome.notices.push_back(LegLabel(int(i), plan.legs[i]) +
                                ": written as a user point: no airport of that ident there in "
                                "the database files");
      if (plan.legs.size() == 1) break;
    }
  }
  QByteArray data;
  switch (format) {
    case Format::kProgram:
      data = WriteProgramBytes(plan);
      break;
    case Format::kGpx:
      data = WriteGpx(plan, &outcome);
      break;
    case Format::kFlightGear:
      data = WriteFlightGearRoute(plan, airports, &outcome);
      break;
    case Format::kLittleNavmap:
      data = WriteLittleNavmap(plan, airports, &outcome);
      break;
    case Format::kXPlaneFms:
      data = WriteXPlaneFms(plan, airports, &outcome);
      break;
    case Format::kGarminFpl:
      data = WriteGarminFpl(plan, airports, &outcome);
      break;
    case Format::kRouteString:
      data = WriteRouteString(plan, &outcome);
      break;
    default:
      outcome.ok = false;
      outcome.error = "unknown format";
      break;
  }
  if (!outcome.ok) return outcome;
  if (!KeepsTitle(format) && (!plan.title.empty() || !plan.description.empty()))
    outcome.notices.push_back(std::string("the plan's title and description are not kept: ") +
                              FormatDescription(format) + " has no place for them");
  *bytes = data.toStdString();
  return outcome;
}

Outcome WritePlanFile(const std::string& path, Format format, const Plan& plan,
                      const WriteOptions& options) {
  std::string bytes;
  Outcome outcome = WritePlanBytes(plan, format, &bytes, options);
  if (!outcome.ok) {
    outcome.error = path + ": " + outcome.error;
    return outcome;
  }
  // Written beside the target and renamed over it once complete: a failed write
  // leaves the previous file as it was.
  // The temporary file is measured before the rename: a write cut short (a full
  // disk, a file size limit) can be taken for whole by the buffered write and by
  // the commit, and must not replace the old file.
  QSaveFile file(QString::fromStdString(path));
  qint64 size = qint64(bytes.size());
  bool written = file.open(QIODevice::WriteOnly) && file.write(bytes.data(), size) == size &&
                 file.flush() && file.size() == size;
  QString problem = file.errorString();
  if (written) {
    written = file.commit();
    problem = file.errorString();
  } else if (file.isOpen()) {
    file.cancelWriting();
  }
  if (!written) {
    outcome.ok = false;
    outcome.error =
        path + ": cannot be written: " +
        (problem.isEmpty() ? std::string("the write was cut short") : problem.toStdString());
  }
  return outcome;
}

Outcome LoadPlanIntoGpsMemory(const std::string& path, Format format, const ReadOptions& options,
                              const std::string& simDir, Plan* plan) {
  Plan read;
  Outcome outcome = ReadPlanFile(path, format, options, &read);
  if (!outcome.ok) return outcome;
  std::string memory = simDir + "/" + kGpsMemoryFileName;
  outcome.ok = false;
  if (read.legs.empty()) {
    outcome.error = path + ": no legs to load";
  } else if (!WriteProgramFile(memory.c_str(), read.legs.data(), int(read.legs.size()))) {
    // The data manager's own writer: a failed write leaves the old file as it was.
    outcome.error = memory + ": cannot be written; the GPS memory file is unchanged";
  } else {
    outcome.ok = true;
    *plan = std::move(read);
  }
  return outcome;
}

}  // namespace plan
