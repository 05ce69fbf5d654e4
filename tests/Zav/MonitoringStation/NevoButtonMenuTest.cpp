// A send button's context menu: which entries it offers, the polling a
// receiver change asks for, and its commands on the bar.
#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoButtonMenu.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace nevo_button_menu {
namespace {

using namespace nevo_menu;

// The full name is the key in capitals, so the tests can tell by the spelling which of the two was
// used: "nevo2" is the key, "NEVO2" the name shown. An address receiver gets a key as well as its
// address.
NevoReceiver Target(int type, const QString& key) {
  NevoReceiver r;
  r.SetKind(type);
  r.m_strKey = key;
  r.m_strFullName = key.toUpper();
  if (type == nevo_bar::kTypeEMail) r.m_strEMail = key + u"@example.org"_qs;
  return r;
}

NevoButtonConfigEntry Entry(int type, const QString& key) { return {type, 0, {}, 0, Target(type, key)}; }

// Leaves out separators, so an index into the result counts entries alone. The popup must not be
// null; callers check the found item first.
std::vector<UINT> Ids(const Item* popup) {
  std::vector<UINT> ids;
  for (const Item& item : popup->items)
    if (item.kind != Item::Separator) ids.push_back(item.id);
  return ids;
}

TEST(NevoRecipientChange, KeepsThePollingInStepWithTheReceivers) {
  struct Case {
    const char* what;
    // Types as on the buttons: 0 station, 1 colleague, 2 address, 3 editorial user. Polling has
    // its own editor type, 1 for stations and colleagues and 2 for editorial users, hence the
    // separate type columns below.
    nevo_menu::Receiver before, after;
    // "elsewhere" says that another button still needs the old key. It holds back the removal but
    // not the addition, as the two station to station rows show.
    bool group, elsewhere;
    QString removed; // key let go, empty for none
    int removedType;
    QString added;
    int addedType;
    // Whether the button counts as polled after the change. The same station again is true here
    // although nothing is added or removed, while a change to an address ends it.
    bool polled;
  } cases[] = {
      {"station to e-mail", {0, u"nevo2"_qs}, {2, u"x@y.at"_qs}, false, false, u"nevo2"_qs, 1, {}, 0, false},
      {"station to e-mail, polled elsewhere", {0, u"nevo2"_qs}, {2, u"x@y.at"_qs}, false, true, {}, 0, {}, 0, false},
      {"station to station", {0, u"nevo2"_qs}, {0, u"nevo3"_qs}, false, false, u"nevo2"_qs, 1, u"nevo3"_qs, 1, true},
      {"station to station, old one polled elsewhere", {0, u"nevo2"_qs}, {0, u"nevo3"_qs}, false, true, {}, 0, u"nevo3"_qs, 1, true},
      {"the same station again", {0, u"nevo2"_qs}, {0, u"nevo2"_qs}, false, false, {}, 0, {}, 0, true},
      {"a free place to a colleague", {0, u""_qs}, {1, u"anna"_qs}, false, false, {}, 0, u"anna"_qs, 1, true},
      {"a colleague to an editorial user", {1, u"anna"_qs}, {3, u"red1"_qs}, false, false, u"anna"_qs, 1, u"red1"_qs, 2, true},
      {"an editorial user to an address: its key was asked for too", {3, u"red1"_qs}, {2, u"a@b.at"_qs}, false, false, u"red1"_qs, 2, {}, 0, false},
      {"an address to an address", {2, u"a@b.at"_qs}, {2, u"c@d.at"_qs}, false, false, {}, 0, {}, 0, false},
  };
  for (const Case& c : cases) {
    const PollChange change = RecipientChange(c.before, c.after, c.group, c.elsewhere);
    EXPECT_EQ(change.remove, !c.removed.isEmpty()) << c.what;
    EXPECT_EQ(change.removeKey, c.removed) << c.what;
    // The editor type has a meaning just when there is a key to let go, so rows without one leave
    // it unchecked; the same goes for the added key below.
    if (change.remove) {
      EXPECT_EQ(change.removeEditorType, c.removedType) << c.what;
    }
    EXPECT_EQ(change.add, !c.added.isEmpty()) << c.what;
    EXPECT_EQ(change.addKey, c.added) << c.what;
    if (change.add) {
      EXPECT_EQ(change.addEditorType, c.addedType) << c.what;
    }
    EXPECT_EQ(change.polled, c.polled) << c.what;
  }
}

TEST(NevoButtonMenuRules, AGroupListsAtMostTwentyFiveMembersAndIsFullAtThem) {
  zui::setLanguage(zui::Language::German);
  // One stored assignment is enough to give the sub-menu for adding a member from the history
  // something to offer, so that its being off at 25 members can be put down to the full group.
  const QList<NevoButtonConfigEntry> history = {Entry(1, u"h1"_qs)};
  // One below the limit, the limit itself, and one above it, as a saved group may hold more
  // members than the menu can list.
  for (int count : {24, 25, 26}) {
    // The fields are: is a group, is a member of one, the button's function, and the members.
    ButtonView view{true, false, 0, {}};
    for (int i = 0; i < count; ++i) view.members.append(Entry(1, QStringLiteral("m%1").arg(i)));
    const std::vector<Item> menu = BuildMenu(view, history, 5, false);
    const Item* group = FindItem(menu, ID_GROUP_PLACEHOLDER);
    ASSERT_TRUE(group) << count;
    const std::vector<UINT> ids = Ids(group);
    // With 24 members the entry for adding one stands at index 24, with 25 and with 26 it stands
    // at index 25, right behind the last listed member.
    const int listed = std::min(count, 25);
    EXPECT_EQ(ids.front(), ID_FIRST_MEMBER);
    EXPECT_EQ(ids[static_cast<std::size_t>(listed - 1)], ID_FIRST_MEMBER + static_cast<UINT>(listed - 1)) << count;
    EXPECT_EQ(ids[static_cast<std::size_t>(listed)], ID_ADD_MEMBER) << count << ": no 26th member";
    EXPECT_EQ(FindItem(menu, ID_ADD_MEMBER)->enabled, count < 25) << count;
    EXPECT_EQ(FindItem(menu, ID_MEMBER_LAST_MENU)->enabled, count < 25) << count;
    // The full group's sub-menu is left empty as well as switched off, so no stored assignment can
    // be reached through it.
    EXPECT_EQ(FindItem(menu, ID_MEMBER_LAST_MENU)->items.size(), count < 25 ? 1u : 0u) << count;
    EXPECT_FALSE(FindItem(menu, ID_DEFINE)->enabled) << "a group is set up by its members";
    EXPECT_FALSE(FindItem(menu, ID_LAST_PLACEHOLDER)->enabled) << "a group takes no last assignment";
    EXPECT_FALSE(IsOffered(menu, ID_FIRST_LAST)) << "nor through its sub-menu's item";
    EXPECT_EQ(IsOffered(menu, ID_FIRST_MEMBER_LAST), count < 25) << count;
    // Counts on the top level alone: renaming the group must stand there once and not be repeated
    // for the listed members.
    EXPECT_EQ(std::count_if(menu.begin(), menu.end(), [](const Item& i) { return i.id == ID_RENAME_GROUP; }), 1);
  }
}

TEST(NevoButtonMenuRules, TheLastAssignmentsAreCappedAndAMemberSeesItsMenuOff) {
  zui::setLanguage(zui::Language::German);
  QList<NevoButtonConfigEntry> history;
  // The types run 0, 1, 2, 0, 1, 2, 0, so the first three items show a station, a colleague and an
  // address.
  for (int i = 0; i < 7; ++i) history.append(Entry(i % 3, QStringLiteral("r%1").arg(i)));
  const std::vector<Item> plain = BuildMenu({false, false, 0, {}}, history, 5, false);
  // Points into the menu held by "plain", which therefore has to stay alive and unchanged while
  // the item is used.
  const Item* last = FindItem(plain, ID_LAST_PLACEHOLDER);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->enabled);
  // The ids run on without a gap, because the command finds the stored assignment by its distance
  // from the first id.
  EXPECT_EQ(Ids(last), (std::vector<UINT>{36268, 36269, 36270, 36271, 36272})) << "five of seven stored";
  EXPECT_EQ(last->items[0].text, u"R0 (R0)"_qs) << "short name and full name";
  EXPECT_EQ(last->items[0].icon, kIconStation);
  // "r2" has no dot, so the caption is made of its first letters in capitals. There are just two,
  // which gives "R2".
  EXPECT_EQ(last->items[2].text, u"R2 (r2@example.org)"_qs) << "an address: its short form and the address";
  EXPECT_TRUE(FindItem(plain, ID_DEFINE)->enabled && FindItem(plain, ID_DELETE)->enabled && FindItem(plain, ID_RENAME)->enabled);
  EXPECT_EQ(FindItem(plain, ID_RENAME_GROUP), nullptr);

  EXPECT_FALSE(FindItem(BuildMenu({false, false, 0, {}}, {}, 5, false), ID_LAST_PLACEHOLDER)->enabled) << "nothing stored";
  // Function 10 marks a free place. The menu built here lives until the end of the statement, long
  // enough for the found item to be read.
  EXPECT_FALSE(FindItem(BuildMenu({false, false, 10, {}}, {}, 5, false), ID_RENAME)->enabled) << "a free place has no name";

  // For a member of a group, what would change the group or the assignment is off; renaming stays,
  // as it touches the member's own alias.
  const std::vector<Item> member = BuildMenu({false, true, 0, {}}, history, 5, false);
  EXPECT_FALSE(FindItem(member, ID_GROUP_PLACEHOLDER)->enabled);
  EXPECT_FALSE(FindItem(member, ID_ADD_MEMBER)->enabled);
  EXPECT_FALSE(FindItem(member, ID_LAST_PLACEHOLDER)->enabled);
  EXPECT_FALSE(FindItem(member, ID_DEFINE)->enabled || FindItem(member, ID_DELETE)->enabled);
  EXPECT_TRUE(FindItem(member, ID_RENAME)->enabled);

  // Remembering puts the newest first and keeps five.
  QList<NevoButtonConfigEntry> kept;
  // The order goes from k6 down to k2; k0 and k1 fall off the end as the sixth and seventh arrive.
  for (int i = 0; i < 7; ++i) Remember(kept, Entry(1, QStringLiteral("k%1").arg(i)), 5);
  ASSERT_EQ(kept.size(), 5);
  EXPECT_EQ(kept.front().m_Receiver.m_strKey, u"k6"_qs);
  EXPECT_EQ(kept.back().m_Receiver.m_strKey, u"k2"_qs);

  // In the Kiv edition a folder receiver is named by its alias and path; unknown folders have no caption.
  NevoButtonConfigEntry folder = Entry(3, u"resp"_qs);
  folder.m_Receiver.m_strZorbFolder = u"f1"_qs;
  folder.m_Receiver.m_strAlias = u"Inland"_qs;
  const FolderPath path = [](const QString& id) { return id == u"f1"_qs ? u"Politik/Inland"_qs : QString(); };
  EXPECT_EQ(LastAssignmentItem(folder, 1, true, path).text, u"Inland (Politik/Inland)"_qs);
  folder.m_Receiver.m_strZorbFolder = u"f9"_qs;
  // The path is looked up from the folder id, and "f9" gives none. The caption then stays empty
  // altogether instead of reading "Inland" with empty brackets.
  EXPECT_TRUE(LastAssignmentItem(folder, 1, true, path).text.isEmpty());
}

// An unknown option reads as 0 and an unknown text as empty, so a bar made on fresh stores starts
// with free places and uses the station's store.
class MemoryStore : public INevoButtonSettings {
 public:
  QString GetText(const QString& key) override { return texts[key]; }
  void PutText(const QString& key, const QString& text) override { texts[key] = text; }
  long GetOption(int id) override { return options[id]; }
  void PutOption(int id, long value) override { options[id] = value; }
  std::map<QString, QString> texts;
  std::map<int, long> options;
};

struct NevoButtonMenuBar : ::testing::Test {
  NevoButtonMenuBar() { zui::setLanguage(zui::Language::German); }
  // The callbacks hold a pointer to this fixture and the stores are handed over by address, so the
  // bar must go before the fixture does. A bar kept in a local variable of the test does.
  std::unique_ptr<CNevoDlgBar> Make() {
    NevoBarHost host;
    host.stores = {&station, &user, false};
    host.selection = [] { return nevo_bar::Selection{nevo_bar::Selection::kList, 1}; };
    host.showStatus = [](const QString&) {};
    // A call is noted as its sign, the key and the editor type run together: "+nevo21" means that
    // nevo2 was added with type 1.
    host.addPolling = [this](const QString& key, int type) { polls.push_back(u"+"_qs + key + QString::number(type)); };
    host.removePolling = [this](const QString& key, int type) { polls.push_back(u"-"_qs + key + QString::number(type)); };
    host.userOnline = [](const QString&, int) -> LONG { return 0; };
    host.option = [](int) -> LONG { return 0; };
    host.menus.chooseReceiver = [this](const NevoReceiver& preset, int type, auto done) {
      presets.emplace_back(preset, type);
      // The chooser answers at once, within the call. With nothing set in "next" it does not call
      // back, which stands for a cancelled dialog.
      if (next) done(next->first, next->second);
    };
    host.menus.askName = [this](const QString& name, bool group) -> std::optional<QString> {
      asked.push_back(name + (group ? u"/group"_qs : u"/receiver"_qs));
      return typedName;
    };
    host.menus.chooseMember = [this](const std::vector<QString>&) { return chosenMember; };
    // Type 2, an address, is the kind last used; other settings read 5, which also limits the
    // stored assignments.
    host.menus.setting = [](int id) -> long { return id == kOptionLastRecipientType ? 2 : 5; };
    auto bar = std::make_unique<CNevoDlgBar>(nullptr, host);
    bar->resize(65, 700);
    bar->CreateButtons();
    bar->RefreshButtons(false);
    bar->show();
    return bar;
  }
  // The choice stays in force until it is replaced or reset, so it answers each later opening of
  // the chooser too.
  void Choose(int type, const QString& key) { next = std::make_pair(Target(type, key), type); }
  MemoryStore station, user;
  std::vector<QString> polls;
  std::vector<std::pair<NevoReceiver, int>> presets;
  std::optional<std::pair<NevoReceiver, int>> next;
  // No value means that the name dialog was cancelled; an empty text means that it was confirmed
  // with nothing typed in.
  std::optional<QString> typedName;
  std::optional<QString> chosenMember;
  std::vector<QString> asked;
};

TEST_F(NevoButtonMenuBar, ARightClickOnAFreePlaceOpensTheMenuBuiltForIt) {
  auto bar = Make();
  CNevoButtonDrop* free = bar->SendButtons()[0];
  ASSERT_FALSE(free->isEnabled()) << "a free place is a disabled button";
  QStringList shown;
  bool defineOn = false;
  // Has to be set up before the event is sent: the menu runs its own event loop inside sendEvent,
  // and the timer fires there while the menu is open.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without an open menu the list stays empty, and the comparison below reports it.
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (!action->text().isEmpty()) shown << action->text();
      if (action->data().toUInt() == ID_DEFINE) defineOn = action->isEnabled();
    }
    // Ends the menu's event loop; without it sendEvent would not return and the test would hang.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, free->rect().center(), free->mapToGlobal(free->rect().center()));
  // Qt's own widget handling discards a context menu event on a disabled widget, so the button has
  // to take it before that for a free place to get its menu.
  QApplication::sendEvent(free, &event);
  EXPECT_EQ(shown, (QStringList{u"Empfänger &einrichten"_qs, u"Empfängergruppe einrichten"_qs, u"Letzte Zuweisungen"_qs,
                                u"Empfänger &löschen"_qs, u"Empfänger &umbenennen"_qs}));
  EXPECT_TRUE(defineOn);
}

TEST_F(NevoButtonMenuBar, SettingUpAReceiverAsksForItSavesAndRemembersIt) {
  auto bar = Make();
  CNevoButtonDrop* free = bar->SendButtons()[0];
  Choose(0, u"nevo2"_qs);
  // The -1 means the button itself; 0 and up pick a member of a group.
  bar->RunButtonCommand(free, -1, ID_DEFINE);
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0].second, 2) << "a free place opens on the kind last used";
  EXPECT_TRUE(free->IsConfigured());
  EXPECT_EQ(free->m_nType, 0);
  EXPECT_EQ(polls, std::vector<QString>{u"+nevo21"_qs});
  EXPECT_TRUE(station.texts[u"NevoButtonsConfig"_qs].contains(u"nevo2"_qs)) << "saved at once";
  ASSERT_EQ(bar->History().Entries().size(), 1);
  EXPECT_EQ(bar->History().Entries()[0].m_Receiver.m_strKey, u"nevo2"_qs);

  // Changing it to an address lets the station go; the button opens on its own kind.
  polls.clear();
  // An address is not polled, so the change causes one removal and no addition, even though this
  // receiver also has the key "desk".
  Choose(2, u"desk"_qs);
  bar->RunButtonCommand(free, -1, ID_DEFINE);
  EXPECT_EQ(presets[1].second, 0);
  EXPECT_EQ(presets[1].first.m_strKey, u"nevo2"_qs);
  EXPECT_EQ(polls, std::vector<QString>{u"-nevo21"_qs});
  EXPECT_FALSE(free->m_bPolled);

  // A cancelled choice changes nothing.
  next.reset();
  bar->RunButtonCommand(free, -1, ID_DEFINE);
  EXPECT_EQ(free->m_Receiver.m_strKey, u"desk"_qs);
}

TEST_F(NevoButtonMenuBar, AStationPolledByAnotherButtonStaysPolledWhenOneChanges) {
  auto bar = Make();
  CNevoButtonDrop* a = bar->SendButtons()[0];
  CNevoButtonDrop* b = bar->SendButtons()[1];
  bar->AssignReceiver(a, Target(0, u"nevo2"_qs), 0);
  NevoReceiver same = Target(0, u"nevo2"_qs);
  same.m_strAlias = u"zwei"_qs;
  // The second of one receiver would be removed as a duplicate; with other stores it stays.
  b->m_Receiver = same;
  b->m_nType = 0;
  // A free place has function 10, so this and the polled mark have to be set by hand for the
  // second button to pass as one in use.
  b->m_nFunction = 0;
  b->m_bPolled = true;
  // Setting up the first button has already noted "+nevo21"; it is dropped so that just the change
  // is compared.
  polls.clear();
  Choose(0, u"nevo3"_qs);
  bar->RunButtonCommand(a, -1, ID_DEFINE);
  EXPECT_EQ(polls, std::vector<QString>{u"+nevo31"_qs}) << "nevo2 is still asked for by the other button";
}

TEST_F(NevoButtonMenuBar, MembersMakeAGroupAndTheLastOneDeletedTakesTheGroupAway) {
  auto bar = Make();
  CNevoButtonDrop* button = bar->SendButtons()[0];
  bar->AssignReceiver(button, Target(0, u"nevo2"_qs), 0);
  // Puts the history into a known state, since the ids used further down depend on its order.
  bar->History().Entries() = {Entry(0, u"nevo2"_qs)};
  polls.clear();
  Choose(1, u"anna"_qs);
  // Adding a member to a plain button turns it into a group. The old station does not become the
  // first member: anna is alone in it, and nevo2 is let go after anna has been added.
  bar->RunButtonCommand(button, -1, ID_ADD_MEMBER);
  EXPECT_EQ(presets.back().second, 2) << "a new member opens on the kind last used";
  ASSERT_TRUE(button->m_bGroup);
  EXPECT_EQ(button->m_nType, nevo_buttons::kGroupType);
  EXPECT_EQ(button->m_Receiver.m_strKey, u"Gruppe"_qs);
  EXPECT_EQ(polls, (std::vector<QString>{u"+anna1"_qs, u"-nevo21"_qs})) << "the plain button's station is let go";
  EXPECT_TRUE(bar->ButtonMenu(button, -1).size() > 0);

  // A second member from the last assignments (anna, then nevo2: the newest first).
  bar->RunButtonCommand(button, -1, ID_FIRST_MEMBER_LAST + 1);
  ASSERT_EQ(button->m_Members.size(), 2);
  EXPECT_EQ(button->m_Members[1].m_Receiver.m_strKey, u"nevo2"_qs);
  EXPECT_EQ(bar->History().Entries().size(), 2) << "a member from the history is not remembered again";

  // Renaming the group names it; a member renamed to nothing keeps its alias.
  typedName = u"Team"_qs;
  bar->RunButtonCommand(button, -1, ID_RENAME_GROUP);
  // The new name is the button's caption at once, taking the place of the default "Gruppe".
  EXPECT_EQ(button->text(), u"Team"_qs);
  button->m_Members[0].m_Receiver.m_strAlias = u"Anna"_qs;
  typedName = u""_qs;
  bar->RunButtonCommand(button, 0, ID_RENAME);
  EXPECT_EQ(button->m_Members[0].m_Receiver.m_strAlias, u"Anna"_qs);
  EXPECT_EQ(asked.back(), u"Anna/receiver"_qs);

  // A member's own menu offers neither set-up nor delete.
  EXPECT_FALSE(nevo_menu::FindItem(bar->ButtonMenu(button, 0), ID_DELETE)->enabled);
  polls.clear();
  // The command is sent although the menu has it switched off, and must be refused there too: no
  // key is let go, and the member is still there for the steps below.
  bar->RunButtonCommand(button, 0, ID_DELETE);
  EXPECT_TRUE(polls.empty());

  polls.clear();
  // Members are picked by the name shown: the full name "NEVO2" here, and further down the alias
  // "Anna", which goes before the full name "ANNA".
  chosenMember = u"NEVO2"_qs;
  bar->RunButtonCommand(button, -1, ID_DELETE_MEMBER);
  EXPECT_EQ(polls, std::vector<QString>{u"-nevo21"_qs});
  chosenMember = u"niemand"_qs;
  bar->RunButtonCommand(button, -1, ID_DELETE_MEMBER);
  ASSERT_EQ(button->m_Members.size(), 1) << "a name of no member deletes nothing";
  chosenMember = u"Anna"_qs;
  // Turns null when the button is destroyed. That may happen as late as in the event loop, hence
  // the waiting below, and after it the plain pointer must not be used.
  QPointer<CNevoButtonDrop> watched(button);
  bar->RunButtonCommand(button, -1, ID_DELETE_MEMBER);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !watched; })) << "the group without members leaves the bar";
  EXPECT_EQ(bar->ConfiguredSendButtons(), 0);
  EXPECT_FALSE(station.texts[u"NevoButtonsConfig"_qs].contains(u"anna"_qs)) << "and the saved buttons";
}

TEST_F(NevoButtonMenuBar, ALastAssignmentSetsUpTheButtonWithoutAsking) {
  auto bar = Make();
  bar->History().Entries() = {Entry(1, u"anna"_qs), Entry(0, u"nevo5"_qs)};
  CNevoButtonDrop* button = bar->SendButtons()[0];
  // The second stored assignment is nevo5, a station, so it is polled with editor type 1. The
  // chooser is not opened, which the empty list of presets shows.
  bar->RunButtonCommand(button, -1, ID_FIRST_LAST + 1);
  EXPECT_TRUE(presets.empty());
  EXPECT_EQ(button->m_Receiver.m_strKey, u"nevo5"_qs);
  EXPECT_EQ(polls, std::vector<QString>{u"+nevo51"_qs});
  bar->RunButtonCommand(button, -1, ID_FIRST_LAST + 7);
  EXPECT_EQ(button->m_Receiver.m_strKey, u"nevo5"_qs) << "an index past the list is ignored";
}

} // namespace
} // namespace nevo_button_menu
