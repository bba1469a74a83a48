// The V1 panel's geometry: face and power-failure overlay (256 x 262), twelve text
// fields and nine buttons over the face's labels. The module's gauge table, the
// artwork (art/sets/v124.cpp) and the tests read it from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace v1_geometry {

// The latitude lines sit above the longitude lines (y 72 above 93, and 172 above 192), although
// the longitude entries come first.
constexpr FieldGeometry kFields[] = {
    {kLegField, {48, 29, 85, 22}, Rgb(200, 200, 200), 5},
    {kIdentField, {163, 29, 85, 22}, kLightGrey, 5},
    {kNameField, {10, 49, 235, 24}, kYellow, 20},
    {kWaypointLonField, {60, 93, 187, 22}, kLightGrey, 11},
    {kWaypointLatField, {60, 72, 187, 22}, kLightGrey, 11},
    {kHeadingField, {55, 121, 51, 22}, kRed, 3},
    {kEtaField, {160, 121, 85, 22}, kRed, 5},
    {kDistanceField, {125, 151, 121, 22}, kLightGrey, 7},
    {kPresentLonField, {60, 192, 187, 22}, kLightGrey, 11},
    {kPresentLatField, {60, 172, 187, 22}, kLightGrey, 11},
    {kStatusField, {78, 225, 122, 22}, kRed, 10},
    {kArrivalActionField, {216, 225, 30, 22}, kYellow, 2},
};

// The arrival action button takes exactly the arrival action field's rectangle, and the data
// button repeats the rectangle given in kPanel, so moving one means moving the other.
constexpr ButtonGeometry kButtons[] = {
    {kCouplingButton, {12, 230, 60, 20}},     {kHeadingDisplayButton, {12, 122, 33, 20}},
    {kGroundSpeedButton, {116, 122, 33, 20}}, {kArrivalActionButton, {216, 225, 30, 22}},
    {kHoldButton, {12, 28, 34, 20}},          {kCoordinateFormatButton, {12, 180, 40, 25}},
    {kNextLegButton, {12, 67, 40, 25}},       {kPreviousLegButton, {12, 91, 40, 25}},
    {kDataButton, {50, 5, 150, 20}},
};

// "Lat:" and "Long:" each appear twice: once for the waypoint lines and once for the aircraft
// lines below them.
constexpr LabelGeometry kLabels[] = {
    {{12, 28, 36, 22}, "Leg:"},           {{136, 28, 27, 22}, "Id:"},  {{12, 70, 46, 22}, "Lat:"},
    {{12, 92, 46, 22}, "Long:"},          {{12, 121, 42, 22}, "HDG:"}, {{116, 121, 42, 22}, "ETA:"},
    {{12, 151, 110, 22}, "Dist to leg:"}, {{12, 171, 46, 22}, "Lat:"}, {{12, 191, 46, 22}, "Long:"},
    {{12, 225, 64, 22}, "Status:"},
};

// Each separator falls in a gap between rows: 118 below the waypoint longitude line (which ends at
// 115), 147 below the HDG/ETA row, and 220 above the status row.
constexpr int32_t kSeparators[] = {118, 147, 220};

constexpr PanelGeometry kPanel = {
    "TERVANE-V1.gau",
    {256, 262, 266, {4, 25, 248, 233}, {50, 5, 150, 20}, "TERVANE GPS  V1", 14, 13},
    kFields,
    kButtons,
    kLabels,
    kSeparators,
};
// A table edit that IsConsistent rejects stops the build.
static_assert(IsConsistent(kPanel));

}  // namespace v1_geometry
