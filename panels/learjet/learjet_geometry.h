// The LearJet panel's geometry: a compact screen (256 x 190) whose face carries no
// printed labels; every label and key legend is a text field, so the legends can
// follow the unit's state. Twenty-four fields, five key legends over the keys
// below the screen, and two leg keys at the right end. The module's gauge table
// (the kit's), the artwork (art/sets/learjet.cpp) and the tests read it from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace learjet_geometry {

constexpr uint32_t kData = Rgb(230, 230, 230);
constexpr uint32_t kLabel = Rgb(0, 120, 180);
constexpr uint32_t kStatus = Rgb(210, 210, 0);

constexpr FieldGeometry kFields[] = {
    {kLegField, {52, 4, 58, 17}, kData, 5},
    {kIdentField, {183, 4, 58, 17}, kData, 5},
    {kNameField, {9, 21, 232, 17}, kData, 20},
    {kHeadingField, {76, 73, 34, 17}, kData, 3},
    {kWindHeadingField, {76, 91, 34, 17}, kData, 3},
    {kSpeedField, {63, 39, 47, 17}, kData, 4},
    {kEtaField, {53, 56, 57, 17}, kData, 5},
    {kDistanceField, {185, 73, 57, 17}, kData, 5},
    {kPresentLonField, {127, 56, 125, 17}, kData, 11},
    {kPresentLatField, {127, 39, 125, 17}, kData, 11},
    {kStatusField, {127, 91, 47, 17}, kStatus, 4},
    {kArrivalActionField, {99, 115, 23, 17}, kData, 2},
    {kLegLabel, {9, 4, 34, 17}, kLabel, 3},
    {kIdentLabel, {152, 4, 23, 17}, kLabel, 2},
    {kSpeedLabel, {9, 39, 34, 17}, kLabel, 3},
    {kEtaLabel, {9, 56, 34, 17}, kLabel, 3},
    {kHeadingLabel, {9, 73, 34, 17}, kLabel, 3},
    {kWindHeadingLabel, {9, 91, 34, 17}, kLabel, 3},
    {kDistanceLabel, {127, 73, 34, 17}, kLabel, 3},
    {kDataLegend, {30, 115, 23, 17}, kData, 2},
    {kHoldLegendField, {65, 115, 23, 17}, kData, 2},
    {kModeLegend, {134, 115, 23, 17}, kData, 2},
    {kPositionLegendField, {166, 115, 23, 17}, kData, 2},
    {kCouplingLegendField, {199, 115, 23, 17}, kData, 2},
};

// The keys under the legends are 20 x 15 at y = 172; the leg keys sit at the
// right end.
constexpr ButtonGeometry kButtons[] = {
    {kCouplingButton, {197, 172, 20, 15}}, {kArrivalActionButton, {97, 172, 20, 15}},
    {kHoldButton, {63, 172, 20, 15}},      {kCoordinateFormatButton, {132, 172, 20, 15}},
    {kNextLegButton, {238, 168, 15, 19}},  {kPreviousLegButton, {223, 168, 15, 19}},
    {kDataButton, {28, 172, 20, 15}},      {kPositionSourceButton, {165, 172, 20, 15}},
};

// The two white lines across the face (from x = 8 to 246).
constexpr int32_t kSeparators[] = {0, 111};
constexpr int32_t kLineLeft = 8, kLineRight = 246;

constexpr PanelGeometry kPanel = {
    "TERVANE-LEARJET.gau",
    {256, 190, 240, {5, 0, 246, 131}, {28, 172, 20, 15}, "", 12, 12},
    kFields,
    kButtons,
    {},
    kSeparators,
};
static_assert(IsConsistent(kPanel));

}  // namespace learjet_geometry
