/*
 * Sends typed text, a single key and a mouse click to real widgets through the test support's
 * input helpers and checks that they react.
 */
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(SyntheticInput, TypesNonAsciiTextAndClicks) {
  QLineEdit edit;
  edit.show();
  zuitest::typeText(&edit, QStringLiteral("Grüße, Zoë – 5 €"));
  EXPECT_EQ(edit.text(), QStringLiteral("Grüße, Zoë – 5 €"));
  zuitest::pressKey(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("Grüße, Zoë – 5 "));

  QPushButton button(QStringLiteral("OK"));
  button.resize(80, 24);
  int clicked = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicked; });
  // The middle of the 80 by 24 button.
  zuitest::click(&button, QPoint(40, 12));
  EXPECT_EQ(clicked, 1);
}

} // namespace
