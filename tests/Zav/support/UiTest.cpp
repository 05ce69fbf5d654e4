/*
 * Drives widgets for the UI tests by sending Qt events straight to them and running the event loop
 * by hand, so no window system input takes part. Synthetic mouse calls share one process-wide
 * record of held buttons, which is why a press needs its matching release. The recorders keep what
 * reached them for the test to read afterwards, and scripted answers or a timer stand in for the
 * user where code would block on a dialog. Rendered images are compared last, pixel by pixel, with
 * stored ones.
 */
#include "support/UiTest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zuitest {

// The loop body comes before the time check, so pump(0) still makes one full pass.
void pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (timer.elapsed() < ms);
  // processEvents leaves deleteLater objects alone when called outside a running event loop, so
  // their deletion is asked for by name.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool pumpUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Asks once more at the limit, because the last pass may have met the condition. done can
    // therefore run twice in a row and must bear repeated calls.
    if (timer.elapsed() >= limitMs) return done();
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

namespace {
// Buttons held down across calls and across widgets; a press left without a release shows up in
// every later mouse event.
Qt::MouseButtons g_buttons;

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
  QApplication::sendEvent(w, &event);
}
} // namespace

void mousePress(QWidget* w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  // Qt's convention: the button state of a press already includes the pressed button, that of a
  // release no longer does.
  g_buttons |= button;
  sendMouse(w, QEvent::MouseButtonPress, pos, button, g_buttons, mods);
}

void mouseMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons) {
  sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons | g_buttons, {});
}

void mouseRelease(QWidget* w, QPoint pos, Qt::MouseButton button) {
  g_buttons &= ~Qt::MouseButtons(button);
  sendMouse(w, QEvent::MouseButtonRelease, pos, button, g_buttons, {});
}

void click(QWidget* w, QPoint pos, Qt::MouseButton button) {
  mousePress(w, pos, button);
  mouseRelease(w, pos, button);
}

void doubleClick(QWidget* w, QPoint pos) {
  click(w, pos);
  // The second press arrives as the double-click event itself, so the widget sees press, release,
  // double-click, release.
  g_buttons |= Qt::LeftButton;
  sendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, g_buttons, {});
  mouseRelease(w, pos, Qt::LeftButton);
}

void drag(QWidget* w, QPoint from, QPoint to, int steps) {
  mousePress(w, from);
  // QPoint division rounds: from x 0 to 10 in 4 steps the moves land on 3, 5, 8 and 10. The last
  // one is exactly the end point.
  for (int i = 1; i <= steps; ++i) mouseMove(w, from + (to - from) * i / steps);
  mouseRelease(w, to);
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    // Only ASCII letters and digits get a real key code: 'a' is sent as Key_A, while 'ä' or a
    // space is Key_unknown and counts by its text alone.
    const int key = ch.isLetterOrNumber() && ch.unicode() < 0x80 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
    const Qt::KeyboardModifiers mods = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    pressKey(w, key, mods, QString(ch));
  }
}

LRESULT RecordingWindow::onAppMessage(zui::AppMessage& m) {
  // Recorded before reply runs, since reply may move the payload out of the message.
  records.push_back({m.message, m.wParam, m.lParam, m.payload != nullptr});
  return reply ? reply(m) : 0;
}

bool RecordingCommandTarget::onCommand(UINT id) {
  if (std::find(m_handled.begin(), m_handled.end(), id) == m_handled.end()) return false;
  executed.push_back(id);
  return true;
}

bool RecordingCommandTarget::onUpdateCommand(zui::CmdUI& cmdUI) {
  auto it = states.find(cmdUI.m_nID);
  // Looks at states only: a command in m_handled without an entry here is still left to others for
  // its update.
  if (it == states.end()) return false;
  cmdUI.Enable(it->second.enabled);
  cmdUI.SetCheck(it->second.check);
  return true;
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  // The handler captures this, so the previous one must be back before the object goes; nested
  // instances have to end in reverse order.
  m_previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_answers.empty()) {
      ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
      return IDCANCEL;
    }
    const auto [id, tick] = m_answers.front();
    m_answers.pop_front();
    if (tick && request.checked) *request.checked = true;
    return id;
  });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  zui::setMessageBoxHandler(std::move(m_previous));
  EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answers were not used";
}

// Call it before the code that blocks in the dialog: the timer then fires from the dialog's own
// event loop.
void whenModalShows(std::function<void(QWidget*)> action, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, action = std::move(action), timeoutMs] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->deleteLater();
      // Stopped before the action, so an action that runs the event loop is not started a second
      // time.
      timer->stop();
      action(modal);
    } else if (elapsed->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal dialog showed within " << timeoutMs << " ms";
    }
  });
  timer->start(10);
}

QString saveArtefact(const QImage& image, const QString& name) {
  QDir dir(QStringLiteral(ZAV_UI_ARTEFACTS_DIR));
  dir.mkpath(QStringLiteral("."));
  const QString path = dir.filePath(name + QStringLiteral(".png"));
  image.save(path, "PNG");
  return path;
}

QImage grabWidget(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, int channelTolerance,
                                       double maxDifferentFraction) {
  const QString path = QDir(QStringLiteral(ZAV_UI_GOLDEN_DIR)).filePath(name + QStringLiteral(".png"));
  const QImage image = actual.convertToFormat(QImage::Format_RGB32);
  const char* update = std::getenv("ZAV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG")) return testing::AssertionFailure() << "cannot write " << path.toStdString();
    return testing::AssertionSuccess();
  }
  QImage golden(path);
  if (golden.isNull())
    return testing::AssertionFailure() << "no golden image " << path.toStdString() << " (run with ZAV_UPDATE_GOLDEN=1)";
  golden = golden.convertToFormat(QImage::Format_RGB32);
  // Equal sizes keep the golden lookup below within its image.
  if (golden.size() != image.size())
    return testing::AssertionFailure() << "size " << image.width() << "x" << image.height() << " differs from golden "
                                       << golden.width() << "x" << golden.height();
  long different = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb a = image.pixel(x, y), b = golden.pixel(x, y);
      int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      // The worst channel decides: with tolerance 16, 200 against 216 passes and 200 against 217
      // counts as different.
      if (d > channelTolerance) ++different;
    }
  const double fraction = double(different) / (double(image.width()) * image.height());
  // At 0.01 a 100x100 image may have 100 differing pixels; the 101st fails it.
  if (fraction > maxDifferentFraction) {
    saveArtefact(image, name + QStringLiteral(".actual"));
    return testing::AssertionFailure() << different << " pixels differ from " << path.toStdString();
  }
  return testing::AssertionSuccess();
}

} // namespace zuitest
