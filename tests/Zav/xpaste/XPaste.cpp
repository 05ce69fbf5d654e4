// Pastes the X clipboard of the display named by DISPLAY into a file, in the
// format named (a MIME type): what another program on the desktop would get
// from a copy of Zav's under Xvfb. Exits 1 when the clipboard holds no such
// format.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <mime type> <file>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const QString format = QString::fromLocal8Bit(argv[1]);
  if (!data || !data->hasFormat(format)) return 1;
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  return file.write(data->data(format)) >= 0 ? 0 : 1;
}
