#pragma once

// The window needs a display. Without one, Qt's platform plugin ends the program with an
// abort and several lines of diagnostics; the program instead prints one line saying it
// needs a graphical session and ends with code 1.
class GraphicalSession {
 public:
  // The line printed (to standard error) when no display can be used.
  static const char* NeedsSessionLine();

  // Before the application object exists: false when neither a platform is named
  // (QT_QPA_PLATFORM, e.g. "offscreen") nor a display is (DISPLAY, WAYLAND_DISPLAY).
  static bool Available();

  // Brackets the application object's construction. Until EndGuard, Qt's messages are held
  // back; if the platform plugin then fails (a display named but unreachable), the program
  // prints NeedsSessionLine and ends with code 1. EndGuard passes the held messages on.
  static void BeginGuard();
  static void EndGuard();
};
