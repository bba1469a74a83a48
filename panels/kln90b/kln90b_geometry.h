// The KLN 90B unit's geometry: the face (493 x 154), the screen's two columns of
// text fields, the column separator, the switched-off overlay, the ENT and GPS ON
// lamps, and the eleven controls with the cursor each shows. The module's gauge
// table, the artwork (art/sets/kln90b.cpp) and the tests all read it from here.
//
// Engine-free: the artwork generator includes it.
#pragma once

#include <cstdint>

#include "panel/gauge_records.h"
#include "panels/kit/panel_geometry.h"

namespace kln90b_geometry {

constexpr int32_t kFaceWidth = 493, kFaceHeight = 154;
constexpr uint32_t kGaugeDeclaredWidth = 170;
constexpr const char kGaugeFile[] = "TERVANE-KLN90B.gau";

// The text fields, in element order (after the separator).
enum Field : int {
  kMainLine,
  kHeading,
  kEta,
  kDistance,
  kLongitude,
  kLatitude,
  kWindNotice,
  kArrival,
  kFieldCount
};

struct TextBox {
  Box box;
  int32_t maxChars;
};

constexpr uint32_t kFieldColour = kGreen;  // every field starts green

constexpr TextBox kFields[kFieldCount] = {
    {{82, 12, 332, 30}, 20}, {{82, 68, 132, 30}, 8},   {{82, 96, 132, 30}, 8},
    {{82, 40, 132, 30}, 8},  {{215, 68, 198, 30}, 12}, {{215, 40, 198, 30}, 12},
    {{215, 96, 117, 30}, 7}, {{329, 96, 84, 30}, 5},
};

// The images beside the fields, each with its bitmap's size.
constexpr Box kSeparator = {205, 27, 9, 96};   // bitmap 106
constexpr Box kOverlay = {80, 10, 333, 116};   // bitmap 107, the switched-off screen
constexpr Box kEntLamp = {371, 129, 32, 20};   // bitmap 105
constexpr Box kGpsOnLamp = {423, 11, 11, 11};  // bitmap 104

// The controls, in rectangle-list order (after the gauge entry).
enum Control : int {
  kGpsOnKnob,
  kEntKey,
  kMsgKey,
  kAltKey,
  kClrKey,
  kModeKnob,
  kLeftCrsrKey,
  kNxtHalf,
  kPrvHalf,
  kDirectToKey,
  kRightCrsrKey,
  kControlCount
};

constexpr ControlGeometry kControls[kControlCount] = {
    {{445, 17, 16, 16}, kCursorButton, "GPS ON"}, {{375, 133, 28, 16}, kCursorButton, "ENT"},
    {{89, 133, 28, 16}, kCursorButton, "MSG"},    {{163, 133, 28, 16}, kCursorButton, "ALT"},
    {{312, 133, 28, 16}, kCursorButton, "CLR"},   {{31, 112, 28, 16}, kCursorButton, "MODE"},
    {{27, 58, 28, 16}, kCursorButton, "CRSR"},    {{463, 108, 24, 32}, kCursorIncrease, "NXT"},
    {{438, 108, 24, 32}, kCursorDecrease, "PRV"}, {{236, 133, 28, 16}, kCursorButton, "D->"},
    {{443, 59, 28, 16}, kCursorButton, "CRSR"},
};

constexpr bool PartsOnFace() {
  for (const TextBox& f : kFields)
    if (!f.box.Inside(kFaceWidth, kFaceHeight)) return false;
  for (const ControlGeometry& c : kControls)
    if (!c.box.Inside(kFaceWidth, kFaceHeight)) return false;
  for (const Box& b : {kSeparator, kOverlay, kEntLamp, kGpsOnLamp})
    if (!b.Inside(kFaceWidth, kFaceHeight)) return false;
  return true;
}
static_assert(PartsOnFace(), "a field, control or image off the face");

}  // namespace kln90b_geometry
