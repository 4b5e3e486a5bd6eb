#include "ControlResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterControlResources() {
  Q_INIT_RESOURCE(skins);
  Q_INIT_RESOURCE(window_definitions);
}

void EnsureControlResources() {
  static const bool registered = (RegisterControlResources(), true);
  (void)registered;
}
