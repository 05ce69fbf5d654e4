// The time band as a user handles it: dragging, clicking, keys, menus,
// links, typing and the calendar, with the clock fixed.
#include "Controls/common/ControlMessages.h"
#include "Controls/html/HTMLStatic.h"
#include "FixedClock.h"
#include "FrameSupport/ZavTipWindow.h"
#include "SearchControls/DateTimeEdit.h"
#include "SearchControls/DragButton.h"
#include "SearchControls/PopupTracking.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/ZavDateTimeCtrl.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>

namespace {

using namespace searchcontrolstest;
using zuitest::pump;

// Each test gets a fresh band inside a recording parent window, with the period set from LE7TA to
// JETZT. Tests act on the widgets and then read the band's times or count what the parent
// recorded.
class ZeitbandCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.resize(900, 80);
    band = new CZavZeitbandCtrlDlg(&owner, source);
    band->setGeometry(0, 0, 900, band->sizeHint().height());
    // The flag is true for a from time and false for a to time. The order matters too: the menu
    // test picks the second from entry and expects LE30T.
    std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
    for (const char16_t* k : {u"BEGIN", u"LE30T", u"LE7TA", u"GESTV", u"HEUTE"}) presets.emplace_back(At(source, k), true);
    for (const char16_t* k : {u"GESTB", u"JETZT", u"ZULET"}) presets.emplace_back(At(source, k), false);
    band->ClearTimePresets();
    band->SetTimePresets(presets);
    // A bare year means its first day, so the scale starts at 2020-01-01 and LE7TA lies after the
    // begin.
    band->SetBeginn(QStringLiteral("2020"));
    band->SetZeit(At(source, u"LE7TA"), At(source, u"JETZT"));
    owner.show();
    // Qt gives keyboard focus only inside the active window, so the key and focus tests depend on
    // this.
    QApplication::setActiveWindow(&owner);
    pump();
  }
  // The tracker is set outside the fixture and outlives a test. The menu test's lambda holds
  // references to its own locals, so it must be replaced before another test opens a menu.
  void TearDown() override { SetSearchPopupTracker({}); }
  // Counts from the creation of the window, so a test that wants one action's effect compares the
  // values before and after it.
  std::size_t Changes() const {
    return std::count_if(owner.records.begin(), owner.records.end(),
                         [](const auto& r) { return r.message == WM_ZEITBAND_CHANGED; });
  }
  // A pointer held on the handle and moved to a point of the band: each
  // event in the handle's coordinates where it stands then, as a real one.
  void DragHandle(CXTDragButton* handle, QPoint to, int steps = 8) {
    const QPoint start = handle->geometry().center();
    zuitest::mousePress(handle, handle->mapFrom(band, start));
    // The handle moves under the pointer, so its local coordinates are worked out anew at each
    // step. Multiplying before dividing makes the last step land exactly on the target: with 8
    // steps over 200 pixels the offsets are 25, 50 and so on to 200.
    for (int i = 1; i <= steps; ++i) zuitest::mouseMove(handle, handle->mapFrom(band, start + (to - start) * i / steps));
    zuitest::mouseRelease(handle, handle->mapFrom(band, to));
    pump();
  }
  // The focus on a widget, asked again until the platform has settled.
  void FocusOn(QWidget* w, Qt::FocusReason reason) {
    ASSERT_TRUE(zuitest::pumpUntil([&] {
      QApplication::setActiveWindow(&owner);
      if (!w->hasFocus()) w->setFocus(reason);
      pump(10);
      return w->hasFocus();
    }));
  }
  // Typing as a user does: the event loop runs between the keys.
  static void TypeSlowly(QWidget* w, const QString& text) {
    for (QChar c : text) {
      zuitest::typeText(w, QString(c));
      pump();
    }
  }

  // The declaration order is needed: the source is built from the clock. Destruction runs
  // backwards, so the window goes before the source and the clock.
  std::shared_ptr<Clock> clock = std::make_shared<Clock>();
  SuchzeitSource source = FixedSource(clock);
  zuitest::RecordingWindow owner;
  CZavZeitbandCtrlDlg* band = nullptr;
};

TEST_F(ZeitbandCtrlTest, TheHandlesStandOnTheirTimesAndTheEditsShowThem) {
  EXPECT_EQ(band->FromDateEdit()->text().toStdString(), "26.07.2024");
  EXPECT_EQ(band->ToDateEdit()->text().toStdString(), "02.08.2024");
  EXPECT_EQ(band->ToTimeEdit()->text().toStdString(), "10:00");
  const QRect track = band->Layout().track;
  // The sum is one pixel beyond QRect::right(), which is left + width - 1. A to handle begins at
  // its point, so its x is compared and not its centre.
  EXPECT_EQ(band->ToHandle()->x(), track.left() + track.width()) << "now: the right end";
  EXPECT_LT(band->FromHandle()->x(), band->ToHandle()->x());
  // Every named time has its link label; the ends' own labels are drawn by the band.
  EXPECT_EQ(band->Links().size(), band->Model().m_tpCurrent.size());
  EXPECT_EQ(band->LabelText(band->Model().m_VonZeit), QString::fromStdU16String(SuchzeitName(At(source, u"LE7TA")).toStdU16String()));
}

TEST_F(ZeitbandCtrlTest, DraggingAHandleMovesItsTimeAndTellsTheOwner) {
  const QRect track = band->Layout().track;
  // Drag the from handle to a tenth of the track: years back.
  DragHandle(band->FromHandle(), QPoint(track.left() + track.width() / 10, track.center().y()));
  EXPECT_GT(Changes(), 0u);
  EXPECT_TRUE(SuchzeitIsAbsolute(band->GetVonzeit())) << Describe(band->GetVonzeit());
  const SuchzeitFields f = ReadSuchzeitFields(band->GetVonzeit());
  EXPECT_LT(f.year, 2024);
  EXPECT_EQ(f.hour, 0) << "a from time on another day starts at 00:00";
  // -1 means that no handle is being dragged; a value left over from the drag would show here.
  EXPECT_EQ(band->Model().m_nDragSlider, -1);
  EXPECT_FALSE(band->Tip()->isVisible()) << "the tip goes with the button";

  // The to handle past the right end lands on "last, with updates".
  CXTDragButton* to = band->ToHandle();
  DragHandle(to, QPoint(track.left() + track.width() + 30, track.center().y()), 4);
  EXPECT_EQ(SuchzeitKuerzel(band->GetBiszeit()), "ZULET");
  // The extra end begins where the track stops, and the to handle's left edge stands at the middle
  // of it.
  EXPECT_EQ(to->x(), track.left() + track.width() + kZuletWidth / 2);
}

TEST_F(ZeitbandCtrlTest, AClickOnTheTrackMovesTheNearerHandleCentredOnIt) {
  const QRect track = band->Layout().track;
  // A quarter along the track is nearer to the from handle wherever that stands, because the to
  // handle is at the far right end.
  const int x = track.left() + track.width() / 4;
  zuitest::click(band, QPoint(x, track.center().y()));
  pump();
  const QRect from = band->FromHandle()->geometry();
  // A from handle ends at its point, so centring it on the click puts its time about half a handle
  // width to the right of x.
  EXPECT_LE(std::abs(from.center().x() - x), 4) << "the from handle centred on the click";
  // The left cap: the begin.
  zuitest::click(band, QPoint(track.left() - 9, track.center().y()));
  pump();
  EXPECT_EQ(SuchzeitKuerzel(band->GetVonzeit()), "BEGIN");
  const std::size_t before = Changes();
  EXPECT_GT(before, 0u);
}

TEST_F(ZeitbandCtrlTest, ArrowKeysStepANamedTimeAndEnterStartsTheSearch) {
  band->FromHandle()->setFocus();
  pump();
  zuitest::pressKey(band->FromHandle(), Qt::Key_Right);
  EXPECT_EQ(SuchzeitKuerzel(band->GetVonzeit()), "GESTV");
  // The first Left undoes the step from LE7TA to GESTV, the second goes on to LE30T. The to times
  // on the scale are no stops for the from handle.
  zuitest::pressKey(band->FromHandle(), Qt::Key_Left);
  zuitest::pressKey(band->FromHandle(), Qt::Key_Left);
  EXPECT_EQ(SuchzeitKuerzel(band->GetVonzeit()), "LE30T");
  zuitest::pressKey(band->ToHandle(), Qt::Key_Right);
  EXPECT_EQ(SuchzeitKuerzel(band->GetBiszeit()), "ZULET") << "right of now lies the extra end";
  zui::CommandRouter router(&owner);
  zuitest::RecordingCommandTarget target({CZavZeitbandCtrlDlg::kStartSearchCommand});
  router.setChain([&] { return std::vector<zui::CommandTarget*>{&target}; });
  zuitest::pressKey(band->ToHandle(), Qt::Key_Return);
  EXPECT_EQ(target.executed, std::vector<UINT>{CZavZeitbandCtrlDlg::kStartSearchCommand});
}

TEST_F(ZeitbandCtrlTest, AHandlesMenuOffersItsNamedTimesAtTheChosenOne) {
  QStringList shown;
  int active = -1;
  SetSearchPopupTracker([&](QMenu& menu, QPoint) -> UINT {
    // A star marks the checked entry and a minus a disabled one, in that order, so a text that
    // ends in a star belongs to an entry that is both checked and enabled.
    for (QAction* a : menu.actions()) shown << a->text() + (a->isChecked() ? "*" : "") + (a->isEnabled() ? "" : "-");
    active = static_cast<int>(menu.actions().indexOf(menu.activeAction()));
    // Stands in for the user's choice: the command id stored in the second entry, or 0 if there
    // are fewer than two.
    return menu.actions().size() > 1 ? menu.actions().at(1)->data().toUInt() : 0;
  });
  // The entries are GESTB, JETZT and ZULET. The second is already the to time, so it is the one
  // checked and active.
  band->ToHandle()->OpenMenu();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[1].endsWith(QLatin1Char('*'))) << shown.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(active, 1);
  shown.clear();
  band->FromHandle()->OpenMenu();
  EXPECT_EQ(shown.size(), 5);
  // The menu chose its second entry: the last 30 days.
  EXPECT_EQ(SuchzeitKuerzel(band->GetVonzeit()), "LE30T");
  // A handle whose side has no named times opens nothing.
  band->ClearTimePresets();
  // With no presets the scale keeps just the begin, which is a from time, so the to side has
  // nothing to offer.
  band->SetTimePresets({});
  shown.clear();
  band->ToHandle()->OpenMenu();
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ZeitbandCtrlTest, ALabelLinkSetsItsTime) {
  // Link 4711 + 3: yesterday 00:00, a from time.
  zui::sendAppMessage(band, WM_HTMLLINK, CZavZeitbandCtrlDlg::kFirstLinkId + 3, 0);
  EXPECT_EQ(SuchzeitKuerzel(band->GetVonzeit()), "GESTV");
  const std::size_t before = Changes();
  EXPECT_EQ(zui::sendAppMessage(band, WM_HTMLLINK, 99, 0), 1) << "another window's link is ignored but answered";
  EXPECT_EQ(Changes(), before);
}

TEST_F(ZeitbandCtrlTest, TypedValuesAreTakenWhenTheEditIsLeftAndMarkedWhenInconsistent) {
  CDateEdit* date = band->FromDateEdit();
  FocusOn(band->FromHandle(), Qt::OtherFocusReason);
  FocusOn(date, Qt::TabFocusReason);
  TypeSlowly(date, QStringLiteral("01082024"));
  // Moving the focus away is what hands the typed date to the band; until then the from time is
  // not checked here.
  FocusOn(band->ToTimeEdit(), Qt::MouseFocusReason);
  EXPECT_EQ(ReadSuchzeitFields(band->GetVonzeit()).day, 1);
  EXPECT_EQ(band->Model().m_nInvalid, 0);
  // 24:00 as the to time: red, refused by the consistency check, and kept as typed.
  CTimeEdit* time = band->ToTimeEdit();
  // Selects the hours of "10:00", so the typing starts there and replaces them.
  time->SetSel(0, 2);
  TypeSlowly(time, QStringLiteral("2400"));
  FocusOn(band->FromHandle(), Qt::OtherFocusReason);
  // Bit 1 stands for the from time and bit 2 for the to time; the mask leaves the from side out of
  // this check.
  EXPECT_EQ(band->Model().m_nInvalid & 2, 2);
  EXPECT_EQ(time->palette().color(QPalette::Text), QColor(255, 0, 0));
  // This call also moves the focus to the faulty side's date edit, so the focus check below must
  // come after it.
  EXPECT_FALSE(band->IsInConsistentState());
  EXPECT_EQ(time->text().toStdString(), "24:00");
  EXPECT_TRUE(band->ToDateEdit()->hasFocus()) << "the to date takes the focus";
}

TEST_F(ZeitbandCtrlTest, TheCalendarOpensByItsButtonAndTakesThePickedDay) {
  zuitest::click(band->FromCalendarButton(), band->FromCalendarButton()->rect().center());
  // The month calendar exists only while it is dropped down, so the pointer tells open from
  // closed. Fetch it again after each opening.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() != nullptr; }));
  EXPECT_FALSE(band->FromPicker()->isVisible()) << "the picker itself stays out of sight";
  QCalendarWidget* calendar = band->FromPicker()->GetMonthCalendar();
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 7, 26));
  calendar->setSelectedDate(QDate(2024, 7, 1));
  // False keeps the picked day, true discards it. The band's values are read only once the
  // calendar has gone.
  band->FromPicker()->CloseUp(false);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() == nullptr; }));
  EXPECT_EQ(ReadSuchzeitFields(band->GetVonzeit()).day, 1);
  EXPECT_EQ(band->FromDateEdit()->text().toStdString(), "01.07.2024");
  // Escape drops the pick.
  zuitest::click(band->FromCalendarButton(), band->FromCalendarButton()->rect().center());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() != nullptr; }));
  band->FromPicker()->GetMonthCalendar()->setSelectedDate(QDate(2024, 5, 5));
  band->FromPicker()->CloseUp(true);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() == nullptr; }));
  EXPECT_EQ(band->FromDateEdit()->text().toStdString(), "01.07.2024");
}

TEST_F(ZeitbandCtrlTest, WithoutTimesOfDayTheTimeEditsHide) {
  const int dateLeft = band->FromDateEdit()->x();
  band->SetShowTime(false);
  EXPECT_FALSE(band->FromTimeEdit()->isVisible());
  // The dates move right into the room the time edits gave up, and must return to the same x when
  // those come back.
  EXPECT_GT(band->FromDateEdit()->x(), dateLeft);
  band->SetShowTime(true);
  EXPECT_TRUE(band->ToTimeEdit()->isVisible());
  EXPECT_EQ(band->FromDateEdit()->x(), dateLeft);
}

} // namespace

namespace {

// A new interface language reaches the band's labels while it is open.
TEST_F(ZeitbandCtrlTest, TheLabelsTakeANewLanguage) {
  // Reads the labels afresh at each call, and only the band's direct children. No events are
  // pumped in between, so the labels must change within setLanguage itself.
  auto texts = [this] {
    QStringList shown;
    for (QLabel* label : band->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) shown << label->text();
    return shown.join(QLatin1Char('|'));
  };
  const zui::Language before = zui::language();
  zui::setLanguage(zui::Language::German);
  const QString german = texts();
  EXPECT_FALSE(german.contains(QStringLiteral("To"))) << german.toStdString();
  zui::setLanguage(zui::Language::English);
  const QString english = texts();
  // The language is shared by the whole program, so it is put back before the last checks for the
  // tests that follow.
  zui::setLanguage(before);
  EXPECT_NE(english, german);
  EXPECT_TRUE(english.contains(QStringLiteral("To"))) << english.toStdString();
}

} // namespace
