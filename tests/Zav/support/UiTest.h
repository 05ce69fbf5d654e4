#pragma once
// Helpers of the UI tests: synthetic input, a window that records the
// program's messages, a recording command target, scripted message boxes,
// closing modal dialogs from a timer, PNG artefacts and golden images.
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace zuitest {

// Runs the event loop for a while (posted events, timers, deferred deletes).
void pump(int ms = 0);
// Runs the event loop until done answers true or the limit passes; the
// answer of done at the end. A slow machine only makes it wait longer.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 10000);

// Mouse input sent straight to the widget, positions in its coordinates.
void mousePress(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
void mouseMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);
void mouseRelease(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void click(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget* w, QPoint pos);
// Press at from, move in steps to to with the button held, release at to.
void drag(QWidget* w, QPoint from, QPoint to, int steps = 4);

// One key press and release.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {});
// Types the text one character at a time with key events carrying that
// character, so non-ASCII text arrives as a keyboard would send it.
void typeText(QWidget* w, const QString& text);

// A window that records every program message it receives.
class RecordingWindow : public QWidget, public zui::AppMessageHandler {
 public:
  struct Record {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool hadPayload;
  };
  LRESULT onAppMessage(zui::AppMessage& m) override;
  std::vector<Record> records;
  std::function<LRESULT(zui::AppMessage&)> reply; // optional answer
};

// A command target that records commands and answers updates from a table.
class RecordingCommandTarget : public zui::CommandTarget {
 public:
  explicit RecordingCommandTarget(std::vector<UINT> handled) : m_handled(std::move(handled)) {}
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;
  std::vector<UINT> executed;
  struct State { bool enabled = true; int check = 0; };
  std::map<UINT, State> states; // commands this target decides

 private:
  std::vector<UINT> m_handled;
};

// Answers message boxes from a script while alive; an unexpected box fails
// the test and answers IDCANCEL.
class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  // The next box is answered with id; tick also ticks its check box, when it has one.
  void answer(int id, bool tick = false) { m_answers.push_back({id, tick}); }
  const std::vector<zui::MessageBoxRequest>& shown() const { return m_shown; }

 private:
  std::deque<std::pair<int, bool>> m_answers;
  std::vector<zui::MessageBoxRequest> m_shown;
  zui::MessageBoxHandler m_previous;
};

// Once a modal dialog is up (checked every 10 ms, up to timeoutMs), runs the
// action on it (for example reject or accept).
void whenModalShows(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Saves the image as <build>/artefacts/<name>.png and returns the path.
QString saveArtefact(const QImage& image, const QString& name);
QImage grabWidget(QWidget* w);

// Compares with tests/data/Zav/golden/<name>.png: pixels may differ by up to
// channelTolerance per channel, and at most maxDifferentFraction of them may
// exceed that. ZAV_UPDATE_GOLDEN=1 writes the golden image instead.
testing::AssertionResult matchesGolden(const QImage& image, const QString& name, int channelTolerance = 16,
                                       double maxDifferentFraction = 0.01);

// The colour of one pixel as 0x00RRGGBB.
inline QRgb pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace zuitest
