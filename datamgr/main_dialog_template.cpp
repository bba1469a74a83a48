// The template of the data manager's "MainDialog": 374 × 268 dialog units in an
// 8-point "MS Sans Serif", with a caption but no close box. The controls are in
// template order; only the eight edits of the leg editor are tab stops, so buttons
// and lists are reached with the mouse.
#include <iterator>

#include "data_manager.h"

using namespace ui;

// Style of the six latitude and longitude edits; digits only, so the hemisphere comes from the N/S
// and E/W radio buttons, and their lengths (3 for longitude degrees, 2 for the rest) are limited
// when the dialog opens.
static constexpr uint32_t kCoordinateEdit = kTabStop | kDigitsOnly | kTextCentre;
// Looks like a push button only with kPushLike, which each use below adds. Pressing one releases
// the others of its group (NavAids/Airports, or the twelve database buttons).
static constexpr ControlKind kPushRadio = kAutoRadioButton;  // with kPushLike below
// The twelve database buttons start disabled and without captions; the dialog sets their captions
// when it opens, so the empty texts here are never shown as they stand.
static constexpr uint32_t kDatabaseButtonStyle = kPushLike | kDisabled;
// Shared by the leg list and the database list: one row at a time, and the selection stays visible
// while the focus is in the editor.
static constexpr uint32_t kListStyle =
    kBorder | kSingleSelection | kShowSelectionAlways | kNoSortHeader;

// Order matters: kGroupStart marks where a radio group or tab group begins. The busy notice comes
// first and starts hidden: it lies inside the database list (x 87–292, y 44–72 within 7–367,
// 15–106), which SetBusy hides while the notice shows. The IDs here must match the lists in the
// dialog code, such as kBusyControls and the range IsProgramCommand tests.
static const ControlTemplate kControls[] = {
    {kBusyNotice, kStaticText, "PLEASE WAIT, INTENSIVE WORK WITH MEMORY !!!", 87, 44, 205, 28,
     kTextCentre | kVCentre | kBorder | kHidden},
    {kOkButton, kDefPushButton, "OK", 325, 249, 42, 17, 0},
    {kIdentEdit, kEdit, "", 36, 145, 37, 12, kTabStop | kAutoHScroll},
    {kNameEdit, kEdit, "", 36, 160, 137, 12, kTabStop | kAutoHScroll},
    {kNoId, kStaticText, "Ident:", 14, 147, 17, 8, 0},
    {kNoId, kStaticText, "Name:", 14, 162, 21, 8, 0},
    {kNorthRadio, kAutoRadioButton, "N /", 17, 184, 24, 8, kGroupStart},
    {kSouthRadio, kAutoRadioButton, "S", 43, 184, 23, 8, 0},
    {kLatDegreesEdit, kEdit, "", 67, 181, 18, 12, kCoordinateEdit},
    {kLatMinutesEdit, kEdit, "", 105, 181, 14, 12, kCoordinateEdit},
    {kLatSecondsEdit, kEdit, "", 138, 181, 14, 12, kCoordinateEdit},
    {kEastRadio, kAutoRadioButton, "E /", 17, 209, 24, 8, kGroupStart},
    {kWestRadio, kAutoRadioButton, "W", 43, 209, 23, 8, 0},
    {kLonDegreesEdit, kEdit, "", 67, 206, 18, 12, kCoordinateEdit},
    {kLonMinutesEdit, kEdit, "", 105, 206, 14, 12, kCoordinateEdit},
    {kLonSecondsEdit, kEdit, "", 138, 206, 14, 12, kCoordinateEdit},
    {kNoId, kStaticText, "Min.", 120, 208, 15, 8, 0},
    {kNoId, kStaticText, "Deg.", 86, 208, 16, 8, 0},
    {kNoId, kStaticText, "Sec.", 153, 208, 15, 8, 0},
    {kNoId, kGroupBox, "Longitude", 13, 199, 160, 23, kGroupStart},
    {kNoId, kStaticText, "Deg.", 86, 184, 16, 8, 0},
    {kNoId, kStaticText, "Min.", 120, 184, 15, 8, 0},
    {kNoId, kStaticText, "Sec.", 153, 184, 15, 8, 0},
    {kNoId, kGroupBox, "Latitude", 13, 174, 160, 23, 0},
    {kNoId, kGroupBox, "GPS Program Leg", 7, 133, 172, 94, 0},
    {kAddButton, kPushButton, "Add", 193, 230, 42, 15, 0},
    {kInsertButton, kPushButton, "Insert", 237, 230, 42, 15, 0},
    {kUpdateButton, kPushButton, "Update", 281, 230, 42, 15, 0},
    {kDeleteButton, kPushButton, "Delete", 325, 230, 42, 15, 0},
    {kProgramStatus, kStaticText, "ACTUAL GPS MEMORY", 65, 232, 114, 15,
     kTextCentre | kVCentre | kBorder},
    {kLoadProgramButton, kPushButton, "Load Program", 7, 232, 55, 15, 0},
    {kNewProgramButton, kPushButton, "New Program", 7, 249, 55, 15, 0},
    {kSaveProgramButton, kPushButton, "Save Program", 65, 249, 55, 15, 0},
    {kLoadToGpsButton, kPushButton, "Load to GPS", 124, 249, 55, 15, 0},
    {kNoId, kStaticText, "Airports and Navaids database (full FS98 and/or Custom files)", 72, 4,
     195, 8, 0},
    {kNavaidsButton, kPushRadio, "NavAids", 290, 3, 38, 11, kPushLike | kGroupStart},
    {kAirportsButton, kPushRadio, "Airports", 329, 3, 38, 11, kPushLike},
    {kLegList, kListView, "", 193, 137, 174, 91, kListStyle | kGroupStart},
    {kDatabaseList, kListView, "", 7, 15, 360, 91, kListStyle},
    {kIconPicture, kIconStatic, "", 193, 246, 20, 20, 0},
    {1038, kPushRadio, "", 7, 107, 58, 12, kDatabaseButtonStyle | kGroupStart},
    {1039, kPushRadio, "", 67, 107, 58, 12, kDatabaseButtonStyle},
    {1040, kPushRadio, "", 127, 107, 58, 12, kDatabaseButtonStyle},
    {1041, kPushRadio, "", 187, 107, 58, 12, kDatabaseButtonStyle},
    {1042, kPushRadio, "", 247, 107, 58, 12, kDatabaseButtonStyle},
    {1043, kPushRadio, "", 308, 107, 59, 12, kDatabaseButtonStyle},
    {1044, kPushRadio, "", 7, 120, 58, 12, kDatabaseButtonStyle},
    {1045, kPushRadio, "", 67, 120, 58, 12, kDatabaseButtonStyle},
    {1046, kPushRadio, "", 127, 120, 58, 12, kDatabaseButtonStyle},
    {1047, kPushRadio, "", 187, 120, 58, 12, kDatabaseButtonStyle},
    {1048, kPushRadio, "", 247, 120, 58, 12, kDatabaseButtonStyle},
    {1049, kPushRadio, "", 308, 120, 59, 12, kDatabaseButtonStyle},
    {kSettingButton, kPushButton, "Setting", 7, 3, 38, 11, kGroupStart},
};

// Has a caption but no close box. The control count comes from the array, so adding a control
// needs no change here. Only OK ends the dialog, since the dialog procedure leaves close messages
// unhandled.
const DialogTemplate kMainDialog = {
    "MainDialog",
    "Tervane data's Manager - V1.61",
    374,
    268,
    "MS Sans Serif",
    8,
    kDialogCaption | kDialogModalFrame | kDialogCentred | kDialogForeground,
    kControls,
    int(std::size(kControls)),
};
