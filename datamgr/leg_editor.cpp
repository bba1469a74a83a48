// The leg editor of the main dialog: ident, name, and each coordinate as a
// hemisphere button pair with degrees, minutes and seconds. The six coordinate
// fields are checked when they lose the focus; a field out of range keeps the focus
// and blocks the program commands until corrected (fieldInError, refocusField).
// ReadLegFromEditor turns the editor into a leg through the program-file
// coordinate parser, so a leg entered here is exactly what a file would give.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "data_manager.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

bool IsCoordinateField(int id) {
  return (id >= kLonDegreesEdit && id <= kLonSecondsEdit) ||
         (id >= kLatDegreesEdit && id <= kLatSecondsEdit);
}

// The decimal value of a digits-only field; 0 for an empty text. Fields hold at
// most three digits, so the value cannot overflow; anything past the digits is
// ignored.
static int FieldValue(ui::Dialog* dialog, int id) {
  std::string text = ui::GetItemText(dialog, id);
  int value = 0;
  for (size_t i = 0; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Whether a coordinate field's value is out of range. Minutes and seconds depend
// on the degrees: at the limit (180 or 90) only 0 is allowed, below it 0..59, and
// above it the degrees field reports the error, not this one.
static bool FieldOutOfRange(ui::Dialog* dialog, int id) {
  bool longitude = id <= kLonSecondsEdit;
  int limit = longitude ? 180 : 90;
  int degreesField = longitude ? kLonDegreesEdit : kLatDegreesEdit;
  int value = FieldValue(dialog, id);
  if (id == degreesField) return value > limit;
  int degrees = FieldValue(dialog, degreesField);
  if (degrees == limit) return value > 0;
  if (degrees < limit) return value > 59;
  return false;
}

// What each field of the editor is and takes, for its tip and its refusals.
struct EditorField {
  int id;
  const char* label;
  const char* range;
};
static const EditorField kEditorFieldTexts[] = {
    {kIdentEdit, "Ident", "1 to 5 characters"},
    {kNameEdit, "Name", "1 to 20 characters"},
    {kLonDegreesEdit, "Longitude degrees", "0 to 180"},
    {kLonMinutesEdit, "Longitude minutes", "0 to 59 (0 at 180 degrees)"},
    {kLonSecondsEdit, "Longitude seconds", "0 to 59 (0 at 180 degrees)"},
    {kLatDegreesEdit, "Latitude degrees", "0 to 90"},
    {kLatMinutesEdit, "Latitude minutes", "0 to 59 (0 at 90 degrees)"},
    {kLatSecondsEdit, "Latitude seconds", "0 to 59 (0 at 90 degrees)"},
};

static const EditorField& FieldTexts(int id) {
  for (const EditorField& field : kEditorFieldTexts)
    if (field.id == id) return field;
  return kEditorFieldTexts[0];
}

void DescribeEditorFields(ui::Dialog* dialog) {
  for (const EditorField& field : kEditorFieldTexts) {
    std::string tip = std::string(field.label) + ": " + field.range;
    ui::SetItemTip(dialog, field.id, tip.c_str());
  }
}

// Says on the field why its value was refused: "Latitude degrees 91 is out of
// range: 0 to 90".
static void RefuseOutOfRange(ui::Dialog* dialog, int id) {
  const EditorField& field = FieldTexts(id);
  std::string reason = std::string(field.label) + " " + std::to_string(FieldValue(dialog, id)) +
                       " is out of range: " + field.range;
  ui::ShowRefusal(dialog, id, reason.c_str());
}

void CheckCoordinateField(ui::Dialog* dialog, int id) {
  assert(IsCoordinateField(id));
  // A check that fails takes the focus back, and the edit that loses it then would
  // be checked from inside: two fields in error would hand the focus to each other
  // without end. A field that loses the focus to a running check is judged once
  // that field has passed its own.
  if (dm.checkingField != 0) {
    if (id != dm.checkingField) dm.deferredCheck = id;
    return;
  }
  if (dm.deferredCheck == id) dm.deferredCheck = 0;
  dm.checkingField = id;
  if (FieldOutOfRange(dialog, id)) {
    RefuseOutOfRange(dialog, id);
    dm.refocusField = dm.fieldInError = id;
    ui::SelectAllText(dialog, id);
    ui::SetFocusItem(dialog, id);
    ui::Beep(ui::kBeepDefault);
    dm.checkingField = 0;
    return;
  }
  dm.checkingField = 0;
  ui::ShowRefusal(dialog, id, "");
  if (dm.fieldInError == id) dm.fieldInError = 0;
  dm.refocusField = 0;
  // Degrees at the limit leave no room for minutes and seconds.
  if (id == kLonDegreesEdit && FieldValue(dialog, id) == 180) {
    ui::SetItemText(dialog, kLonMinutesEdit, "00");
    ui::SetItemText(dialog, kLonSecondsEdit, "00");
  }
  if (id == kLatDegreesEdit && FieldValue(dialog, id) == 90) {
    ui::SetItemText(dialog, kLatMinutesEdit, "00");
    ui::SetItemText(dialog, kLatSecondsEdit, "00");
  }
  if (dm.deferredCheck != 0) {
    int next = dm.deferredCheck;
    dm.deferredCheck = 0;
    CheckCoordinateField(dialog, next);
  }
}

// The coordinate line the program file would hold for one editor row, e.g.
// "E 8*  33.50m": hemisphere, the degrees as typed, then the minutes with the
// seconds as hundredths of a minute.
static std::string CoordinateText(ui::Dialog* dialog, bool positive, char positiveLetter,
                                  char negativeLetter, int degreesField) {
  std::string text(1, positive ? positiveLetter : negativeLetter);
  text += ' ';
  text += ui::GetItemText(dialog, degreesField).substr(0, 3);
  text += '*';
  double minutes =
      FieldValue(dialog, degreesField + 1) + FieldValue(dialog, degreesField + 2) * (1.0 / 60.0);
  char tail[32];
  std::snprintf(tail, sizeof tail, " %2.2fm", minutes);
  return text + tail;
}

void SayWhyEditorIsRefused(ui::Dialog* dialog) {
  for (const EditorField& field : kEditorFieldTexts) {
    if (!ui::GetItemText(dialog, field.id).empty()) continue;
    std::string reason = std::string(field.label) + " is empty: " + field.range;
    ui::ShowRefusal(dialog, field.id, reason.c_str());
    return;
  }
}

// Whether the editor's row for one coordinate (hemisphere button, degrees, minutes,
// seconds fields) shows `shown` exactly as ShowLegInEditor wrote it.
static bool EditorStillShows(ui::Dialog* dialog, const GeoCoord& shown, bool positive,
                             char positiveLetter, int degreesField) {
  char negativeLetter = positiveLetter == 'E' ? 'W' : 'S';
  if (shown.hemisphere != positiveLetter && shown.hemisphere != negativeLetter) return false;
  if ((shown.hemisphere == positiveLetter) != positive) return false;
  const int32_t parts[] = {shown.degrees, shown.minutes, shown.seconds};
  for (int i = 0; i < 3; ++i)
    if (ui::GetItemText(dialog, degreesField + i) != std::to_string(parts[i])) return false;
  return true;
}

bool ReadLegFromEditor(ui::Dialog* dialog, ProgramLeg* target) {
  static const int kEditorFields[] = {kIdentEdit,      kNameEdit,       kLonDegreesEdit,
                                      kLonMinutesEdit, kLonSecondsEdit, kLatDegreesEdit,
                                      kLatMinutesEdit, kLatSecondsEdit};
  for (int id : kEditorFields) {
    if (ui::GetItemText(dialog, id).empty()) return false;
  }
  ProgramLeg leg = {};
  std::string ident = ui::GetItemText(dialog, kIdentEdit).substr(0, kIdentChars);
  std::string name = ui::GetItemText(dialog, kNameEdit).substr(0, kNameChars);
  std::memcpy(leg.ident, ident.c_str(), ident.size() + 1);
  std::memcpy(leg.name, name.c_str(), name.size() + 1);
  std::string longitude =
      CoordinateText(dialog, ui::IsItemChecked(dialog, kEastRadio), 'E', 'W', kLonDegreesEdit);
  std::string latitude =
      CoordinateText(dialog, ui::IsItemChecked(dialog, kNorthRadio), 'N', 'S', kLatDegreesEdit);
  // The field checks keep the values in range; a text the parser still refuses
  // (a field set out of range without its check) makes no leg rather than half of one.
  if (ParseGeoCoord(&leg.longitude, longitude.c_str(), 1, kStatusOk) != kStatusOk) return false;
  if (ParseGeoCoord(&leg.latitude, latitude.c_str(), 0, kStatusOk) != kStatusOk) return false;
  // The editor shows whole seconds; a coordinate it was given and still shows keeps
  // its hundredths of a minute rather than being rebuilt from the seconds.
  if (EditorStillShows(dialog, dm.editorLongitude, ui::IsItemChecked(dialog, kEastRadio), 'E',
                       kLonDegreesEdit))
    leg.longitude = dm.editorLongitude;
  if (EditorStillShows(dialog, dm.editorLatitude, ui::IsItemChecked(dialog, kNorthRadio), 'N',
                       kLatDegreesEdit))
    leg.latitude = dm.editorLatitude;
  *target = leg;
  for (int id : kEditorFields) ui::ShowRefusal(dialog, id, "");
  return true;
}

static void ShowNumber(ui::Dialog* dialog, int id, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  ui::SetItemText(dialog, id, text);
}

static void ShowHemisphere(ui::Dialog* dialog, char hemisphere, char positiveLetter, int positiveId,
                           int negativeId) {
  char negativeLetter = positiveLetter == 'E' ? 'W' : 'S';
  if (hemisphere != positiveLetter && hemisphere != negativeLetter) return;  // left as they are
  ui::CheckItem(dialog, positiveId, hemisphere == positiveLetter);
  ui::CheckItem(dialog, negativeId, hemisphere == negativeLetter);
}

void ShowLegInEditor(ui::Dialog* dialog, const ProgramLeg& leg) {
  dm.editorLongitude = leg.longitude;
  dm.editorLatitude = leg.latitude;
  ui::SetItemText(dialog, kNameEdit, FieldText(leg.name).c_str());
  ui::SetItemText(dialog, kIdentEdit, FieldText(leg.ident).c_str());
  ShowHemisphere(dialog, leg.longitude.hemisphere, 'E', kEastRadio, kWestRadio);
  ShowNumber(dialog, kLonDegreesEdit, leg.longitude.degrees);
  ShowNumber(dialog, kLonMinutesEdit, leg.longitude.minutes);
  ShowNumber(dialog, kLonSecondsEdit, leg.longitude.seconds);
  ShowHemisphere(dialog, leg.latitude.hemisphere, 'N', kNorthRadio, kSouthRadio);
  ShowNumber(dialog, kLatDegreesEdit, leg.latitude.degrees);
  ShowNumber(dialog, kLatMinutesEdit, leg.latitude.minutes);
  ShowNumber(dialog, kLatSecondsEdit, leg.latitude.seconds);
}
