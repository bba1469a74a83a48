// Named builders of the gauge records (panel/gauge_records.h): each takes its
// parameters as designated fields and returns the record with every word the module owns
// filled and every host word 0, so a table reads as names instead of the records'
// positional words. constexpr throughout: a table built from them is constant-
// initialised (no code runs at load).
//
// Engine-free: the GPS panels and the instruments use them alike.
#pragma once

#include <cstdint>

#include "panel/gauge_records.h"

// Text fields: one line, centred in the box, in the font every panel uses.
constexpr uint32_t kTextFieldFlags = 6;
constexpr uint32_t kTextFieldFormat = 0x25;  // centred vertically and horizontally, one line
constexpr int32_t kTextFieldWeight = 400;
constexpr int32_t kTextFieldCharSet = 1;
constexpr char kTextFieldFont[] = "Courier New";

// A variable record for the host to bind; token 0 for none.
constexpr ModuleVar Variable(uint32_t token) { return ModuleVar{token, nullptr, 0, {0.0}, {}}; }

struct ImageParams {
  int32_t bitmap;
  int32_t x = 0, y = 0;
  uint32_t flags = 0;
  GaugeHeader* header = nullptr;
  GaugeElement** children = nullptr;  // zero-terminated, or null
  const FailurePair* failures = nullptr;
};

constexpr ImageElement Image(const ImageParams& s) {
  ImageElement e{};
  e.base.kind = kImageElement;
  e.base.bitmapId = s.bitmap;
  e.base.x = s.x;
  e.base.y = s.y;
  e.base.header = s.header;
  e.base.children = s.children;
  e.base.failures = s.failures;
  e.base.flags = s.flags;
  return e;
}

struct TextFieldParams {
  int32_t x, y, width, height;  // face pixels
  uint32_t colour;              // initial text colour
  uint32_t background;
  uint32_t highlight;
  int32_t maxChars;
  ValueRoutine text;
  GaugeHeader* header;
  uint32_t token = 0;                // first source variable, 0 for none
  VariableRoutine source = nullptr;  // first source routine
};

constexpr StringElement TextField(const TextFieldParams& s) {
  StringElement e{};
  e.base.kind = kStringElement;
  e.base.bitmapId = -1;
  e.base.x = s.x;
  e.base.y = s.y;
  e.base.header = s.header;
  e.base.flags = kTextFieldFlags;
  e.sources[0] = Variable(s.token);
  e.sourceRoutines[0] = s.source;
  e.textRoutine = s.text;
  e.width = s.width;
  e.height = s.height;
  e.textColour = s.colour;
  e.backgroundColour = s.background;
  e.highlightColour = s.highlight;
  for (size_t i = 0; i < sizeof kTextFieldFont; ++i) e.fontFace[i] = kTextFieldFont[i];
  e.fontWeight = kTextFieldWeight;
  e.charSet = kTextFieldCharSet;
  e.formatFlags = kTextFieldFormat;
  e.maxChars = s.maxChars;
  return e;
}

struct NeedleParams {
  int32_t bitmap;
  int32_t x, y;            // gauge pixels
  int32_t pivotX, pivotY;  // inside the bitmap
  uint32_t flags;
  GaugeHeader* header;
  const FailurePair* failures = nullptr;
  uint32_t token = 0;  // source variable, 0 for none
  ValueRoutine routine = nullptr;
  const ScaleEntry* scale = nullptr;
  int32_t scaleCount = 0;
  int32_t word104 = 0, word108 = 0, word120 = 0;  // the module's own words, per gauge
};

constexpr NeedleElement Needle(const NeedleParams& s) {
  NeedleElement e{};
  e.base.kind = kNeedleElement;
  e.base.bitmapId = s.bitmap;
  e.base.x = s.x;
  e.base.y = s.y;
  e.base.pivotX = s.pivotX;
  e.base.pivotY = s.pivotY;
  e.base.header = s.header;
  e.base.failures = s.failures;
  e.base.flags = s.flags;
  e.source = Variable(s.token);
  e.routine = s.routine;
  e.moduleWord104 = s.word104;
  e.moduleWord108 = s.word108;
  e.scale = s.scale;
  e.scaleCount = s.scaleCount;
  e.moduleWord120 = s.word120;
  return e;
}

// A slider moves by routine value x scale on each axis; an axis without a routine
// stays put.
struct SliderAxis {
  uint32_t token = 0;
  VariableRoutine routine = nullptr;
  double scale = 0.0;
};

struct SliderParams {
  int32_t bitmap;
  int32_t x, y;
  uint32_t flags;
  GaugeHeader* header;
  const FailurePair* failures = nullptr;
  SliderAxis horizontal = {};
  SliderAxis vertical = {};
};

constexpr SliderElement Slider(const SliderParams& s) {
  SliderElement e{};
  e.base.kind = kSliderElement;
  e.base.bitmapId = s.bitmap;
  e.base.x = s.x;
  e.base.y = s.y;
  e.base.header = s.header;
  e.base.failures = s.failures;
  e.base.flags = s.flags;
  e.xSource = Variable(s.horizontal.token);
  e.xRoutine = s.horizontal.routine;
  e.xScale = s.horizontal.scale;
  e.ySource = Variable(s.vertical.token);
  e.yRoutine = s.vertical.routine;
  e.yScale = s.vertical.scale;
  return e;
}

// The framing entries of a rectangle list: gauge entry first, then the end entry
// and the terminating entry last; each with an empty box and no routine.
constexpr MouseRect MouseEntry(int32_t kind) {
  MouseRect r{};
  r.kind = kind;
  r.cursor = kCursorNone;
  r.eventMask = kind == kMouseListEnd ? 0u : kMouseEventMask;
  return r;
}

struct ButtonParams {
  int32_t x, y, width, height;  // gauge pixels
  MouseRoutine routine;
  int32_t cursor = kCursorButton;
};

constexpr MouseRect Button(const ButtonParams& s) {
  MouseRect r{};
  r.kind = kMouseActive;
  r.x = s.x;
  r.y = s.y;
  r.width = s.width;
  r.height = s.height;
  r.cursor = s.cursor;
  r.eventMask = kMouseEventMask;
  r.routine = s.routine;
  return r;
}

struct GaugeHeaderParams {
  const char* name;
  GaugeElement** headCell;
  GaugeRoutine query, init, update, draw, kill;
  GaugeArgRoutine install, generate;
  uint32_t declaredWidth;
};

constexpr GaugeHeader Header(const GaugeHeaderParams& s) {
  GaugeHeader h{};
  h.magic = kGaugeHeaderMagic;
  h.name = s.name;
  h.headCell = s.headCell;
  h.GaugeQuery = s.query;
  h.GaugeInstall = s.install;
  h.GaugeInit = s.init;
  h.GaugeUpdate = s.update;
  h.GaugeGenerate = s.generate;
  h.GaugeDraw = s.draw;
  h.GaugeKill = s.kill;
  h.declaredWidth = s.declaredWidth;
  return h;
}
