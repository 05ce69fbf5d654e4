// The alarm displays' windows offscreen: the popup reports clicks on its
// links and buttons and its close, stays while held; the ticker docks at
// the stored edge with the stored height, shows an ampersand, reserves its
// edge by the strut's values and counts clicks; the alarm window lists the
// alarms that arrived, names the current one, lists none twice and shows
// the hit of a row chosen by a double click or Enter; the sound's tone is a
// well-formed WAV file.
#include "AlarmTestDoubles.h"

#include "Alarms/AlarmAppbar.h"
#include "Alarms/AlarmPopup.h"
#include "Controls/list/AlarmSettingsDlg.h"
#include "app/desktop/AlarmSound.h"
#include "Alarms/AlarmStrings.h"
#include "Alarms/AlarmWnd.h"
#include "Dialogs/YieldDlg.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ListDialog.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLControl.h"
#include "support/TrefferStub.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace alarms;

TEST(AlarmPopup, ReportsItsLinksButtonsAndCloseAndStaysWhileHeld) {
  CAlarmPopup popup;
  std::vector<int> clicked;
  int closed = 0;
  popup.onItemClicked = [&](int id) { clicked.push_back(id); };
  popup.onClosed = [&] { ++closed; };
  popup.SetContent({kAlarm, u"Titel"_qs, u"Vorschau"_qs, {}});
  zuitest::saveArtefact(popup.grab().toImage(), u"alarm-popup-offscreen"_qs);
  // The close of a popup that is not on screen must leave the counter at 0, because the count of 1
  // at the end has to come from the fade alone.
  popup.ClosePopup();
  EXPECT_EQ(closed, 0) << "a popup never shown reports no close";
  popup.ShowPopup();
  ASSERT_TRUE(popup.IsShown());
  EXPECT_EQ(popup.size(), QSize(350, 150));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(popup.geometry())) << "at the bottom right of the screen";
  EXPECT_GT(popup.geometry().center().x(), screen.center().x());
  zuitest::click(&popup, QPoint(100, 50)); // the title
  zuitest::click(&popup, QPoint(100, 100)); // the preview
  zuitest::click(&popup, QPoint(318, 23)); // the menu button
  zuitest::click(&popup, QPoint(337, 23)); // the close button
  zuitest::click(&popup, QPoint(10, 140)); // nothing
  // Five clicks give four entries: title and preview both report kPopupOpenId, and the point at
  // (10, 140) lies on no link or button. The close button only reports its id; the popup is still
  // up and counting afterwards.
  EXPECT_EQ(clicked, (std::vector<int>{kPopupOpenId, kPopupOpenId, kPopupMenuId, kPopupCloseId}));
  EXPECT_TRUE(popup.IsCounting());
  popup.Hold(true);
  EXPECT_FALSE(popup.IsCounting()) << "held, it stays";
  // The short time is set while the popup is held, so it takes effect on release and the fade
  // comes within the time pumpUntil waits.
  popup.SetDisplayTime(50);
  popup.Hold(false);
  EXPECT_TRUE(popup.IsCounting());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return closed > 0; })) << "then fades away";
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(closed, 1);
}

TEST(AlarmAppbar, DocksAtTheStoredEdgeWithTheStoredHeightAndReservesIt) {
  CAlarmAppbar bar;
  const int line = bar.LineHeight();
  // Options 29 and 30 hold the bar's edge and height. They are written before Show, which takes
  // its geometry from them.
  FrameServices().PutDWORD(29, kEdgeTop);
  // The height is the text lines plus 14 pixels: with a line of 16 pixels, two lines give 2 * 16 +
  // 14 = 46.
  FrameServices().PutDWORD(30, static_cast<DWORD>(2 * line + 14));
  bar.Show();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(bar.geometry(), QRect(screen.left(), screen.top(), screen.width(), 2 * line + 14));
  bar.SetText(u"Müller & Söhne"_qs, false);
  EXPECT_EQ(bar.Text(), u"Müller & Söhne"_qs);
  bar.SetSide(kEdgeBottom);
  // QRect::bottom() is top + height - 1 on both sides, so equality means the bar's last pixel row
  // is the screen's last one.
  EXPECT_EQ(bar.geometry().bottom(), screen.bottom());
  bar.Hide();
  EXPECT_EQ(FrameServices().GetDWORD(29), static_cast<DWORD>(kEdgeBottom)) << "the edge is kept";
  EXPECT_EQ(FrameServices().GetDWORD(30), static_cast<DWORD>(2 * line + 14));
  // A stored 0 counts as no height at all. The bar is already hidden here, and the second Show
  // reads the option afresh and falls back to one line.
  FrameServices().PutDWORD(30, 0);
  bar.Show();
  EXPECT_EQ(bar.height(), line + 14) << "without a stored height: one line";

  // A strut is measured from the root window's edge, not from the bar's own height: 1080 - 1000 =
  // 80, although the bar is 30 high. The values run left, right, top, bottom, then a start and an
  // end for each edge in that order; the bottom's end is inclusive, 0 + 1920 - 1 = 1919.
  const auto bottom = StrutPartial(kEdgeBottom, QRect(0, 1000, 1920, 30), 1080); // 80 above the root's bottom
  EXPECT_EQ(bottom, (std::array<std::uint32_t, 12>{0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0, 1919}));
  // At the top the reserved depth is the bar's lower end, 0 + 30, and the root's height of 1024
  // does not enter. The span 0 to 1279 stands in the top edge's pair, the ninth and tenth values.
  const auto top = StrutPartial(kEdgeTop, QRect(0, 0, 1280, 30), 1024);
  EXPECT_EQ(top, (std::array<std::uint32_t, 12>{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}));
}

TEST(AlarmAppbar, OneClickShowsTwoActivateAndItsMenuActsAsEither) {
  CAlarmAppbar bar;
  std::vector<int> clicks;
  bar.onClicks = [&](int n) { clicks.push_back(n); };
  bar.Show();
  // Taken after Show, since the bar has its docked size only then.
  const QPoint middle(bar.width() / 2, bar.height() / 2);
  zuitest::click(&bar, middle);
  // The single click must be reported before the next two are sent; otherwise all three could be
  // counted as one series and the result would not be 1, then 2.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !clicks.empty(); }));
  zuitest::click(&bar, middle);
  zuitest::click(&bar, middle);
  // Two quick clicks make one report with the value 2, not two reports, so the list grows from one
  // entry to two.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return clicks.size() == 2; }));
  EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
}

TEST(AlarmWnd, ListsTheArrivedAlarmsNamesTheCurrentOneAndListsNoneTwice) {
  std::vector<AlarmHit> hits{alarmtest::MakeHit(0), alarmtest::MakeHit(1), alarmtest::MakeHit(2),
                             alarmtest::MakeHit(3)};
  CAlarmWnd window;
  std::vector<int> shown;
  // The count is read through a reference to hits, so the later resize changes what the window
  // sees without telling it.
  window.trefferCount = [&] { return static_cast<int>(hits.size()); };
  window.treffer = [](int) { return CComPtr<IZavTreffer>(); };
  window.showTreffer = [&](int index) { shown.push_back(index); };
  // Row n of the window stands for the hit at first index + n. Starting at 1, the three alarms
  // below are hits 1, 2 and 3.
  window.SetFirstTrefferIndex(1);
  window.AddAlarm(u"Wetter"_qs);
  window.AddAlarm(u"Sport"_qs);
  window.AddAlarm(u"Börse"_qs);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.RowCount(), 3);
  EXPECT_EQ(window.List().GetTrefferCount(), 3);
  EXPECT_EQ(window.Caption(), zui::loadString(alarmstrings::kWndAlarmFor).replace(u"%s"_qs, u"Börse"_qs));
  zuitest::saveArtefact(window.grab().toImage(), u"alarm-window-offscreen"_qs);
  window.CloseWindow();
  EXPECT_FALSE(window.isVisible());
  // Closing moves the first index past every row listed, shown or not: 1 + 3 = 4.
  EXPECT_EQ(window.FirstTrefferIndex(), 4) << "row 0 is now the hit after the closed batch";
  EXPECT_EQ(window.RowCount(), 0);
  // The search now holds fewer hits than the first index of 4. The next alarm still becomes row 0
  // and reports index 4 + 0; afterwards the first index would be 4 + 1 = 5 but is capped at the
  // count of 2.
  hits.resize(2);
  window.AddAlarm(u"Politik"_qs);
  window.ShowSelected();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], 4);
  EXPECT_EQ(window.FirstTrefferIndex(), 2) << "never beyond a search that lost hits";
}

// A program that installed no list maker: the window lists, names and shows
// its alarms without a list, and the list's messages go unanswered.
TEST(AlarmWnd, WithoutAListMakerTheWindowStillNamesAndShowsItsAlarms) {
  // The member initialiser keeps the installed maker before the constructor body replaces it with
  // null. The destructor puts it back on every way out of the test, so later tests find their list
  // maker again.
  struct Uninstalled {
    IListDialogs* installed = ListDialogs();
    Uninstalled() { SetListDialogs(nullptr); }
    ~Uninstalled() { SetListDialogs(installed); }
  } uninstalled;
  // Declared after the guard and so destroyed before it: the maker returns only when this window
  // is gone.
  CAlarmWnd window;
  std::vector<int> shown;
  window.trefferCount = [] { return 3; };
  window.showTreffer = [&](int index) { shown.push_back(index); };
  window.AddAlarm(u"Wetter"_qs);
  window.AddAlarm(u"Sport"_qs);
  EXPECT_EQ(window.RowCount(), 2);
  // Without a list the caption keeps the first alarm's name, while ShowSelected below still takes
  // the newest row, 0 + 1 = 1.
  EXPECT_EQ(window.Caption(), zui::loadString(alarmstrings::kWndAlarmFor).replace(u"%s"_qs, u"Wetter"_qs));
  EXPECT_FALSE(window.ApplyListOptions());
  // A result of 0 means not handled; with a list and its window id the same message returns 1.
  EXPECT_EQ(zui::sendAppMessage(&window, WM_TL_NEEDDATA, 0, 0), 0);
  window.ShowSelected();
  EXPECT_EQ(shown, (std::vector<int>{1})) << "the newest row, as when the list has no current row";
}

// The middle of a row of the window's list, in its viewport.
QPoint RowPoint(CTLControl& list, int index) {
  zui::Rect rect;
  // The search goes down the viewport pixel by pixel at x = 100 until the list reports the wanted
  // row, so no row height or header size is assumed. The list fills rect with the row's bounds: a
  // top of 40 and a height of 20 give y = 50.
  for (int y = 0; y < list.viewport()->height(); ++y)
    if (list.RowFromPoint({100, y}, &rect) == index) return {100, rect.top + rect.Height() / 2};
  // ADD_FAILURE does not stop the test. The null point returned makes QTest click the middle of
  // the widget, so later expectations may fail as well; this message is the one to read first.
  ADD_FAILURE() << "row " << index << " is not in view";
  return {};
}

TEST(AlarmWnd, ADoubleClickOrEnterOnARowShowsItsHitAndAClickOnlySelectsIt) {
  std::vector<int> shown;
  CAlarmWnd window;
  window.trefferCount = [] { return 10; };
  window.treffer = [](int) { return CComPtr<IZavTreffer>(); };
  window.showTreffer = [&](int index) { shown.push_back(index); };
  window.AddAlarm(u"Wetter"_qs);
  window.AddAlarm(u"Sport"_qs);
  window.AddAlarm(u"Börse"_qs);
  zuitest::pump();
  CTLControl* list = window.List().ActiveList();
  ASSERT_TRUE(list);
  // Row 1 is deliberately not the newest row, which is the one selected after alarms arrive; the
  // focus index of 1 below can therefore only come from this click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(*list, 1));
  zuitest::pump();
  EXPECT_TRUE(shown.empty()) << "a click selects the row and stays here";
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(list->GetFocusTrefferIndex(), 1);

  // The window shows the hit and empties its list from within the list's own double click.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(*list, 1));
  zuitest::pump();
  EXPECT_EQ(shown, std::vector<int>{1});
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.RowCount(), 0);
  // All three rows are used up though only one hit was shown, so the next alarm starts at hit 3.
  EXPECT_EQ(window.FirstTrefferIndex(), 3);

  window.AddAlarm(u"Politik"_qs);
  zuitest::pump();
  list->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(list, Qt::Key_Return);
  zuitest::pump();
  EXPECT_EQ(shown, (std::vector<int>{1, 3})) << "Enter shows the newest row, the one selected";
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.RowCount(), 0);
}

// A hit of the window's list: its title only.
class CTitledHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  // By the COM rule for out parameters the caller owns the string and frees it, so each call
  // allocates a new one.
  HRESULT get_m_Titel(BSTR* out) override {
    *out = ::SysAllocString(u"Vulkanausbruch");
    return S_OK;
  }
};

TEST(AlarmWnd, ARowFilledWithItsHitBecomesTheSelectedAndCurrentRow) {
  std::vector<int> shown;
  CAlarmWnd window;
  window.trefferCount = [] { return 10; };
  window.treffer = [](int index) {
    // Row n is hit n here because the first index is 0, so this leaves the last of the three rows
    // without a hit.
    if (index == 2) return CComPtr<IZavTreffer>(); // a hit the search cannot give
    CComObject<CTitledHit>* hit = nullptr;
    // As in ATL, a new instance starts without a reference. The CComPtr returned takes the first
    // one, and its last release deletes the object.
    CComObject<CTitledHit>::CreateInstance(&hit);
    return CComPtr<IZavTreffer>(hit);
  };
  window.showTreffer = [&](int index) { shown.push_back(index); };
  window.AddAlarm(u"Wetter"_qs);
  window.AddAlarm(u"Sport"_qs);
  window.AddAlarm(u"Börse"_qs);
  zuitest::pump();
  CTLControl* list = window.List().ActiveList();
  ASSERT_TRUE(list);
  // The list's messages carry its window id in wParam, and the window uses it to tell its own list
  // from other senders.
  const auto listId = static_cast<WPARAM>(zui::windowId(&window.List()));
  // Here lParam is the row to fill. The newest row, 2, was current until now; filling row 0 with a
  // hit moves the selection, the current index and the caption to it.
  EXPECT_EQ(zui::sendAppMessage(&window, WM_TL_NEEDDATA, listId, 0), 1);
  EXPECT_EQ(window.List().GetCurTrefferIndex(), 0);
  EXPECT_TRUE(list->IsSelected(list->GetFocusTrefferIndex()));
  EXPECT_EQ(window.Caption(), zui::loadString(alarmstrings::kWndAlarmFor).replace(u"%s"_qs, u"Wetter"_qs));
  // A row left without its hit keeps the current one.
  EXPECT_EQ(zui::sendAppMessage(&window, WM_TL_NEEDDATA, listId, 2), 1);
  EXPECT_EQ(window.List().GetCurTrefferIndex(), 0);
  window.ShowSelected();
  EXPECT_EQ(shown, std::vector<int>{0});
}

// The list's activation goes to the current hit as "Anzeigen" does; the
// same message of another window changes nothing.
TEST(AlarmWnd, TheListsActivationShowsTheCurrentHit) {
  std::vector<int> shown;
  CAlarmWnd window;
  window.trefferCount = [] { return 10; };
  window.treffer = [](int) { return CComPtr<IZavTreffer>(); };
  window.showTreffer = [&](int index) { shown.push_back(index); };
  window.SetFirstTrefferIndex(4);
  window.AddAlarm(u"Wetter"_qs);
  window.AddAlarm(u"Sport"_qs);
  zuitest::pump();
  // A wParam of 0 is not the list's id, so the message is left unanswered and neither the rows nor
  // the window change.
  EXPECT_EQ(zui::sendAppMessage(&window, WM_TL_ACTIVATED, 0, 1), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(window.isVisible());
  const auto listId = static_cast<WPARAM>(zui::windowId(&window.List()));
  EXPECT_EQ(zui::sendAppMessage(&window, WM_TL_ACTIVATED, listId, 1), 1);
  // First index 4 plus row 1 gives hit 5; after that both rows count as used, and the first index
  // becomes 4 + 2 = 6.
  EXPECT_EQ(shown, std::vector<int>{5}) << "the newest row, the one selected";
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_EQ(window.FirstTrefferIndex(), 6);
}

TEST(AlarmWnd, ShowsNothingUnderAServerCallsWaitDialogAndF1InTheListOpensItsHelp) {
  struct HelpApp : CDefaultAppServices {
    std::vector<int> contexts;
    void ShowHelpContext(int context) override { contexts.push_back(context); }
  } app;
  SetAppServices(&app);
  std::vector<int> shown;
  {
    // The inner block ends the window's life before the application services are taken away, so
    // the window never outlives the services it calls.
    CAlarmWnd window;
    window.trefferCount = [] { return 2; };
    window.treffer = [](int) { return CComPtr<IZavTreffer>(); };
    window.showTreffer = [&](int index) { shown.push_back(index); };
    window.AddAlarm(u"Wetter"_qs);
    window.AddAlarm(u"Sport"_qs);
    {
      // This block's end destroys the wait dialog; only then can the same ShowSelected call
      // further down show a hit.
      CYieldDlg wait(false, {});
      wait.show();
      // The dialog becomes the current one only while events run, so the refusal can be tested
      // only after this wait.
      ASSERT_TRUE(zuitest::pumpUntil([&] { return CYieldDlg::Current() == &wait; }));
      window.ShowSelected();
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.RowCount(), 2) << "the rows stay for when the call is done";
    }
    window.List().setFocus(Qt::OtherFocusReason);
    window.activateWindow();
    zuitest::pump();
    // A key sent by QTest goes to exactly the widget given, so the child that has the focus is
    // preferred, as with a real key press; the list itself is the fallback.
    QTest::keyClick(window.List().focusWidget() ? window.List().focusWidget() : &window.List(), Qt::Key_F1);
    EXPECT_EQ(app.contexts, std::vector<int>{135180});
    window.ShowSelected();
    EXPECT_EQ(shown, std::vector<int>{1});
  }
  SetAppServices(nullptr);
}

TEST(AlarmWnd, TheListTakesTheAlarmListTypesOptionsAndTakesThemAgainWhenTheyChange) {
  struct AlarmListSettings : CDefaultHitListSettings {
    // Type 4 alone answers 2, so the 2 read below proves that the window asked for type 4 and not
    // for another list.
    DWORD GetMessageListType(int type) override { return type == 4 ? 2 : 1; }
  } settings;
  settings.SetOption(kOptionJumpToNewMessage, 1);
  settings.SetOption(kOptionReadTicks, 0);
  settings.SetOption(kOptionMarkNewMessages, 1);
  settings.SetOption(kOptionNewMessageOnTop, 1);
  // Installed before the window is made, since the list has these options right after
  // construction.
  SetHitListSettings(&settings);
  {
    CAlarmWnd window;
    CZavTrefferListeDlg& list = window.List();
    EXPECT_EQ(list.GetMessageListType(), 2) << "the alarm tab's kind of list";
    EXPECT_TRUE(list.GetJumpToNewest());
    EXPECT_FALSE(list.GetShowReadTicks());
    EXPECT_TRUE(list.GetHighlightNewHits());
    EXPECT_TRUE(list.GetNewestFirst());
    settings.SetOption(kOptionJumpToNewMessage, 0);
    settings.SetOption(kOptionReadTicks, 1);
    settings.SetOption(kOptionNewMessageOnTop, 0);
    // True means there was a list to apply the options to; a window without a list returns false.
    EXPECT_TRUE(window.ApplyListOptions());
    EXPECT_FALSE(list.GetJumpToNewest());
    EXPECT_TRUE(list.GetShowReadTicks());
    EXPECT_FALSE(list.GetNewestFirst());
  }
  // The columns the user arranged come back with the next window.
  const QString arranged = u"Meldung;90;Alarmname;80;Titel;4048"_qs;
  settings.PutListLayout(4, 6, arranged);
  {
    CAlarmWnd window;
    EXPECT_EQ(window.List().GetColumnLayout(), arranged);
    // The stored layout is emptied first, so finding it again below proves that the message wrote
    // it, not that the old value was still there.
    settings.PutListLayout(4, 6, QString());
    zui::sendAppMessage(&window, WM_TL_COLUMNSCHANGED, static_cast<WPARAM>(zui::windowId(&window.List())), 0);
    EXPECT_EQ(settings.GetListLayout(4, 6), arranged) << "a change of the columns is stored";
  }
  // The settings object is local to the test, so it is uninstalled before it goes out of scope and
  // after both windows are gone.
  SetHitListSettings(nullptr);
}

TEST(AlarmSettingsDlg, ChannelsFollowTheRightsAndEveryKeystrokeTellsTheListTheValuesRead) {
  CAlarmSettingsDlg noEmail(nullptr, 7, {false, true});
  // The channel is switched on although the right to it is missing, to show that the right decides
  // whether the controls are enabled.
  noEmail.SetEmail(true, false);
  noEmail.SetEmailAddress(u"a@b.de"_qs);
  noEmail.Create();
  noEmail.show();
  EXPECT_FALSE(noEmail.Control(1095)->isEnabled()) << "without the right, whatever the template holds";
  EXPECT_FALSE(noEmail.Control(1097)->isEnabled());
  EXPECT_TRUE(noEmail.Control(1096)->isEnabled());
  noEmail.EnableChannels(false);
  EXPECT_FALSE(noEmail.Control(1096)->isEnabled()) << "a template with other sources than agencies";
  noEmail.EnableChannels(true);
  EXPECT_TRUE(noEmail.Control(1096)->isEnabled());

  std::vector<QString> heard;
  // Set only now, so that the setters and the switching above are not among the values heard.
  noEmail.onChanged = [&](CAlarmSettingsDlg& panel) { heard.push_back(panel.GetSmsNumber()); };
  zuitest::typeText(noEmail.Control(1098), u"0171"_qs);
  // The handler runs after the field has taken the character: four keys give four calls, each
  // reading the text including the latest key.
  EXPECT_EQ(heard, (std::vector<QString>{u"0"_qs, u"01"_qs, u"017"_qs, u"0171"_qs}));
  noEmail.resize(400, 106);
  // QRect::right() is left + width - 1, so 1 is added to get the true edge: 400 - 2 = 398.
  EXPECT_EQ(noEmail.Control(1098)->geometry().right() + 1, 398) << "2 pixels inside the right edge";
  EXPECT_EQ(noEmail.Value(), 7);

  // Both rights are given, so only SetShowChannels can be what hides the controls. The panel
  // itself is shown, because isVisible() would be false for every child of a hidden parent.
  CAlarmSettingsDlg hidden(nullptr, 0, {true, true});
  hidden.SetShowChannels(false);
  hidden.Create();
  hidden.show();
  for (int id : {1090, 1095, 1096, 1097, 1098, 1099}) EXPECT_FALSE(hidden.Control(id)->isVisible()) << id;
}

TEST(AlarmSound, ATonesWaveFileIsWellFormed) {
  const QByteArray wave = ToneWave(880, 100, 8000);
  // 100 ms at 8000 samples a second are 800 samples of 2 bytes each, after a header of 44 bytes:
  // 1644 in all.
  ASSERT_EQ(wave.size(), 44 + 800 * 2);
  EXPECT_TRUE(wave.startsWith("RIFF"));
  // Bytes 4 to 7 hold the RIFF chunk's size and are passed over. The format chunk begins at 12 and
  // takes 8 bytes of header and 16 of content, which puts the data tag at 36 and the first sample
  // at 44.
  EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt "));
  EXPECT_EQ(wave.mid(36, 4), QByteArray("data"));
  EXPECT_NE(ToneFrequency(kSoundSimpleBeep), ToneFrequency(0x30));
}

} // namespace
