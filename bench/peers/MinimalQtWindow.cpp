// The smallest Qt Widgets window a sign-in needs (two edits and a button),
// the peer of the program's start-up: on its first paint it appends the same
// line the program writes at the login pane's first paint to the file named
// by its argument, so that both are timed the same way from outside. A
// second argument WIDTHxHEIGHT gives it a size.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

class CLoginWindow : public QWidget {
 public:
  explicit CLoginWindow(const char* signalFile) : m_signalFile(signalFile) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLineEdit(this));
    auto* password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    layout->addWidget(new QPushButton(QStringLiteral("Anmelden"), this));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (m_shown || !m_signalFile) return;
    m_shown = true;
    const int fd = ::open(m_signalFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const char line[] = "Login pane shown\n";
    (void)::write(fd, line, std::strlen(line));
    ::close(fd);
  }

 private:
  const char* m_signalFile;
  bool m_shown = false;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CLoginWindow window(argc > 1 ? argv[1] : nullptr);
  // A second argument WIDTHxHEIGHT: the window at that size (the program's own).
  int width = 0, height = 0;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
    window.resize(width, height);
  window.show();
  return app.exec();
}
