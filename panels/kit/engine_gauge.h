// The two gauge records every GPS panel module wires the same way, whatever its
// screen: the gauge header naming the engine's gauge routines, and the mouse list
// framing the panel's own rectangles between the gauge entry and the end entries.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/engine.h"
#include "panels/kit/panel_geometry.h"
#include "panels/kit/record_builders.h"

// The module's gauge file name. It is the one setting of a module that its model
// does not fix, so it comes with the module's own sources (tervane_gps_module_config
// defines it) rather than with the engine, which every module of the model shares.
#ifndef TERVANE_GPS_GAUGE_NAME
#error "TERVANE_GPS_GAUGE_NAME is not defined: build this source with tervane_gps_module_config"
#endif
constexpr const char kGaugeName[] = TERVANE_GPS_GAUGE_NAME;

// The module's header: its gauge name, its declared width from the model's traits,
// the engine's routines in the host's calling order.
constexpr GaugeHeader EngineGaugeHeader(GaugeElement** headCell) {
  return Header({.name = kGaugeName,
                 .headCell = headCell,
                 .query = GaugeQuery,
                 .init = GaugeInit,
                 .update = GaugeUpdate,
                 .draw = GaugeDraw,
                 .kill = GaugeKill,
                 .install = GaugeInstall,
                 .generate = GaugeGenerate,
                 .declaredWidth = kDeclaredWidth});
}

// The gauge entry, the panel's rectangles in order, the close entry and the list end.
template <size_t N>
constexpr std::array<MouseRect, N + 3> FramedMouseList(const std::array<MouseRect, N>& rects) {
  std::array<MouseRect, N + 3> list{};
  list[0] = MouseEntry(kMouseGaugeEntry);
  for (size_t i = 0; i < N; ++i) list[i + 1] = rects[i];
  list[N + 1] = MouseEntry(kMouseGaugeClose);
  list[N + 2] = MouseEntry(kMouseListEnd);
  return list;
}

// A button over `box` that runs `routine`, with the host showing `cursor` over it.
constexpr MouseRect ButtonOver(const Box& box, MouseRoutine routine, int32_t cursor) {
  return Button({.x = box.x,
                 .y = box.y,
                 .width = box.width,
                 .height = box.height,
                 .routine = routine,
                 .cursor = cursor});
}

// The framed mouse list of a unit with its own face: one button per control, in
// order, each running its routine.
template <size_t N>
constexpr std::array<MouseRect, N + 3> FramedControls(const ControlGeometry (&controls)[N],
                                                      const MouseRoutine (&routines)[N]) {
  std::array<MouseRect, N> buttons{};
  for (size_t i = 0; i < N; ++i)
    buttons[i] = ButtonOver(controls[i].box, routines[i], controls[i].cursor);
  return FramedMouseList(buttons);
}

// The host installs and registers a module's mouse list by its address, so the
// module keeps an array of its own, filled from the constant table when the module
// is loaded, before any gauge routine can run:
//   MouseRect mouseRects[N];
//   [[maybe_unused]] static const bool mouseRectsFilled = FillMouseList(mouseRects, kMouseRects);
template <size_t N>
bool FillMouseList(MouseRect (&list)[N], const std::array<MouseRect, N>& table) {
  std::copy(table.begin(), table.end(), list);
  return true;
}
