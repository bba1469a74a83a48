// The V3 radio-stack unit's geometry: the face (490 x 130), the eight text fields,
// the fourteen keys with the cursor each shows, the lit AP key, and the boxes the
// artwork paints dark under the fields. The module's gauge table, the artwork
// (art/sets/v3.cpp) and the tests all read it from here.
//
// Engine-free: the artwork generator includes it.
#pragma once

#include <cstdint>

#include "panel/gauge_records.h"
#include "panels/kit/panel_geometry.h"

namespace v3_geometry {

constexpr int32_t kFaceWidth = 490, kFaceHeight = 130;
constexpr uint32_t kGaugeDeclaredWidth = 170;
constexpr const char kGaugeFile[] = "TERVANE-V3.gau";

// The text fields, in element order (the head's children 0 to 7).
enum Field : int {
  kMainLine,
  kWindow,  // the heading value or the transponder code
  kEta,
  kDistance,
  kLongitude,
  kLatitude,
  kStatus,
  kArrival,
  kFieldCount
};

struct TextBox {
  Box box;
  uint32_t colour;  // initial text colour
  int32_t maxChars;
};

constexpr TextBox kFields[kFieldCount] = {
    {{60, 8, 330, 30}, kYellow, 20}, {{404, 7, 80, 32}, kRed, 4},   {{240, 64, 149, 30}, kRed, 9},
    {{240, 37, 149, 30}, kRed, 9},   {{60, 64, 185, 30}, kRed, 11}, {{60, 37, 185, 30}, kRed, 11},
    {{416, 98, 67, 28}, kRed, 4},    {{14, 66, 33, 29}, kRed, 2},
};

// The keys, in rectangle-list order (after the gauge entry).
enum Key : int {
  kApKey,
  kHdgKey,
  kSpdKey,
  kKey0,
  kKey1,
  kKey2,
  kKey3,
  kNxtKey,
  kPrvKey,
  kKey6,
  kKey4,
  kKnob,
  kKey5,
  kKey7,
  kKeyCount
};

// The knob has no label.
constexpr ControlGeometry kKeys[kKeyCount] = {
    {{382, 105, 28, 16}, kCursorButton, "AP"},  {{400, 49, 28, 16}, kCursorButton, "HDG"},
    {{400, 73, 28, 16}, kCursorButton, "SPD"},  {{16, 102, 28, 16}, kCursorButton, "0"},
    {{62, 102, 28, 16}, kCursorButton, "1"},    {{109, 102, 28, 16}, kCursorButton, "2"},
    {{155, 102, 28, 16}, kCursorButton, "3"},   {{18, 10, 28, 16}, kCursorIncrease, "NXT"},
    {{18, 33, 28, 16}, kCursorDecrease, "PRV"}, {{292, 102, 28, 16}, kCursorButton, "6"},
    {{200, 102, 28, 16}, kCursorButton, "4"},   {{450, 55, 26, 26}, kCursorButton, nullptr},
    {{247, 102, 28, 16}, kCursorButton, "5"},   {{337, 102, 28, 16}, kCursorButton, "7"},
};

// The lit AP key (bitmap 102), drawn over the face's AP key while coupled.
constexpr Box kApLamp = {378, 101, 33, 20};

// Artwork only: the display window behind the main line and the four number
// fields, and the code window's box.
constexpr Box kDisplay = {56, 4, 338, 93};
constexpr Box kWindowBox = {400, 4, 88, 38};

constexpr bool FieldsOnFace() {
  for (const TextBox& f : kFields)
    if (!f.box.Inside(kFaceWidth, kFaceHeight)) return false;
  for (const ControlGeometry& k : kKeys)
    if (!k.box.Inside(kFaceWidth, kFaceHeight)) return false;
  return kApLamp.Inside(kFaceWidth, kFaceHeight);
}
static_assert(FieldsOnFace(), "a field, key or lamp off the face");

}  // namespace v3_geometry
