// The test panel: the one stand-in for a GPS panel (the routines
// engine/panel_interface.h asks of a panel), built into every test, benchmark and
// fuzz target that compiles the engine without a real panel, and into the test
// gauge modules the host tests load (tervane_add_test_panel_module).
//
// Every build counts the engine's calls into the panel. Built as a gauge module
// the panel also shows the engine's state in its fields and its buttons act; in
// the other builds its routines only count, so a unit test sees the engine's own
// service calls and nothing else.
//
// Engine-free: host tests include it for the layout below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testpanel {

struct Calls {
  int refreshScreen = 0;
  int toggleHeadingCoupling = 0;
  int applyUnitPower = 0;       // KLN 90B
  int hideLampsAtInstall = 0;   // KLN 90B
  std::vector<int> codeDigits;  // V3: EnterCodeDigit arguments
};

// The calls since the last reset; a test resets them by assigning Calls{}.
Calls& PanelCalls();

// The element tree, in tree order:
//   [0] head image 101, 200 x 80
//   [1] power-failure overlay, image 102 (hidden while the unit has power)
//   [2] name: the active entry's name
//   [3] program: "L<legCount> A<activeLeg> I<programInvalid> R<RefreshScreen calls>"
//   [4] latitude on 0x47, [5] longitude on 0x48: the aircraft's position, fed into
//       presentLat and presentLon as the real panels' present-position fields do
//   [6] navigation: "A<activeLeg> C<headingCoupled> V<arrived> H<commandedHeading>
//       I<programInvalid> M<arrivalAction> O<holdMode>"
constexpr size_t kOverlay = 1, kNameField = 2, kProgramField = 3, kLatitudeField = 4,
                 kLongitudeField = 5, kNavigationField = 6;

// A button's box in gauge pixels.
struct Box {
  int32_t x, y, width, height;
  constexpr int32_t CentreX() const { return x + width / 2; }
  constexpr int32_t CentreY() const { return y + height / 2; }
};

// The buttons: the data button runs OpenDataManager; the coupling button couples
// and uncouples (engaging the autopilot when it is off); the hold button toggles
// holdMode; the arrival button steps arrivalAction through 0, 1, 2.
constexpr Box kDataButton = {10, 50, 40, 20};
constexpr Box kCouplingButton = {60, 50, 40, 20};
constexpr Box kHoldButton = {110, 50, 20, 20};
constexpr Box kArrivalButton = {140, 50, 20, 20};

}  // namespace testpanel
