// The KLN 90B unit's gauge table, from its geometry (kln90b_geometry.h): the face
// as head; its children the column separator, the eight text fields, the
// switched-off overlay (drawn over the fields), the ENT lamp and the GPS ON lamp;
// eleven control rectangles between the gauge entry and the end entries. The unit
// starts switched off: the overlay starts visible, and the install hides both
// lamps (HideLampsAtInstall).
#include <array>
#include <string_view>
#include <utility>

#include "panels/kit/engine_gauge.h"
#include "panels/kit/record_builders.h"
#include "panels/kln90b/kln90b_panel.h"

namespace {

using namespace kln90b_geometry;

static_assert(kGaugeDeclaredWidth == ::kDeclaredWidth, "geometry and module traits differ");
static_assert(std::string_view(kGaugeFile) == kGaugeName, "geometry of another module");

enum : int32_t {
  kFaceBitmap = 101,
  kGpsOnLampBitmap = 104,
  kEntLampBitmap = 105,
  kSeparatorBitmap = 106,
  kOverlayBitmap = 107
};
enum : uint32_t { kHeadFlags = 1, kLampFlags = 5, kSeparatorFlags = 5, kOverlayFlags = 1 };

constexpr ValueRoutine kTextRoutines[kFieldCount] = {MainLineText, HeadingText,      EtaText,
                                                     DistanceText, PresentLonText,   PresentLatText,
                                                     StatusText,   ArrivalActionText};

constexpr MouseRoutine kControlRoutines[kControlCount] = {
    TogglePower,
    WhenWorking<ToggleHeadingCoupling>,
    WhenWorking<ToggleHeadingDisplay>,
    WhenWorking<ShowGroundSpeed>,
    WhenWorking<CycleArrivalAction>,
    ToggleNameLine,
    HoldUnlessNameShown,
    WhenWorking<NextLeg>,
    WhenWorking<PreviousLeg>,
    OpenDataManager,  // the engine's gate: only while switched on and powered
    WhenWorking<TogglePositionSource>};

constexpr StringElement FieldRecord(int index) {
  const TextBox& f = kFields[index];
  return TextField({.x = f.box.x,
                    .y = f.box.y,
                    .width = f.box.width,
                    .height = f.box.height,
                    .colour = kFieldColour,
                    .background = kFieldBackground,
                    .highlight = kHighlight,
                    .maxChars = f.maxChars,
                    .text = kTextRoutines[index],
                    .header = &gaugeHeader,
                    .token = index == kLongitude  ? kTokenLongitude
                             : index == kLatitude ? kTokenLatitude
                                                  : 0,
                    .source = index == kWindNotice ? StatusSourceValue : nullptr});
}

template <size_t... I>
constexpr std::array<StringElement, kFieldCount> MakeFields(std::index_sequence<I...>) {
  return {FieldRecord(int(I))...};
}

constexpr std::array<MouseRect, kControlCount + 3> kMouseRects =
    FramedControls(kControls, kControlRoutines);

constexpr ImageElement Picture(int32_t bitmap, const Box& at, uint32_t flags) {
  return Image({.bitmap = bitmap, .x = at.x, .y = at.y, .flags = flags, .header = &gaugeHeader});
}

}  // namespace

constinit std::array<StringElement, kFieldCount> screenFields =
    MakeFields(std::make_index_sequence<kFieldCount>());
constinit ImageElement separator = Picture(kSeparatorBitmap, kSeparator, kSeparatorFlags);
constinit ImageElement overlay = Picture(kOverlayBitmap, kOverlay, kOverlayFlags);
constinit ImageElement entLamp = Picture(kEntLampBitmap, kEntLamp, kLampFlags);
constinit ImageElement gpsOnLamp = Picture(kGpsOnLampBitmap, kGpsOnLamp, kLampFlags);

namespace {

template <size_t... I>
constexpr std::array<GaugeElement*, kFieldCount + 5> MakeHeadChildren(std::index_sequence<I...>) {
  return {&separator.base, &screenFields[I].base..., &overlay.base,
          &entLamp.base,   &gpsOnLamp.base,          nullptr};
}

constinit std::array<GaugeElement*, kFieldCount + 5> headChildren =
    MakeHeadChildren(std::make_index_sequence<kFieldCount>());

// The kit's routines find their fields by role; the main line is the unit's own.
constexpr std::array<StringElement*, kFieldRoleCount> MakePanelFields() {
  std::array<StringElement*, kFieldRoleCount> byRole{};
  byRole[kHeadingField] = &screenFields[kHeading];
  byRole[kEtaField] = &screenFields[kEta];
  byRole[kDistanceField] = &screenFields[kDistance];
  byRole[kPresentLonField] = &screenFields[kLongitude];
  byRole[kPresentLatField] = &screenFields[kLatitude];
  byRole[kStatusField] = &screenFields[kWindNotice];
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

MouseRect mouseRects[kControlCount + 3];
[[maybe_unused]] static const bool mouseRectsFilled = FillMouseList(mouseRects, kMouseRects);

GaugeHeader gaugeHeader = EngineGaugeHeader(&headCell);
