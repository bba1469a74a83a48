// The coupling button: couples or uncouples the autopilot heading. Engages the
// autopilot when coupling while it is off; on coupling, steers it to the commanded
// heading at once. The status field follows at the host's next update. The engine
// calls it too, for a coupling request in COM_AREA.
#include "panels/kit/panel_kit.h"

int32_t kit::ToggleHeadingCoupling(int32_t, int32_t) {
  if (PowerFailed() || gps.programInvalid) return 1;
  double engaged = ReadBinding(Binding<kTokenAutopilotEngaged>());
  if (!gps.headingCoupled && engaged == 0.0) Services()->SendKeyEvent(kEventAutopilotEngage, 0);
  gps.headingCoupled = !gps.headingCoupled;
  if (gps.headingCoupled) SendCommandedHeading();
  return 1;
}
