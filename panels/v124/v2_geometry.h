// The V2 panel's geometry: face and power-failure overlay (256 x 200), ten text
// fields and ten buttons. V2 has no waypoint coordinate lines; its two position
// lines show the aircraft or, at the press of the position values, the active leg.
// The module's gauge table, the artwork (art/sets/v124.cpp) and the tests read it
// from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace v2_geometry {

constexpr FieldGeometry kFields[] = {
    {kLegField, {48, 26, 85, 22}, Rgb(200, 200, 200), 5},
    {kIdentField, {163, 26, 85, 22}, kLightGrey, 5},
    {kNameField, {9, 46, 242, 24}, kYellow, 20},
    {kHeadingField, {55, 74, 51, 22}, kRed, 3},
    {kEtaField, {160, 74, 85, 22}, kRed, 5},
    {kDistanceField, {125, 101, 121, 22}, kLightGrey, 7},
    {kPresentLonField, {60, 143, 187, 22}, kLightGrey, 11},
    {kPresentLatField, {60, 121, 187, 22}, kLightGrey, 11},
    {kStatusField, {78, 170, 122, 22}, kRed, 10},
    {kArrivalActionField, {215, 170, 30, 22}, kYellow, 2},
};

constexpr ButtonGeometry kButtons[] = {
    {kCouplingButton, {12, 170, 60, 20}},    {kHeadingDisplayButton, {12, 78, 33, 20}},
    {kGroundSpeedButton, {116, 78, 33, 20}}, {kArrivalActionButton, {214, 170, 20, 20}},
    {kHoldButton, {12, 25, 34, 20}},         {kCoordinateFormatButton, {12, 131, 40, 25}},
    {kNextLegButton, {130, 46, 110, 25}},    {kPreviousLegButton, {12, 46, 110, 25}},
    {kDataButton, {50, 5, 150, 20}},         {kPositionSourceButton, {75, 131, 150, 25}},
};

constexpr LabelGeometry kLabels[] = {
    {{12, 25, 36, 22}, "Leg:"},   {{136, 25, 27, 22}, "Id:"},           {{12, 74, 42, 22}, "HDG:"},
    {{116, 74, 42, 22}, "ETA:"},  {{12, 101, 110, 22}, "Dist to leg:"}, {{12, 121, 46, 22}, "Lat:"},
    {{12, 143, 46, 22}, "Long:"}, {{12, 170, 64, 22}, "Status:"},
};

constexpr int32_t kSeparators[] = {72, 98, 167};

constexpr PanelGeometry kPanel = {
    "TERVANE-V2.gau",
    {256, 200, 240, {4, 23, 248, 173}, {50, 5, 150, 20}, "TERVANE GPS  V2", 14, 13},
    kFields,
    kButtons,
    kLabels,
    kSeparators,
};
static_assert(IsConsistent(kPanel));

}  // namespace v2_geometry
