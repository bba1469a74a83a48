// The shape of a GPS panel's geometry table: the face, the text fields, the buttons
// and the face's printed labels, in face pixels and COLORREF colours. Each variant
// writes its table once, as constexpr data in a header of its own; the module's
// gauge table, the artwork generator and the tests all include that header, so a
// field or button moved in the table moves everywhere.
//
// Engine-free and Qt-free: the artwork generator includes it too. The checks at
// the end turn a table that puts a field or button off the face into a compile
// error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Colours the panel routines switch between, and the fields' shared attributes.
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kYellow = Rgb(200, 190, 40);
constexpr uint32_t kLightGrey = Rgb(210, 210, 210);
constexpr uint32_t kFieldBackground = Rgb(8, 8, 8);  // the blink's "off" colour too
constexpr uint32_t kHighlight = Rgb(92, 92, 92);

// What a text field shows; the routines find their field by role (panelFields).
// A panel adds the roles it needs; a table leaves out the roles it lacks.
enum FieldRole {
  kLegField,
  kIdentField,
  kNameField,
  kWaypointLonField,
  kWaypointLatField,
  kHeadingField,
  kEtaField,
  kDistanceField,
  kPresentLonField,
  kPresentLatField,
  kStatusField,
  kArrivalActionField,
  // The LearJet screen's own lines and legends.
  kWindHeadingField,     // wind-corrected heading
  kSpeedField,           // ground speed
  kHoldLegendField,      // "SD" / "PL" over the hold key
  kPositionLegendField,  // "WP" / "AC" over the position source key
  kCouplingLegendField,  // "AP" / "SY" over the coupling key
  // Fixed labels and key legends drawn as text fields (LabelText); the role names
  // the text.
  kLegLabel,          // "LEG"
  kIdentLabel,        // "ID"
  kSpeedLabel,        // "SPD"
  kEtaLabel,          // "ETA"
  kHeadingLabel,      // "HDG"
  kWindHeadingLabel,  // "WHD"
  kDistanceLabel,     // "DST"
  kDataLegend,        // "DA"
  kModeLegend,        // "MD"
  // Concorde: the "LEG" label whose routine converts the aircraft position (first
  // source the longitude, second the latitude).
  kPositionLabelField,
  kFieldRoleCount
};

// The fixed text of a label role, or null for a role that is not a label.
constexpr const char* LabelTextOf(FieldRole role) {
  switch (role) {
    case kLegLabel:
    case kPositionLabelField:
      return "LEG";
    case kIdentLabel:
      return "ID";
    case kSpeedLabel:
      return "SPD";
    case kEtaLabel:
      return "ETA";
    case kHeadingLabel:
      return "HDG";
    case kWindHeadingLabel:
      return "WHD";
    case kDistanceLabel:
      return "DST";
    case kDataLegend:
      return "DA";
    case kModeLegend:
      return "MD";
    default:
      return nullptr;
  }
}

// What a button does; the gauge table maps each role to its mouse routine.
enum ButtonRole {
  kCouplingButton,
  kHeadingDisplayButton,
  kGroundSpeedButton,
  kArrivalActionButton,
  kHoldButton,
  kCoordinateFormatButton,
  kNextLegButton,
  kPreviousLegButton,
  kDataButton,
  kPositionSourceButton,
  kButtonRoleCount
};

struct Box {
  int32_t x, y, width, height;  // face pixels

  constexpr int32_t CentreX() const { return x + width / 2; }
  constexpr int32_t CentreY() const { return y + height / 2; }
  constexpr bool Inside(int32_t faceWidth, int32_t faceHeight) const {
    return x >= 0 && y >= 0 && x + width <= faceWidth && y + height <= faceHeight;
  }
};

struct FieldGeometry {
  FieldRole role;
  Box box;
  uint32_t colour;  // initial text colour
  int32_t maxChars;
  uint32_t background = kFieldBackground;
};

// A control of a unit with its own face (V3, KLN 90B): where it is, the cursor
// the host shows over it, and the label the artwork prints (null for none).
struct ControlGeometry {
  Box box;
  int32_t cursor;
  const char* label;
};

struct ButtonGeometry {
  ButtonRole role;
  Box box;
};

// A text printed on the face (artwork only), left-aligned and vertically centred.
struct LabelGeometry {
  Box box;
  const char* text;
};

struct FaceGeometry {
  int32_t width, height;   // face and overlay bitmaps, pixels
  uint32_t declaredWidth;  // the width the gauge header declares, pixels
  Box screen;              // the area the power-failure overlay darkens
  Box title;               // where the title is printed (over the data button)
  const char* titleText;
  int32_t titlePixels, labelPixels;  // text heights of the title and the labels
};

// One variant's whole table; the arrays behind the spans live in its header.
struct PanelGeometry {
  const char* gaugeFile;  // e.g. "TERVANE-V1.gau"
  FaceGeometry face;
  std::span<const FieldGeometry> fields;    // in element order, after the overlay
  std::span<const ButtonGeometry> buttons;  // in rectangle-list order
  std::span<const LabelGeometry> labels;
  std::span<const int32_t> separators;  // y of the lines across the screen
};

// Index of `role` in the table's fields, or -1.
constexpr int FieldIndex(const PanelGeometry& g, FieldRole role) {
  for (size_t i = 0; i < g.fields.size(); ++i)
    if (g.fields[i].role == role) return int(i);
  return -1;
}
constexpr int ButtonIndex(const PanelGeometry& g, ButtonRole role) {
  for (size_t i = 0; i < g.buttons.size(); ++i)
    if (g.buttons[i].role == role) return int(i);
  return -1;
}

// A table every part can trust: each field and button lies on the face and no
// role appears twice. (That the artwork prints nothing under a field's box is
// checked on the drawn face, tests/panels: a label's box may touch a field while
// its centred text stays clear.)
constexpr bool IsConsistent(const PanelGeometry& g) {
  const FaceGeometry& f = g.face;
  for (size_t i = 0; i < g.fields.size(); ++i) {
    if (!g.fields[i].box.Inside(f.width, f.height)) return false;
    if (FieldIndex(g, g.fields[i].role) != int(i)) return false;
  }
  for (size_t i = 0; i < g.buttons.size(); ++i) {
    if (!g.buttons[i].box.Inside(f.width, f.height)) return false;
    if (ButtonIndex(g, g.buttons[i].role) != int(i)) return false;
  }
  return f.screen.Inside(f.width, f.height) && f.title.Inside(f.width, f.height);
}
