/*
 * Tests for a graphical session before building QApplication, whose constructor aborts without a
 * display, then runs the main window.
 */
#include <QApplication>

#include <cstdio>

#include "FontSetup.h"
#include "GraphicalSession.h"
#include "ReadOnlyRun.h"
#include "Rizuroz_m.h"

int main(int argc, char* argv[]) {
  if (!GraphicalSession::Available()) {
    std::fprintf(stderr, "%s\n", GraphicalSession::NeedsSessionLine());
    return 1;
  }
  ReadOnlyRun::BeforeApplication();
  GraphicalSession::BeginGuard();
  QApplication application(argc, argv);
  GraphicalSession::EndGuard();
  ReadOnlyRun::AfterApplication();
  FontSetup::Install();
  // Declared after the application because widgets need it alive: locals are destroyed in reverse
  // order.
  Rizuroz_m window;
  window.show();
  return QApplication::exec();
}
