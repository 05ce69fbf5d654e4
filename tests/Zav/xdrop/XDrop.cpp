// A drop target of another program for the whole-program tests under Xvfb:
// a window at the place given that takes one drop and writes what it got
// into a report folder, then ends. As a text target it asks the drag for
// every format it offers, one after the other; as a folder it asks only for
// the file list and copies the files named there, as a file manager would.
//
// zav_xdrop <report folder> <texts|folder> <x> <y> <width> <height>
//
// The report: "formats.txt" with a line "<n>\t<format>\t<size>" per format
// asked and the bytes of each in "<n>.data"; a folder target writes the
// copied files under their own names and lists them in "files.txt". "ready"
// is written once the window has been drawn, "accepted" once its first
// answer that it takes the drag has reached the display, "done" once the
// drop is handled.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

class CDropTarget : public QLabel {
 public:
  CDropTarget(QString report, bool folder) : m_report(std::move(report)), m_folder(folder) {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setText(folder ? QStringLiteral("Ordner") : QStringLiteral("Textziel"));
    setStyleSheet(QStringLiteral("background: #ffffe0; border: 2px dashed #808080; font-size: 18px;"));
    setWindowTitle(folder ? QStringLiteral("Drop folder") : QStringLiteral("Drop texts"));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    // Drawn: the window is on the display, where a drag finds it.
    if (!std::exchange(m_drawn, true)) Write(QDir(m_report).filePath(QStringLiteral("ready")), "1");
  }
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override {
    event->acceptProposedAction();
    // The answer goes out after this handler; a round trip to the display
    // after it (a grab waits for its reply) puts it before anything the
    // display hears after the mark, such as the button let go.
    if (!std::exchange(m_accepted, true))
      QTimer::singleShot(0, this, [this] {
        QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1);
        Write(QDir(m_report).filePath(QStringLiteral("accepted")), "1");
      });
  }
  void dropEvent(QDropEvent* event) override {
    const QMimeData* data = event->mimeData();
    QByteArray index;
    if (m_folder) {
      QByteArray names;
      for (const QUrl& url : data->urls()) {
        const QString from = url.toLocalFile();
        const QString to = QDir(m_report).filePath(QFileInfo(from).fileName());
        if (!from.isEmpty() && QFile::copy(from, to)) names += QFileInfo(from).fileName().toUtf8() + '\n';
      }
      Write(QDir(m_report).filePath(QStringLiteral("files.txt")), names);
    } else {
      int n = 0;
      for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        index += QByteArray::number(n) + '\t' + format.toUtf8() + '\t' + QByteArray::number(bytes.size()) + '\n';
        Write(QDir(m_report).filePath(QString::number(n) + QStringLiteral(".data")), bytes);
        ++n;
      }
      Write(QDir(m_report).filePath(QStringLiteral("formats.txt")), index);
    }
    event->acceptProposedAction();
    setText(QStringLiteral("Abgelegt"));
    Write(QDir(m_report).filePath(QStringLiteral("done")), "1");
    // Ended from the event loop: the source still waits for the drop's answer.
    QTimer::singleShot(1500, qApp, &QApplication::quit);
  }

 private:
  QString m_report;
  bool m_folder;
  bool m_drawn = false;
  bool m_accepted = false;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 7) return 2;
  QDir().mkpath(args[1]);
  CDropTarget target(args[1], args[2] == QStringLiteral("folder"));
  target.setGeometry(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt());
  target.show();
  // A drag that never comes ends the target too.
  QTimer::singleShot(120000, &app, &QApplication::quit);
  return app.exec();
}
