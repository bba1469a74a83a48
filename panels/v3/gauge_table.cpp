// The V3 unit's gauge table, from its geometry (v3_geometry.h): the face as head,
// the eight text fields, then the lit AP key; fourteen key rectangles between the
// gauge entry and the end entries. The V3 unit has no power-failure overlay: the
// face stays drawn during a failure and the fields are empty.
#include <array>
#include <string_view>
#include <utility>

#include "panels/kit/engine_gauge.h"
#include "panels/kit/record_builders.h"
#include "panels/v3/v3_panel.h"

namespace {

using namespace v3_geometry;

static_assert(kGaugeDeclaredWidth == ::kDeclaredWidth, "geometry and module traits differ");
static_assert(std::string_view(kGaugeFile) == kGaugeName, "geometry of another module");

enum : int32_t { kFaceBitmap = 101, kApLampBitmap = 102 };
enum : uint32_t { kHeadFlags = 1, kApLampFlags = 5 };

constexpr ValueRoutine kTextRoutines[kFieldCount] = {MainLineText, WindowText,       EtaText,
                                                     DistanceText, PresentLonText,   PresentLatText,
                                                     StatusText,   ArrivalActionText};

constexpr MouseRoutine kKeyRoutines[kKeyCount] = {
    ToggleHeadingCoupling,
    ToggleHeadingDisplay,
    ShowGroundSpeed,
    CodeKey0,
    CodeKey1,
    CodeKey2,
    CodeKey3,
    NextKey,
    PreviousKey,
    OpenDataManager,  // key 6: the digit 6 while a code is entered (the engine's gate)
    CodeKey4,
    CodeKnob,
    CodeKey5,
    CodeKey7};

constexpr StringElement FieldRecord(int index) {
  const TextBox& f = kFields[index];
  return TextField({.x = f.box.x,
                    .y = f.box.y,
                    .width = f.box.width,
                    .height = f.box.height,
                    .colour = f.colour,
                    .background = kFieldBackground,
                    .highlight = kHighlight,
                    .maxChars = f.maxChars,
                    .text = kTextRoutines[index],
                    .header = &gaugeHeader,
                    .token = index == kLongitude  ? kTokenLongitude
                             : index == kLatitude ? kTokenLatitude
                                                  : 0,
                    .source = index == kStatus ? StatusSourceValue : nullptr});
}

template <size_t... I>
constexpr std::array<StringElement, kFieldCount> MakeFields(std::index_sequence<I...>) {
  return {FieldRecord(int(I))...};
}

constexpr std::array<MouseRect, kKeyCount + 3> kMouseRects = FramedControls(kKeys, kKeyRoutines);

}  // namespace

constinit std::array<StringElement, kFieldCount> screenFields =
    MakeFields(std::make_index_sequence<kFieldCount>());

constinit ImageElement apLamp = Image({.bitmap = kApLampBitmap,
                                       .x = kApLamp.x,
                                       .y = kApLamp.y,
                                       .flags = kApLampFlags,
                                       .header = &gaugeHeader});

namespace {

template <size_t... I>
constexpr std::array<GaugeElement*, kFieldCount + 2> MakeHeadChildren(std::index_sequence<I...>) {
  return {&screenFields[I].base..., &apLamp.base, nullptr};
}

constinit std::array<GaugeElement*, kFieldCount + 2> headChildren =
    MakeHeadChildren(std::make_index_sequence<kFieldCount>());

// The kit's routines find their fields by role; the main line and the window are
// the V3 unit's own.
constexpr std::array<StringElement*, kFieldRoleCount> MakePanelFields() {
  std::array<StringElement*, kFieldRoleCount> byRole{};
  byRole[kEtaField] = &screenFields[kEta];
  byRole[kDistanceField] = &screenFields[kDistance];
  byRole[kPresentLonField] = &screenFields[kLongitude];
  byRole[kPresentLatField] = &screenFields[kLatitude];
  byRole[kStatusField] = &screenFields[kStatus];
  byRole[kArrivalActionField] = &screenFields[kArrival];
  return byRole;
}

}  // namespace

ImageElement headElement = Image({.bitmap = kFaceBitmap,
                                  .flags = kHeadFlags,
                                  .header = &gaugeHeader,
                                  .children = headChildren.data()});
static GaugeElement* headCell = &headElement.base;

constinit const std::array<StringElement*, kFieldRoleCount> panelFields = MakePanelFields();

MouseRect mouseRects[kKeyCount + 3];
[[maybe_unused]] static const bool mouseRectsFilled = FillMouseList(mouseRects, kMouseRects);

GaugeHeader gaugeHeader = EngineGaugeHeader(&headCell);
