// The hint balloon: whether the hint shows again follows its box however the
// balloon goes, and a click on it tells the window the hint is about.
#include "Controls/dialogs/HintBalloon.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>

#include <optional>
#include <vector>

namespace {

using controlstest::Host;

class HintBalloons : public ::testing::Test {
 protected:
  std::unique_ptr<CHintBalloon> Show() {
    auto balloon = CHintBalloon::ShowHintBalloon(u"Klicken Sie hier"_qs, QString(), QPoint(40, 0), &anchor,
                                                 [this](bool showAgain) { stored.push_back(showAgain); });
    zuitest::pump();
    return balloon;
  }
  bool Gone(const CHintBalloon& balloon) {
    return zuitest::pumpUntil([&] { return !balloon.isVisible(); });
  }
  Host anchor;
  std::vector<bool> stored;
};

TEST_F(HintBalloons, GoingWithTheBoxClearKeepsTheHintAndTheBoxLeavesRoomUnderTheTitle) {
  auto balloon = Show();
  ASSERT_TRUE(balloon);
  ASSERT_TRUE(balloon->isVisible());
  QCheckBox* box = balloon->CheckBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(balloon->GetClientRect().contains(box->geometry().center())) << "the box lies inside the body";
  balloon->Hide(); // as its five seconds end
  EXPECT_TRUE(Gone(*balloon));
  EXPECT_EQ(stored, std::vector<bool>{true}) << "the hint comes again";
}

TEST_F(HintBalloons, AClickWithTheBoxTickedTellsThePaneAndTurnsTheHintOff) {
  Host pane;
  auto balloon = Show();
  ASSERT_TRUE(balloon);
  balloon->SetClickTarget(&pane);
  balloon->CheckBox()->setChecked(true);
  const QPoint inside = balloon->GetClientRect().topLeft() + QPoint(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(balloon->mapToGlobal(inside)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(balloon.get(), &press);
  const auto told = pane.Messages(0xA258);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].wParam, 0u) << "the pane opens, it does not collapse";
  EXPECT_TRUE(Gone(*balloon));
  EXPECT_EQ(stored, std::vector<bool>{false});
}

// A newer hint or a new layout hides the balloon directly: stored once; a
// balloon that goes with the program stores nothing.
TEST_F(HintBalloons, AHintHiddenByTheFrameStoresOnceAndOneDestroyedStoresNothing) {
  auto balloon = Show();
  ASSERT_TRUE(balloon);
  balloon->hide();
  balloon->Hide();
  EXPECT_EQ(stored, std::vector<bool>{true});
  stored.clear();
  auto other = Show();
  ASSERT_TRUE(other);
  other.reset();
  EXPECT_TRUE(stored.empty());
}

} // namespace
