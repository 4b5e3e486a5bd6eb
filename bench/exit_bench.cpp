// exit_bench: how long the exit button takes to end the program after a scan.
//   exit_bench DIR             picks DIR in the window, clicks its root, prints the monotonic
//                              clock ("click NS") and presses the exit button
//   exit_bench --unwind DIR    the same, but the end returns from the event loop and unwinds
//                              the window and its caches as a normal return from main would
//   exit_bench --close DIR     closes the window instead (the close box): the program ends
//                              with its last window
// bench/exit_time runs it and takes the time from the click to the end of the process.
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "FontSetup.h"
#include "Rizuroz_B.h"
#include "Rizuroz_m.h"

int main(int argc, char* argv[]) {
  const bool unwind = argc > 2 && std::strcmp(argv[1], "--unwind") == 0;
  const bool closing = argc > 2 && std::strcmp(argv[1], "--close") == 0;
  if (argc < 2 || (argc > 2 && !unwind && !closing)) {
    std::fprintf(stderr, "usage: exit_bench [--unwind|--close] DIR\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
  QApplication application(argc, argv);
  FontSetup::Install();
  Rizuroz_B::SetPicker([folder](QWidget*, const QString&, const QString&) { return folder; });
  auto* window = new Rizuroz_m;  // left to the end of the process, as main's window is
  if (unwind) {
    window->SetEndProgram([] { QCoreApplication::exit(0); });
  }
  window->show();
  QTimer::singleShot(0, window, [window, closing] {
    window->Cmd_Folder_Click();
    if (window->trvFolders->Nodes().Count() > 0) {
      window->trvFolders_NodeClick(window->trvFolders->Nodes().Item(1));
    }
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::printf("click %lld\n", static_cast<long long>(now.count()));
    std::fflush(stdout);
    if (closing) {
      window->close();
    } else {
      window->Cmd_Exit_Click();
    }
  });
  const int status = QApplication::exec();
  delete window;  // what a window on main's stack costs when main returns
  return status;
}
