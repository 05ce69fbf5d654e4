#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zui::InstallStringTables();
  zui::InstallMessageBoxAsUserNotifier();
  return 0;
}
