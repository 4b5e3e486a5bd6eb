#pragma once

// The program writes no file and starts no process, the libraries it uses included. Two of
// them would: Qt's widget folder dialog saves its history, last folder and layout to the
// user's settings (QtProject.conf) whenever it is destroyed, and reads them back at the next
// run; and without a session bus, D-Bus (asked by Qt's accessibility bridge and the folder
// menu) starts dbus-launch and a daemon that outlive the program.
class ReadOnlyRun {
 public:
  // Before the application object: Qt's settings live where no file or folder can be made,
  // so nothing is read from or written to the user's settings; where no session bus exists
  // (no DBUS_SESSION_BUS_ADDRESS, no socket at $XDG_RUNTIME_DIR/bus), D-Bus is given an
  // address it cannot connect to and never starts a bus for.
  static void BeforeApplication();
  // After it: the session bus is asked for once, so that D-Bus takes that address for the
  // rest of the run, and the environment is set back as it was for the programs the user
  // asks to start (a file manager, a web browser).
  static void AfterApplication();

  // Where Qt's settings go: a path below a file, where nothing can be made.
  static const char* SettingsPath();
  // Whether a session bus exists for this process to use.
  static bool SessionBusExists();
};
