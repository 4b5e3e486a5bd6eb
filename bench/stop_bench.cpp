// stop_bench: how long Escape and a close request take during a scan, in the window.
//   stop_bench [--after MS] [--runs N] DIR
// Each run picks DIR in the window; MS after the scan began (default 300) it sends Escape
// to the focused widget and times it to the window's taking the stopped scan, then
// picks DIR again and sends a close request, timed to the program's end (the end is
// replaced so that the runs go on). The scan must outlast MS: a deep chain does
// (scan_bench --make-chain).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FontSetup.h"
#include "Rizuroz_B.h"
#include "Rizuroz_m.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs one pick; `request` is sent `after` into it; returns the time from the request to
// `done` (the window's taking the outcome, or the end of the program, whichever is later).
double Time(Rizuroz_m& window, int after, const std::function<void()>& request, const Clock::time_point* ended) {
  Clock::time_point sent{};
  const Clock::time_point started = Clock::now();
  QTimer::singleShot(after, &window, [&] {
    sent = Clock::now();
    request();
  });
  window.Cmd_Folder_Click();
  // The scan runs off the window's thread: the bench waits in the event loop until the
  // window has taken the outcome.
  while (window.Busy() || (sent == Clock::time_point{} && Clock::now() - started < std::chrono::milliseconds(after + 50))) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  const Clock::time_point back = ended != nullptr && *ended > sent ? *ended : Clock::now();
  return sent == Clock::time_point{} ? -1 : Ms(back - sent);
}
}  // namespace

int main(int argc, char* argv[]) {
  int after = 300;
  int runs = 5;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--after") == 0 && i + 1 < argc) {
      after = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      dir = argv[i];
    }
  }
  if (dir == nullptr) {
    std::fprintf(stderr, "usage: stop_bench [--after MS] [--runs N] DIR\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(dir);
  QApplication application(argc, argv);
  FontSetup::Install();
  Rizuroz_B::SetPicker([folder](QWidget*, const QString&, const QString&) { return folder; });
  Rizuroz_m window;
  Clock::time_point ended{};
  window.SetEndProgram([&] { ended = Clock::now(); });
  window.show();
  std::vector<double> stops;
  std::vector<double> closes;
  for (int run = 0; run < runs; ++run) {
    stops.push_back(Time(window, after, [&] {
      QWidget* focus = QApplication::focusWidget();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(focus != nullptr ? focus : &window, &press);
    }, nullptr));
    window.show();
    closes.push_back(Time(window, after, [&] { window.close(); }, &ended));
    window.show();
  }
  std::sort(stops.begin(), stops.end());
  std::sort(closes.begin(), closes.end());
  std::printf("escape to the stopped scan taken, ms: median %.1f, max %.1f\n", stops[stops.size() / 2], stops.back());
  std::printf("close request to the end of the program, ms: median %.1f, max %.1f\n", closes[closes.size() / 2],
              closes.back());
  return 0;
}
