#include <QApplication>

#include "FontSetup.h"
#include "Rizuroz_m.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  FontSetup::Install();
  Rizuroz_m window;
  window.show();
  return QApplication::exec();
}
