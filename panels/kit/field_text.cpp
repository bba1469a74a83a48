// Writing into text fields' buffers; see field_text.h.
#include "panels/kit/field_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Each writer gets the field's buffer and its size with the NUL (maxChars + 1) from FieldBuffer
// and writes nothing when that returns null, which covers a null field, a missing buffer or a
// negative maxChars. WriteText formats with vsnprintf, CopyText copies a bounded length, and the
// coordinate writers pass the buffer to the formatters.
char* FieldBuffer(StringElement* field, size_t* size) {
  if (!field || !field->textBuffer || field->maxChars < 0) return nullptr;
  *size = size_t(field->maxChars) + 1;
  return field->textBuffer;
}

void WriteText(StringElement* field, const char* format, ...) {
  size_t size;
  char* out = FieldBuffer(field, &size);
  if (!out) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, size, format, args);
  va_end(args);
}

void CopyText(StringElement* field, const char* text, size_t capacity) {
  size_t size;
  char* out = FieldBuffer(field, &size);
  if (!out) return;
  // strnlen stops at capacity, so a text without a NUL is cut there, then again at size - 1 to
  // leave room for the NUL. With maxChars 3 (size 4), "ABCDE" and capacity 8, length 5 becomes 3
  // and "ABC" is written.
  size_t length = strnlen(text, capacity);
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void SetColour(StringElement* field, uint32_t colour) {
  if (field) field->textColour = colour;
}

bool BlankWhilePowerFailed(StringElement* field) {
  if (!PowerFailed()) return false;
  WriteText(field, "%s", "");
  return true;
}

void WriteWaypointCoordinate(StringElement* field, bool latitude) {
  size_t size;
  char* out = FieldBuffer(field, &size);
  if (!out) return;
  // While the program is invalid the placeholder replaces the coordinate, and ActiveLegEntry is
  // not read.
  if (gps.programInvalid) {
    FormatCoordinatePlaceholder(out, size, coordDecimal);
    return;
  }
  const ProgramLeg& leg = ActiveLegEntry();
  FormatCoordinate(out, size, latitude ? leg.latitude : leg.longitude, CoordForm::kLong,
                   coordDecimal);
}

void WriteAircraftCoordinate(StringElement* field, const GeoCoord& coord, CoordForm form) {
  size_t size;
  if (char* out = FieldBuffer(field, &size)) FormatCoordinate(out, size, coord, form, coordDecimal);
}

void ShowPositionLine(StringElement* field, bool latitude, bool waypointInstead) {
  // The conversion runs before the choice of what to show, so presentLat and presentLon stay
  // current even while the line shows the waypoint.
  if (field) {
    if (latitude)
      ConvertLatitude(field->sources[0]);
    else
      ConvertLongitude(field->sources[0]);
  }
  if (waypointInstead)
    WriteWaypointCoordinate(field, latitude);
  else if (latitude)
    WriteAircraftCoordinate(field, gps.presentLat, CoordForm::kShort);
  else
    WriteAircraftCoordinate(field, gps.presentLon, CoordForm::kLong);
}

void ShowNewTexts() { Services()->InitElements(&headElement.base); }
