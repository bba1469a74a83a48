// The two gauge records every GPS panel module wires the same way, whatever its
// screen: the gauge header naming the engine's gauge routines, and the mouse list
// framing the panel's own rectangles between the gauge entry and the end entries.
#pragma once

#include <array>
#include <cstddef>

#include "engine/engine.h"
#include "panels/kit/record_builders.h"

// The module's header: its gauge name and declared width from the module's traits,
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
