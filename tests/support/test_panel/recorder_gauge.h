// The recorder gauge (recorder_gauge.cpp) reports each of its routines to the host
// as the key event kReportBase + the routine's number, so that a host test reads
// the calling order from the host's key-event log.
#pragma once

#include <cstdint>

namespace recorder {

constexpr uint32_t kReportBase = 0xF000;

enum Report : uint32_t {
  kQuery = 1,
  kInstall,
  kInit,
  kUpdate,
  kGenerate,
  kDraw,
  kKill,
  kClick,
  kText,
  kNeedle,
  kSlider,
  kBlock
};

// Its tree: [0] head image 4096; [1] string on 0x155 showing "<value>|<clicks>";
// [2] needle on 0x3D about its pivot (50,50): -100 right, 0 up, 100 left;
// [3] slider on 0x3D, y scale -2.
// Its buttons, in gauge pixels: the click button counts clicks, writes the count
// into the text field and calls InitElements; the block button only reports
// itself, so a test can block inside a mouse routine as a modal dialog does (built
// with DATA_BUTTON it runs the data manager's OpenMainDialog from "TervData.dll",
// as a GPS unit's data button does).
struct Box {
  int32_t x, y, width, height;
};
constexpr Box kClickButton = {10, 10, 20, 20};
constexpr Box kBlockButton = {40, 10, 20, 20};

}  // namespace recorder
