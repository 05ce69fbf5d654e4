// Input typed ahead while the program was busy is dropped; everything else
// that waits is still delivered.
#include "support/UiTest.h"
#include "uikit/PendingInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Everything is posted and not sent, so it waits in the queue until the discard and none of it has
// reached a widget before.
TEST(PendingInput, KeysAndClicksThatWaitAreDroppedOtherEventsArrive) {
  QLineEdit edit;
  edit.show();
  QPushButton button(QStringLiteral("OK"));
  button.resize(80, 24);
  button.show();
  int clicked = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicked; });
  bool timerRan = false;
  // Queued on the same widget as the keys, so a discard that dropped all events of the edit would
  // lose this call too.
  QMetaObject::invokeMethod(&edit, [&] { timerRan = true; }, Qt::QueuedConnection);
  for (const QChar c : QStringLiteral("geheim")) {
    // The line edit inserts the event's text, whatever the key code; delivered, these would spell
    // the word. The queue owns the posted events.
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c)));
  }
  const QPointF at(40, 12);
  QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // Press and release inside the button together make one click.
  QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));

  zui::DiscardPendingInput();
  // Lets the event loop deliver whatever the discard left.
  zuitest::pump(20);
  EXPECT_EQ(edit.text(), QString());
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(timerRan) << "a queued call is no input";
  // Input that comes afterwards is the user's again.
  zuitest::typeText(&edit, QStringLiteral("neu"));
  EXPECT_EQ(edit.text(), QStringLiteral("neu"));
}

} // namespace
