// A group button's popup offscreen: where it opens beside its button on a
// screen's edges, its size and member column, member clicks, drops and
// moves, the fade's steps, and the buttons' pictures and tips.
#include "CommandBars/DockingDropTarget.h"
#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"

#include "server/monitoring/StationService.h"
#include "support/ObjectWithoutTypeInfo.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace nevo_group_popup {
namespace {

using nevo_bar::PopupPlacement;

TEST(NevoPopupPlacement, OpensLeftOfItsButtonAndStaysOnTheScreen) {
  const std::vector<QRect> one = {QRect(0, 0, 1920, 1080)};
  const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const QSize popup(65, 163);
  struct Case {
    const char* what;
    QRect button;
    std::vector<QRect> screens;
    QRect expected;
  } cases[] = {
      // Right edge on the button's left edge, centred on its height.
      {"in the middle", QRect(500, 500, 45, 40), one, QRect(435, 439, 65, 163)},
      {"at the left edge: shifted onto the screen, over the button", QRect(10, 500, 45, 40), one, QRect(0, 439, 65, 163)},
      {"at the top", QRect(500, 20, 45, 40), one, QRect(435, 0, 65, 163)},
      {"at the bottom", QRect(500, 1050, 45, 30), one, QRect(435, 917, 65, 163)},
      {"on the second screen's left edge: that screen, not the first", QRect(1925, 500, 45, 40), two,
       QRect(1920, 439, 65, 163)},
      {"no screen at all: left as computed", QRect(10, 10, 45, 40), {}, QRect(-55, -51, 65, 163)},
  };
  // The position is computed first and then moved onto the screen. For the button at the bottom,
  // the centre 1065 less 81 gives a top of 984; 984 + 163 passes 1080, so the top becomes 1080 -
  // 163 = 917. The left edge is 500 - 65 = 435.
  for (const Case& c : cases) EXPECT_EQ(PopupPlacement(popup, c.button, c.screens), c.expected) << c.what;
  // The bridge reaches 2 pixels left of the button, 3 above and 2 below it, and ends at the
  // button's right edge: 98 + 47 = 145 = 100 + 45.
  EXPECT_EQ(nevo_bar::PopupBridge(QRect(100, 100, 45, 40)), QRect(98, 97, 47, 45));
  EXPECT_EQ(nevo_bar::NearestScreen(QRect(5000, 10, 10, 10), two), 1) << "off every screen: the nearest";
}

TEST(NevoPopupPlacement, TheFolderListOpensUnderItsButtonOnTheScreen) {
  const std::vector<QRect> one = {QRect(0, 0, 1920, 1080)};
  const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const QSize list(300, 400);
  struct Case {
    const char* what;
    QRect button;
    std::vector<QRect> screens;
    QRect expected;
  } cases[] = {
      {"in the middle: right-aligned under it", QRect(800, 300, 45, 40), one, QRect(545, 340, 300, 400)},
      {"a bar at the left edge: onto the screen", QRect(10, 140, 45, 40), one, QRect(0, 180, 300, 400)},
      {"near the bottom: above the button", QRect(800, 900, 45, 40), one, QRect(545, 500, 300, 400)},
      {"on the second screen's left edge: that screen's edge", QRect(1925, 100, 45, 40), two, QRect(1920, 140, 300, 400)},
      {"no screen at all: left as computed", QRect(10, 140, 45, 40), {}, QRect(-245, 180, 300, 400)},
  };
  // The list's right edge meets the button's: 800 + 45 - 300 = 545. Near the bottom it would end
  // at 940 + 400 = 1340, beyond 1080, so it is put above the button at 900 - 400 = 500 rather than
  // pushed up over it.
  for (const Case& c : cases) EXPECT_EQ(nevo_bar::FolderListPlacement(list, c.button, c.screens), c.expected) << c.what;
}

TEST(NevoPopupRules, FadeStepsAndRecentFolders) {
  EXPECT_EQ(nevo_bar::FadeInAlphas(), (std::vector<int>{0, 76, 153, 255}));
  std::vector<QString> recent;
  // The second "c" neither moves the id to the end nor adds it again. The list runs from the
  // oldest to the newest and holds five, so "f" pushes out "a".
  for (const char* id : {"a", "b", "c", "d", "e", "c"}) nevo_bar::RememberFolder(recent, QString::fromLatin1(id));
  EXPECT_EQ(recent, (std::vector<QString>{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs})) << "a known id stays put";
  nevo_bar::RememberFolder(recent, u"f"_qs);
  EXPECT_EQ(recent.front(), u"b"_qs) << "a sixth drops the oldest";
  EXPECT_EQ(recent.size(), 5u);
}

// Keeps the settings in two maps that tests can fill beforehand. Reading an unknown key gives an
// empty text or 0, as operator[] creates the entry.
class MemoryStore : public INevoButtonSettings {
 public:
  QString GetText(const QString& key) override { return texts[key]; }
  void PutText(const QString& key, const QString& text) override { texts[key] = text; }
  long GetOption(int id) override { return options[id]; }
  void PutOption(int id, long value) override { options[id] = value; }
  std::map<QString, QString> texts;
  std::map<int, long> options;
};

// The full name is the key in capitals, so a test can tell which of the two a button shows: "SOLO"
// is the name, "solo" the key. Only an address receiver gets a mail address.
NevoReceiver Receiver(int type, const QString& key) {
  NevoReceiver r;
  r.SetKind(type);
  r.m_strKey = key;
  r.m_strFullName = key.toUpper();
  if (type == nevo_bar::kTypeEMail) r.m_strEMail = key + u"@example.org"_qs;
  return r;
}

// The source of a drag: a window that takes the drop's request.
class DragSource : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != 0xA270) return 0;
    ++requests;
    // A request with a zero wParam is counted but adds no name. That is how the drop test tells a
    // drop on a member from a drop between members.
    if (message.wParam) names.push_back(reinterpret_cast<NevoSendRequest*>(message.wParam)->m_strName);
    return 1;
  }
  int requests = 0;
  std::vector<QString> names;
};

struct GroupFixture : ::testing::Test {
  // The tips are compared with German text, so the language is fixed before any bar is made.
  GroupFixture() { zui::setLanguage(zui::Language::German); }
  // A user, then a group of a user, a station and an address.
  void StoreGroup() {
    NevoButtonConfigList list({&station, &user, false}, true, false);
    list.Append({1, 0, {}, 0, Receiver(1, u"solo"_qs)});
    QList<NevoButtonConfigEntry> members = {{1, 0, {}, 0, Receiver(1, u"anna"_qs)},
                                            {0, 0, {}, 1, Receiver(0, u"nevo2"_qs)},
                                            {2, 0, {}, 2, Receiver(2, u"desk"_qs)}};
    NevoReceiver group;
    group.m_strAlias = u"Team"_qs;
    list.Append({nevo_buttons::kGroupType, 0, members, 1, group});
    // Writes the list into the two stores that Make() hands to the bar, so StoreGroup has to run
    // before Make().
    list.Save();
  }
  // Most host callbacks read the fixture's fields when they are called, so a test can change
  // selection, online, options or fontSize while the bar lives. The unique flag is copied here and
  // counts only for bars made afterwards. The callbacks hold this, so a bar must not outlive the
  // fixture.
  std::unique_ptr<CNevoDlgBar> Make() {
    NevoBarHost host;
    host.stores = {&station, &user, false};
    host.selection = [this] { return selection; };
    host.showStatus = [](const QString&) {};
    host.send = [this](const NevoReceiver& r, int, bool) { sent.push_back(r.m_strKey); };
    host.userOnline = [this](const QString& key, int) -> LONG { return online.count(key) ? 1 : 0; };
    host.option = [this](int id) -> LONG { return options.count(id) ? options[id] : 0; };
    host.fontSize = [this] { return fontSize; };
    host.uniqueButtons = unique;
    auto bar = std::make_unique<CNevoDlgBar>(nullptr, host);
    bar->resize(65, 700);
    bar->CreateButtons();
    bar->RefreshButtons(false);
    bar->show();
    return bar;
  }
  // Index 1 is the group as StoreGroup saves it; index 0 is the single user "solo".
  CNevoButtonDrop* Group(CNevoDlgBar& bar) { return bar.SendButtons()[1]; }
  // The click toggles: on a group whose popup is already open it would close it. The popup object
  // outlives its closing, so tests keep the returned pointer and reopen it with ShowPopup.
  CDlgNevoBtnContainer* Open(CNevoDlgBar& bar) {
    QTest::mouseClick(Group(bar), Qt::LeftButton);
    return Group(bar)->Popup();
  }
  static std::vector<QString> Keys(const CDlgNevoBtnContainer& popup) {
    std::vector<QString> keys;
    for (const CNevoButtonDropOnly* member : popup.Members()) keys.push_back(member->m_Receiver.m_strKey);
    return keys;
  }
  // Sends the events straight to the target without a system drag. The drop is sent even when the
  // enter was refused, which Qt would not do in a real drag, so the target's own drop handling is
  // tested too.
  void Drag(QWidget* target, QMimeData* data, bool drop) {
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    entered = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    if (!drop) return;
    QDropEvent event(centre, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  MemoryStore station, user;
  // One selected item in the list keeps the send buttons enabled; a test that wants them off sets
  // an empty selection.
  nevo_bar::Selection selection{nevo_bar::Selection::kList, 1};
  std::vector<QString> sent;
  std::set<QString> online;
  std::map<int, LONG> options;
  int fontSize = 12;
  bool unique = true;
  bool entered = false;
};

TEST_F(GroupFixture, AClickOpensTheMembersBesideTheGroupSizedByTheBar) {
  StoreGroup();
  // The sizes lie on both sides of the limit of 14. Font size 12 gives 65 by 3 x 50 + 13 = 163,
  // and 15 gives 80 by 3 x 52 + 13 = 169.
  for (const int size : {12, 15}) {
    fontSize = size;
    auto bar = Make();
    bar->ApplyButtonStates();
    CDlgNevoBtnContainer* popup = Open(*bar);
    ASSERT_TRUE(popup) << size;
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(sent.empty()) << "opening the group sends nothing";
    const int w = size > 14 ? 80 : 65, h = size > 14 ? 52 : 50;
    EXPECT_EQ(popup->size(), QSize(w, 3 * h + 13)) << size;
    ASSERT_EQ(popup->Members().size(), 3u);
    // The members stand in cells of height h, inset by 10. At size 12 the third begins at 10 + 100
    // = 110, is 40 high and ends at 150, which leaves the 13 pixels below it.
    EXPECT_EQ(popup->Members()[2]->geometry(), QRect(10, 10 + 2 * h, w - 20, h - 10));
    EXPECT_EQ(popup->Members()[2]->geometry().bottom() + 1, 3 * h) << "the last ends at 3 x H";
    const QRect button(Group(*bar)->mapToGlobal(QPoint(0, 0)), Group(*bar)->size());
    // At the left edge of the screen the popup is shifted over its button, and then the two edges
    // do not meet; only an unshifted popup is compared.
    if (popup->geometry().left() > 0) {
      EXPECT_EQ(popup->geometry().right() + 1, button.left()) << "its right edge meets the button";
    }
    EXPECT_TRUE(popup->RefreshRunning());
    QTest::mouseClick(Group(*bar), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible()) << "a second click closes it";
    // Where it covers its button, a press elsewhere or Escape closes it.
    Group(*bar)->ShowPopup();
    ASSERT_TRUE(popup->isVisible());
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(popup->isVisible()) << "a press elsewhere";
    Group(*bar)->ShowPopup();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the bar and not to the popup, so closing must not depend on the popup having
    // the focus.
    QApplication::sendEvent(bar.get(), &escape);
    EXPECT_FALSE(popup->isVisible()) << "Escape";
  }
}

// While open, the popup watches every object of the process. Another
// library's, built without type information (the web engine's), passes by
// untouched: a cast of it would crash.
TEST_F(GroupFixture, TheOpenPopupLetsTheEventsOfAnObjectWithoutTypeInformationPass) {
  StoreGroup();
  auto bar = Make();
  CDlgNevoBtnContainer* popup = Open(*bar);
  ASSERT_TRUE(popup && popup->isVisible());
  ObjectWithoutTypeInfo foreign;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(foreign.Object(), &press);
  QEvent other(QEvent::User);
  QApplication::sendEvent(foreign.Object(), &other);
  // Both the press and the custom event must arrive. A popup that swallowed the events of objects
  // it does not know would leave the count below 2.
  EXPECT_EQ(foreign.Events(), 2);
  EXPECT_TRUE(popup->isVisible()) << "no window of ours was pressed";
}

TEST_F(GroupFixture, AMemberClickSendsToItAndClosesThePopup) {
  StoreGroup();
  auto bar = Make();
  bar->ApplyButtonStates();
  CDlgNevoBtnContainer* popup = Open(*bar);
  ASSERT_TRUE(popup);
  QTest::mouseClick(popup->Members()[1], Qt::LeftButton);
  EXPECT_EQ(sent, std::vector<QString>{u"nevo2"_qs});
  EXPECT_FALSE(popup->isVisible());

  // Nothing selected: the group and its members are off, yet the group still opens.
  selection = {};
  bar->ApplyButtonStates();
  ASSERT_FALSE(Group(*bar)->isEnabled());
  // QWidget does not pass mouse events to the ordinary handlers of a disabled widget, so opening
  // the group cannot rest on the normal click path.
  QTest::mouseClick(Group(*bar), Qt::LeftButton);
  ASSERT_TRUE(popup->isVisible()) << "a disabled group still opens its members";
  EXPECT_FALSE(popup->Members()[0]->isEnabled());
  QTest::mouseClick(popup->Members()[0], Qt::LeftButton);
  EXPECT_EQ(sent.size(), 1u) << "a disabled member sends nothing";
}

TEST_F(GroupFixture, DropsGoToTheMembersNotTheGroup) {
  StoreGroup();
  auto bar = Make();
  bar->ApplyButtonStates();
  DragSource source;
  // The data stands for the source window, so source is declared first and is destroyed after it.
  std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&source));

  // The enter is refused, yet it has the effect of opening the popup, so that the drag can go on
  // to a member.
  Drag(Group(*bar), data.get(), true);
  EXPECT_FALSE(entered) << "the group itself takes no drop";
  EXPECT_EQ(source.requests, 0) << "a drop on the group sends nothing";
  CDlgNevoBtnContainer* popup = Group(*bar)->Popup();
  ASSERT_TRUE(popup && popup->isVisible()) << "the drag opened the members";

  Drag(popup->Members()[0], data.get(), true);
  EXPECT_TRUE(entered);
  EXPECT_EQ(source.names, std::vector<QString>{u"anna"_qs}) << "the member's key names the request";
  EXPECT_FALSE(popup->isVisible());

  Group(*bar)->ShowPopup();
  ASSERT_TRUE(popup->isVisible());
  // The popup itself is the target here, not a member. The source gets a second request without a
  // name, so it hears of the end of the drag although nothing is sent.
  Drag(popup, data.get(), true);
  EXPECT_EQ(source.requests, 2) << "between the members: told there is nothing to do";
  EXPECT_EQ(source.names.size(), 1u);
  EXPECT_FALSE(popup->isVisible());
  // A drop goes out through the source's request and not through the host's send callback, which
  // serves clicks.
  EXPECT_TRUE(sent.empty());

  QMimeData foreign;
  // The format is the right one but the content was not made by CreateZavInternHwndData, so the
  // presence of the format alone must not get a drag accepted. Only the enter is sent.
  foreign.setData(ZavInternHwndFormat(), QByteArray(12, '\x01'));
  Group(*bar)->ShowPopup();
  Drag(popup->Members()[0], &foreign, false);
  EXPECT_FALSE(entered) << "another process's drag is refused";
}

TEST_F(GroupFixture, MembersMoveByDragAndTheOrderIsSaved) {
  StoreGroup();
  auto bar = Make();
  bar->ApplyButtonStates();
  CDlgNevoBtnContainer* popup = Open(*bar);
  ASSERT_TRUE(popup);
  CNevoButtonDropOnly* anna = popup->Members()[0];
  const QPoint start = anna->rect().center();

  // 12 pixels: a click.
  QTest::mousePress(anna, Qt::LeftButton, {}, start);
  // A distance of 12 still counts as a click and 13 starts a move. The click sends to anna and
  // closes the popup, which is why it is opened again before the move.
  QTest::mouseMove(anna, start + QPoint(0, 12));
  QTest::mouseRelease(anna, Qt::LeftButton, {}, start + QPoint(0, 12));
  EXPECT_EQ(sent, std::vector<QString>{u"anna"_qs});
  Group(*bar)->ShowPopup();

  // Below the last member: to the end, the mark 9 to 7 pixels above the bottom.
  QTest::mousePress(anna, Qt::LeftButton, {}, start);
  QTest::mouseMove(anna, start + QPoint(0, 13));
  // The first move passes the threshold, the second goes to the target. The centre of anna is at y
  // 30 in the popup, so 140 further is 170, below the last member's end at 150.
  QTest::mouseMove(anna, start + QPoint(0, 140));
  EXPECT_EQ(popup->InsertionMark(), QRect(0, popup->height() - 9, popup->width(), 2));
  EXPECT_FALSE(popup->RefreshRunning()) << "no refresh during a move";
  QTest::mouseRelease(anna, Qt::LeftButton, {}, start + QPoint(0, 140));
  EXPECT_EQ(sent.size(), 1u) << "the release that ended the move is no click";
  EXPECT_EQ(Keys(*popup), (std::vector<QString>{u"nevo2"_qs, u"desk"_qs, u"anna"_qs}));
  EXPECT_TRUE(popup->InsertionMark().isEmpty());

  // Read back: the group's members in their new order.
  auto again = Make();
  ASSERT_EQ(Group(*again)->m_Members.size(), 3);
  EXPECT_EQ(Group(*again)->m_Members[2].m_Receiver.m_strKey, u"anna"_qs);
  EXPECT_EQ(Group(*again)->m_Members[0].m_Receiver.m_strKey, u"nevo2"_qs);
}

TEST_F(GroupFixture, WithSortingTheOnlineMembersComeFirstAndRefresh) {
  StoreGroup();
  // Option 32 turns the sorting on. The stored order is anna, nevo2, desk; with only nevo2 online
  // it becomes nevo2, anna, desk.
  options[32] = 1;
  online.insert(u"nevo2"_qs);
  auto bar = Make();
  bar->ApplyButtonStates();
  CDlgNevoBtnContainer* popup = Open(*bar);
  ASSERT_TRUE(popup);
  EXPECT_EQ(Keys(*popup).front(), u"nevo2"_qs);
  EXPECT_EQ(Keys(*popup).back(), u"desk"_qs) << "the address after the polled receivers";
  online.insert(u"anna"_qs);
  // Called directly instead of waiting for the running refresh. Anna is second before and after
  // it, so her online picture is what shows that the new state was read.
  popup->RefreshOnline();
  EXPECT_EQ(popup->Members()[1]->m_Receiver.m_strKey, u"anna"_qs);
  EXPECT_EQ(popup->Members()[1]->CurrentImage().bitmap, CNevoButtonDrop::kBitmapUserOnline);
  zuitest::saveArtefact(popup->grab().toImage(), u"nevo-group-popup"_qs);
}

TEST_F(GroupFixture, TheFadeRunsItsStepsAndTipsNameTheReceiver) {
  StoreGroup();
  auto bar = Make();
  bar->ApplyButtonStates();
  CDlgNevoBtnContainer* popup = Open(*bar);
  ASSERT_TRUE(popup);
  std::vector<int> alphas;
  popup->FadeIn();
  for (int tick = 0; tick < 3; ++tick) {
    // The ticks are called by hand and no event loop runs between them, so the alphas do not
    // depend on timing. The third tick already gives 255.
    popup->FadeTick();
    alphas.push_back(popup->Alpha());
  }
  EXPECT_EQ(alphas, (std::vector<int>{0, 76, 255})) << "opaque from the third tick";

  CNevoButtonDrop* solo = bar->SendButtons()[0];
  // A user's tip names the full name, an address member's tip the mail address; the receivers
  // differ in both, so a mix-up would show.
  EXPECT_TRUE(solo->toolTip().contains(u"Senden an SOLO"_qs)) << solo->toolTip().toStdString();
  EXPECT_EQ(solo->CurrentImage().bitmap, CNevoButtonDrop::kBitmapUserOffline);
  EXPECT_EQ(Group(*bar)->CurrentImage().bitmap, CNevoButtonDrop::kBitmapGroup);
  EXPECT_TRUE(popup->Members()[2]->toolTip().contains(u"Senden an desk@example.org"_qs))
      << "a member address shows the address";
  EXPECT_FALSE(bar->FixedButtons()[0]->toolTip().contains(u"Senden an"_qs)) << "fixed buttons carry no prefix";
  auto* zorb = dynamic_cast<CNevoButtonDropDown*>(bar->FixedButtons()[2]);
  ASSERT_TRUE(zorb) << "the editorial button is the split button";
  // The arrow part is measured from the right edge: 5 pixels in belongs to it, 20 pixels in is the
  // button's main part.
  EXPECT_TRUE(zorb->IsOnArrow(QPoint(zorb->width() - 5, 5)));
  EXPECT_FALSE(zorb->IsOnArrow(QPoint(zorb->width() - 20, 5)));
}

TEST_F(GroupFixture, DuplicatesStayWhenButtonsNeedNotBeUnique) {
  StoreGroup();
  unique = false;
  auto bar = Make();
  // A null button means that the receiver is not put on an existing one. "solo" already has a
  // button, so the count goes from 2 to 3 when duplicates are allowed.
  bar->AssignReceiver(nullptr, Receiver(1, u"solo"_qs), 1);
  zuitest::pump(20);
  EXPECT_EQ(bar->ConfiguredSendButtons(), 3);
  unique = true;
  auto strict = Make();
  strict->AssignReceiver(nullptr, Receiver(1, u"solo"_qs), 1);
  // The new bar copies the changed flag when it is made. Assigning the same receiver must leave
  // one "solo" beside the group, and the wait gives the event loop time to get there.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return strict->ConfiguredSendButtons() == 2; }));
}

// What zavserver stores for its demo station makes the bar it shows.
TEST_F(GroupFixture, TheDemoStationsStoredButtonsMakeItsBar) {
  // The text comes from the server's own function, not from StoreGroup, so a change of format on
  // only one side, server or bar, shows up here.
  station.texts[u"NevoButtonsConfig"_qs] = QString::fromStdString(zav::server::DemoStationButtonsText());
  // The server keeps the button count as text, while the settings store takes a number.
  station.options[nevo_buttons::kOptionBtnCount] = QString::fromLatin1(zav::server::kDemoButtonCount).toLong();
  auto bar = Make();
  ASSERT_EQ(bar->ConfiguredSendButtons(), 4);
  const auto& buttons = bar->SendButtons();
  EXPECT_EQ(buttons[0]->m_nType, nevo_bar::kTypeStation);
  EXPECT_EQ(buttons[0]->m_Receiver.m_strStation, u"NEVO2"_qs);
  EXPECT_EQ(buttons[1]->m_Receiver.m_strKey, u"palbers"_qs);
  EXPECT_EQ(buttons[2]->m_Receiver.m_strEMail, u"redaktion@example.org"_qs);
  ASSERT_TRUE(buttons[3]->m_bGroup);
  ASSERT_EQ(buttons[3]->m_Members.size(), 2);
  EXPECT_EQ(buttons[3]->m_Members[1].m_Receiver.m_strFullName, u"Miriam Celik"_qs);
  EXPECT_EQ(buttons[3]->text(), u"Team"_qs);
  // A colleague may have a button of their own or stand only inside a group, so both the buttons
  // and their members are searched. A colleague added to the demo list without a button makes this
  // fail.
  for (const zav::server::DemoColleague& colleague : zav::server::kDemoColleagues) {
    const QString key = QString::fromUtf8(colleague.name);
    bool named = false;
    for (const CNevoButtonDrop* button : buttons) {
      named |= button->m_Receiver.m_strKey == key;
      for (const NevoButtonConfigEntry& member : button->m_Members) named |= member.m_Receiver.m_strKey == key;
    }
    EXPECT_TRUE(named) << colleague.name << " has a button";
  }
}

} // namespace
} // namespace nevo_group_popup
