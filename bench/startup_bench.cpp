// startup_bench: the program's own start-up (application, fonts, the main window) up to the
// end of the window's first paint, for bench/startup to time from the moment it started
// the process.
//   startup_bench T0_NS    T0_NS: CLOCK_MONOTONIC in nanoseconds just before the process
//                          was started; prints "first_paint_ms=<ms from T0> in_process_ms=<ms
//                          from main>" and exits
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "FontSetup.h"
#include "Rizuroz_m.h"

namespace {

long long NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Ends the program once the window's first paint has been handed to the window system.
class FirstPaint : public QObject {
 public:
  FirstPaint(long long t0, long long mainStart) : t0_(t0), mainStart_(mainStart) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // A zero timer runs after the paint and the flush of the backing store.
      QTimer::singleShot(0, [this] {
        const long long now = NowNs();
        std::printf("first_paint_ms=%.1f in_process_ms=%.1f\n", static_cast<double>(now - t0_) / 1e6,
                    static_cast<double>(now - mainStart_) / 1e6);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  long long t0_;
  long long mainStart_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  const long long mainStart = NowNs();
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_bench T0_NS (run by bench/startup)\n");
    return 2;
  }
  const long long t0 = std::atoll(argv[1]);
  // The same steps as the program's main.
  QApplication application(argc, argv);
  FontSetup::Install();
  Rizuroz_m window;
  FirstPaint probe(t0, mainStart);
  window.installEventFilter(&probe);
  window.show();
  return QApplication::exec();
}
