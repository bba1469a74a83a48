// The V4 panel's geometry: the small unit, face and power-failure overlay
// (186 x 144), twelve text fields and nine buttons over the face's labels, which
// are printed in capitals. The module's gauge table, the artwork
// (art/sets/v124.cpp) and the tests read it from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace v4_geometry {

constexpr FieldGeometry kFields[] = {
    {kLegField, {35, 16, 40, 12}, Rgb(200, 200, 200), 5},
    {kIdentField, {138, 16, 40, 12}, kLightGrey, 5},
    {kNameField, {9, 27, 160, 12}, kYellow, 20, Rgb(28, 28, 28)},
    {kWaypointLonField, {81, 51, 88, 12}, kLightGrey, 11},
    {kWaypointLatField, {81, 39, 88, 12}, kLightGrey, 11},
    {kHeadingField, {35, 69, 24, 12}, kRed, 3},
    {kEtaField, {129, 69, 40, 12}, kRed, 5},
    {kDistanceField, {81, 86, 56, 12}, kLightGrey, 7},
    {kPresentLonField, {81, 110, 88, 12}, kLightGrey, 11},
    {kPresentLatField, {81, 98, 88, 12}, kLightGrey, 11},
    {kStatusField, {58, 129, 80, 12}, kRed, 10},
    {kArrivalActionField, {162, 129, 16, 12}, kYellow, 2},
};

constexpr ButtonGeometry kButtons[] = {
    {kCouplingButton, {8, 132, 41, 8}},     {kHeadingDisplayButton, {8, 71, 21, 8}},
    {kGroundSpeedButton, {100, 71, 21, 8}}, {kArrivalActionButton, {164, 130, 13, 8}},
    {kHoldButton, {8, 18, 21, 8}},          {kCoordinateFormatButton, {8, 100, 72, 21}},
    {kNextLegButton, {8, 41, 46, 8}},       {kPreviousLegButton, {8, 53, 46, 8}},
    {kDataButton, {57, 1, 64, 8}},
};

constexpr LabelGeometry kLabels[] = {
    {{8, 16, 27, 12}, "LEG:"},         {{100, 16, 38, 12}, "IDENT:"},
    {{8, 39, 72, 12}, "LEG LAT:"},     {{8, 51, 72, 12}, "LEG LONG:"},
    {{8, 69, 27, 12}, "HDG:"},         {{100, 69, 29, 12}, "ETA:"},
    {{8, 86, 72, 12}, "DIST TO LEG:"}, {{8, 98, 72, 12}, "CUR LAT:"},
    {{8, 110, 72, 12}, "CUR LONG:"},   {{8, 129, 50, 12}, "STATUS:"},
};

constexpr int32_t kSeparators[] = {66, 84, 125};

constexpr PanelGeometry kPanel = {
    "TERVANE-V4.gau", {186, 144, 266, {3, 13, 180, 129}, {57, 1, 64, 11}, "FLIGHTPLAN", 9, 8},
    kFields,          kButtons,
    kLabels,          kSeparators,
};
static_assert(IsConsistent(kPanel));

}  // namespace v4_geometry
