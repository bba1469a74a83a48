// What a click on each area of the GPS panels does, in words, for the panel
// window's tooltips: the text-screen panels' buttons by their role, the V3's keys
// and the KLN 90B's controls by their place in the geometry tables. The words are
// the panel guides' (panels/*/README.md).
#include <array>

#include "art.h"
#include "panels/concorde/concorde_geometry.h"
#include "panels/kln90b/kln90b_geometry.h"
#include "panels/learjet/learjet_geometry.h"
#include "panels/v124/v1_geometry.h"
#include "panels/v124/v2_geometry.h"
#include "panels/v124/v4_geometry.h"
#include "panels/v3/v3_geometry.h"

namespace {

// These texts are shared: the role table below uses them, and the KLN 90B's controls reuse them
// for the jobs they share with the role buttons.
constexpr const char kHintCoupling[] =
    "Couples or uncouples the autopilot heading (engages the autopilot when it is off)";
constexpr const char kHintHeadingDisplay[] = "Desired track or commanded heading";
constexpr const char kHintGroundSpeed[] = "Ground speed for four navigation cycles";
constexpr const char kHintArrivalAction[] = "Arrival action: Of, Ps, Ci in turn";
constexpr const char kHintHold[] = "Hold mode on or off";
constexpr const char kHintCoordinateFormat[] =
    "Coordinate format: degrees, minutes and seconds, or decimal minutes";
constexpr const char kHintNextLeg[] = "Next leg";
constexpr const char kHintPreviousLeg[] = "Previous leg";
constexpr const char kHintDataManager[] =
    "Opens the data manager, then reloads the GPS memory file; the reload uncouples the "
    "autopilot, also when nothing changed";
constexpr const char kHintPositionSource[] = "Position lines: the aircraft or the active waypoint";
constexpr const char kHintMainLine[] = "Main line: the name, or the leg and ident";

// Built at compile time and indexed by button role; entries value-initialise to null until a role
// is given a text here.
constexpr std::array<const char*, kButtonRoleCount> kRoleHints = [] {
  std::array<const char*, kButtonRoleCount> texts{};
  texts[kCouplingButton] = kHintCoupling;
  texts[kHeadingDisplayButton] = kHintHeadingDisplay;
  texts[kGroundSpeedButton] = kHintGroundSpeed;
  texts[kArrivalActionButton] = kHintArrivalAction;
  texts[kHoldButton] = kHintHold;
  texts[kCoordinateFormatButton] = kHintCoordinateFormat;
  texts[kNextLegButton] = kHintNextLeg;
  texts[kPreviousLegButton] = kHintPreviousLeg;
  texts[kDataButton] = kHintDataManager;
  texts[kPositionSourceButton] = kHintPositionSource;
  return texts;
}();
// Stops the build when any role in kRoleHints is still null, so a new role must get a text above.
static_assert(
    [] {
      for (const char* text : kRoleHints)
        if (!text) return false;
      return true;
    }(),
    "a button role without a hint");

// The hint covers exactly the control's box in gauge pixels, and the text is copied into the
// hint's string.
art::Hint HintOver(const Box& box, const char* text) {
  return {box.x, box.y, box.width, box.height, text};
}

// Gives one hint per button, in the table's order. Each button's role indexes kRoleHints, so a
// role must be below kButtonRoleCount.
std::vector<art::Hint> RoleHints(const PanelGeometry& g) {
  std::vector<art::Hint> hints;
  for (const ButtonGeometry& b : g.buttons) hints.push_back(HintOver(b.box, kRoleHints[b.role]));
  return hints;
}

// Keys 0 to 7 also type digits during a transponder code entry, so their words name both uses.
std::vector<art::Hint> V3Hints() {
  using namespace v3_geometry;
  std::array<const char*, kKeyCount> texts{};
  texts[kApKey] = kHintCoupling;
  texts[kHdgKey] = "Desired track or commanded heading in the window";
  texts[kSpdKey] = "Ground speed in the ETA field for four navigation cycles";
  texts[kKey0] = "Arrival action: Of, Ps, Ci in turn (digit 0 in a code entry)";
  texts[kKey1] = "Main line: the name, or the leg and ident (digit 1 in a code entry)";
  texts[kKey2] = "Hold mode on or off (digit 2 in a code entry)";
  texts[kKey3] = "Coordinate format (digit 3 in a code entry)";
  texts[kKey4] = "Position lines: the aircraft or the active waypoint (digit 4 in a code entry)";
  texts[kKey5] = "Digit 5 in a code entry";
  texts[kKey6] =
      "Opens the data manager, then reloads the GPS memory file; the reload uncouples the "
      "autopilot (digit 6 in a code entry)";
  texts[kKey7] = "Digit 7 in a code entry";
  texts[kNxtKey] = "Next leg (cursor right in a code entry)";
  texts[kPrvKey] = "Previous leg (cursor left in a code entry)";
  texts[kKnob] =
      "Transponder: shows the code; again at once, starts a code entry; in an entry, sends the "
      "code";
  std::vector<art::Hint> hints;
  // Gives one hint per key in kKeys order, each over that key's box.
  for (int k = 0; k < kKeyCount; ++k) hints.push_back(HintOver(kKeys[k].box, texts[size_t(k)]));
  return hints;
}

// The KLN 90B's controls carry the role buttons' jobs under other labels. ENT couples the heading,
// CLR steps the arrival action and Direct To opens the data manager.
std::vector<art::Hint> Kln90bHints() {
  using namespace kln90b_geometry;
  std::array<const char*, kControlCount> texts{};
  texts[kGpsOnKnob] = "Switches the unit on or off";
  texts[kEntKey] = kHintCoupling;
  texts[kMsgKey] = "HDG / WHG: desired track or commanded heading";
  texts[kAltKey] = kHintGroundSpeed;
  texts[kClrKey] = kHintArrivalAction;
  texts[kModeKnob] = kHintMainLine;
  texts[kLeftCrsrKey] = kHintHold;
  texts[kNxtHalf] = kHintNextLeg;
  texts[kPrvHalf] = kHintPreviousLeg;
  texts[kDirectToKey] = kHintDataManager;
  texts[kRightCrsrKey] = kHintPositionSource;
  std::vector<art::Hint> hints;
  // Gives one hint for each control index, so the NXT and PRV halves of the one knob get separate
  // hints over their own boxes.
  for (int c = 0; c < kControlCount; ++c)
    hints.push_back(HintOver(kControls[c].box, texts[size_t(c)]));
  return hints;
}

}  // namespace

// Hint sets are registered under the same names as the art sets, because the packer looks up hints
// by the art set's name.
TERVANE_ART_HINTS("v1", [] { return RoleHints(v1_geometry::kPanel); });
TERVANE_ART_HINTS("v2", [] { return RoleHints(v2_geometry::kPanel); });
TERVANE_ART_HINTS("v4", [] { return RoleHints(v4_geometry::kPanel); });
TERVANE_ART_HINTS("learjet", [] { return RoleHints(learjet_geometry::kPanel); });
TERVANE_ART_HINTS("concorde", [] { return RoleHints(concorde_geometry::kPanel); });
TERVANE_ART_HINTS("v3", V3Hints);
TERVANE_ART_HINTS("kln90b", Kln90bHints);
