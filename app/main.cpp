#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel window(QStringLiteral("Rizuroz"));
  window.setWindowTitle(QStringLiteral("Rizuroz"));
  window.show();
  return QApplication::exec();
}
