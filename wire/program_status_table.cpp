// The meanings of the program reader's status codes (see program_status_table.h).
#include "wire/program_status_table.h"

#include "wire/program_file.h"

// Pairs each failing reader status with the text shown to the user. kStatusOk and kStatusEnd have
// no entry, so they have no meaning here. Lookups scan in order, so the order of entries does not
// matter unless a code is listed twice.
static const ProgramStatusEntry kEntries[] = {
    {kStatusLineTooLong,
     "A line holds more than 254 characters before its line end. Identifiers, names "
     "and coordinate lines are short; the file is probably not a GPS program."},
    {kStatusHemisphere,
     "A coordinate line does not begin with its hemisphere letter: E or W for the "
     "longitude (third line of a leg), N or S for the latitude (fourth line)."},
    {kStatusCoordinateCut,
     "A coordinate line ends before its degrees or its minutes, as in \"N 51*\". "
     "Write both, for example \"N 51* 28.65m\"."},
    {kStatusLongitudeRange, "The longitude degrees are above 180."},
    {kStatusLatitudeRange, "The latitude degrees are above 90."},
    {kStatusMinutesRange,
     "The minutes are 60 or more, or not 0 at 180 degrees of longitude or 90 degrees "
     "of latitude."},
    {kStatusNoDegreeDigits, "A coordinate line has no digits where its degrees belong."},
    {kStatusNoMinuteDigits, "A coordinate line has no digits where its minutes belong."},
    {kStatusPointWithoutDigit,
     "The minutes have a decimal point without a digit after it, as in \"28.m\"."},
    {kStatusLegAfterLast,
     "A line follows the 99th leg. A program holds at most 99 legs; remove the extra "
     "ones or split the program."},
    {kStatusLegCut,
     "The file ends inside a leg, after its identifier, name or longitude line. Every "
     "leg has four lines (identifier, name, longitude, latitude) and an empty line."},
    {kStatusUnreadable,
     "The file could not be opened or read: it does not exist, is not a regular file, "
     "or the system refused to read it."},
};

// Writes the entry count through `count`, which is dereferenced unconditionally and so must not be
// null. The returned array is static and stays valid for the whole run.
const ProgramStatusEntry* ProgramStatusTable(size_t* count) {
  *count = sizeof kEntries / sizeof kEntries[0];
  // The count comes from the array's size, so adding an entry updates it without further edits;
  // twelve entries today.
  return kEntries;
}

// Linear search; gives nullptr for any code without an entry, so callers must check before using
// the text.
const char* ProgramStatusMeaning(int code) {
  for (const ProgramStatusEntry& entry : kEntries) {
    // The first matching entry wins.
    if (entry.code == code) return entry.meaning;
  }
  return nullptr;
}
