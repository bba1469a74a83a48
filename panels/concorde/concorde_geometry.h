// The Concorde panel's geometry: one strip (310 x 45, no power-failure overlay)
// with the leg, ident and name lines in a large cell on the left and the status,
// arrival action and heading in the cells on the right; eight text fields and
// seven buttons over them. The module's gauge table (the kit's), the artwork
// (art/sets/concorde.cpp) and the tests read it from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace concorde_geometry {

constexpr uint32_t kLabelBlue = Rgb(0, 120, 180);
constexpr uint32_t kPanelGrey = Rgb(13, 13, 13);  // the strip
constexpr uint32_t kFrameGrey = Rgb(107, 107, 107);

constexpr FieldGeometry kFields[] = {
    {kLegField, {40, 2, 58, 19}, kYellow, 5},
    {kIdentField, {171, 2, 58, 19}, kYellow, 5},
    {kNameField, {2, 21, 228, 20}, kYellow, 20},
    {kHeadingField, {271, 22, 35, 19}, kRed, 3},
    {kArrivalActionField, {237, 22, 23, 19}, kYellow, 2},
    {kStatusField, {236, 2, 69, 19}, kRed, 6},
    {kPositionLabelField, {2, 2, 34, 19}, kLabelBlue, 3},
    {kIdentLabel, {145, 2, 23, 19}, kLabelBlue, 2},
};

constexpr ButtonGeometry kButtons[] = {
    {kCouplingButton, {240, 2, 60, 15}},
    {kHeadingDisplayButton, {271, 22, 33, 20}},
    {kArrivalActionButton, {237, 22, 20, 15}},
    {kHoldButton, {63, 2, 20, 15}},
    {kNextLegButton, {105, 25, 100, 19}},
    {kPreviousLegButton, {5, 25, 100, 19}},
    {kDataButton, {3, 2, 32, 18}},
};

// The cells of the face's frame: x of the line between the left cell and the right
// ones, y of the line under the status cell, x of the line between the arrival
// action and heading cells.
constexpr int32_t kCellDividerX = 233;
constexpr int32_t kStatusDividerY = 21;
constexpr int32_t kHeadingDividerX = 265;

constexpr PanelGeometry kPanel = {
    "TERVANE-Concorde.gau",
    {310, 45, 240, {0, 0, 310, 45}, {3, 2, 32, 18}, "", 12, 12},
    kFields,
    kButtons,
    {},
    {},
};
static_assert(IsConsistent(kPanel));

}  // namespace concorde_geometry
