// The status field's source routine: the coupling as the field's value.
#include "panels/kit/panel_kit.h"

double kit::StatusSourceValue(ModuleVar* binding) {
  if (PowerFailed()) return binding ? binding->value.real : 0.0;
  return gps.headingCoupled ? 1.0 : 0.0;
}
