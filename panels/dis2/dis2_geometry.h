// The second display's geometry: a 100 x 80 face whose upper 52 rows are the
// screen with three text lines, and a page key below it. The module's records,
// the artwork (art/sets/dis2.cpp) and the tests read it from here.
#pragma once

#include "panels/kit/panel_geometry.h"

namespace dis2_geometry {

constexpr int32_t kFaceWidth = 100, kFaceHeight = 80;
constexpr int32_t kScreenHeight = 52;  // rows of the dark screen; black below
constexpr uint32_t kDeclaredWidth = 240;
constexpr uint32_t kScreenGrey = Rgb(13, 13, 13);

constexpr int32_t kLineCount = 3;
constexpr int32_t kLineChars = 11;
constexpr Box kLines[kLineCount] = {{3, 2, 94, 16}, {3, 17, 94, 16}, {3, 33, 94, 16}};
constexpr Box kPageKey = {41, 52, 20, 15};

static_assert(kPageKey.Inside(kFaceWidth, kFaceHeight) && kPageKey.y >= kScreenHeight,
              "the page key lies on the black part below the screen");
static_assert(kLines[2].Inside(kFaceWidth, kScreenHeight), "the lines lie on the screen");

}  // namespace dis2_geometry
