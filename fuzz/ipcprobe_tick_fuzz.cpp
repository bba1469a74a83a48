// IpcProbe's dialog, headless, on a fuzzed pair of areas: the input is what another
// process left in COM_AREA and PGR_AREA (the real names, created here), and which
// buttons the user presses between the one-second ticks. Every word is shown or
// acted on without trust: no crash, no read outside a record, no undefined
// arithmetic, whatever the leg index, counts, texts and reals hold.
//
// The target refuses to run while another process holds the area names (a unit
// flying), and is best run where /dev/shm is private.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipcprobe.h"
#include "sys/shared_area.h"
#include "ui/headless.h"
#include "wire/shared_areas.h"

static sys::SharedArea* comArea;
static sys::SharedArea* pgrArea;

static const int kButtons[] = {kReloadButton,  kCouplingButton,     kPreviousLegButton,
                               kNextLegButton, kPowerFailureButton, kUnlinkButton,
                               kLinkButton};

// Once per process (the replay driver of the test build has no initialisation call).
static void Setup() {
  bool comExisted = false, pgrExisted = false;
  comArea = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity(), &comExisted);
  pgrArea = sys::CreateSharedArea(kPgrAreaName, sys::AllocationGranularity(), &pgrExisted);
  if (!comArea || !pgrArea || comExisted || pgrExisted) {
    std::fprintf(stderr,
                 "fuzz-ipcprobe_tick: the area names are in use; run where no unit holds them\n");
    std::exit(1);
  }
  ui::headless::Install();
  ui::headless::SetProblemHandler([](const std::string&) {});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  // Up to 8 presses, then the COM record, then as much of the program as given.
  size_t presses = size > 0 ? data[0] % 9 : 0;
  const uint8_t* rest = size > 0 ? data + 1 : data;
  size_t left = size > 0 ? size - 1 : 0;
  const uint8_t* buttons = rest;
  size_t buttonCount = presses < left ? presses : left;
  rest += buttonCount;
  left -= buttonCount;
  unsigned char com[kComAreaBytes] = {};
  size_t comBytes = left < sizeof com ? left : sizeof com;
  if (comBytes) std::memcpy(com, rest, comBytes);
  rest += comBytes;
  left -= comBytes;
  unsigned char* pgr = static_cast<unsigned char*>(sys::SharedAreaView(pgrArea));
  std::memset(pgr, 0, kPgrAreaBytes);
  if (left) std::memcpy(pgr, rest, left < kPgrAreaBytes ? left : kPgrAreaBytes);
  std::memcpy(sys::SharedAreaView(comArea), com, sizeof com);

  ui::headless::Reset();
  ui::headless::SetProblemHandler([](const std::string&) {});
  ui::headless::OnDialog(kProbeDialog.name, [&](ui::headless::User& u) {
    u.Click(kLinkButton);
    u.Wait(kProbeTimerPeriodMs);
    for (size_t i = 0; i < buttonCount && !u.Ended(); ++i) {
      u.Click(kButtons[buttons[i] % (sizeof kButtons / sizeof kButtons[0])]);
      u.Wait(kProbeTimerPeriodMs);
    }
    if (!u.Ended()) u.Close();
  });
  ui::RunModalDialog(kProbeDialog, ProbeDialogProc, nullptr);
  return 0;
}
