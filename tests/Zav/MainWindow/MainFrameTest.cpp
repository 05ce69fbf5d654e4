/*
 * Exercises the main frame from outside: a test sets up Services, makes the frame, usually signs
 * in, then sends commands, posted messages or menu signals and looks at bars, menus, opened
 * addresses and message boxes. What a build step depends on, such as permissions, INI values or
 * server links, is set before the MakeFrame or SignIn that uses it. A logout clears loggedIn first
 * and then calls ResetAfterLogout. Posted messages take effect only after a pump. A restart is
 * played by destroying the frame and making another over the same Services, whose settings carry
 * over.
 */
#include "MainWindowFixture.h"
#include "MainFrame/MainFramePex.h"

#include "MainFrame/ProgramResources.h"
#include "Output/TavexCaller.h"
#include "StartPage/DlgStart.h"
#include "View/CommandIds.h"
#include "app/startup/ZavApp.h"
#include "uikit/AppMessage.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QScopeGuard>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

// The names come in the order of this list, not in screen order, so expected vectors must follow
// it. A bar that does not exist counts as not visible, as Plugins does after a plain login.
std::vector<QString> VisibleToolbars(CMainFrame& frame) {
  std::vector<QString> names;
  for (const char* name : {"Standard", "Display-Suche", "Suche", "Erweitert", "Plugins"})
    if (frame.IsToolbarVisible(QLatin1String(name))) names.emplace_back(QLatin1String(name));
  return names;
}

TEST(MainFrame, BarsBeforeAndAfterLoginAndBackAtLogout) {
  Services services;
  auto frame = MakeFrame();
  EXPECT_TRUE(frame->Toolbar(QStringLiteral("Standard")));
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Suche")));
  EXPECT_EQ(frame->menuBar()->actions().size(), 9);
  SignIn(services, *frame);
  for (const char* name : {"Display-Suche", "Suche", "Erweitert"}) EXPECT_TRUE(frame->Toolbar(QLatin1String(name))) << name;
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Plugins"))); // no export plug-in
  // Existing and showing are separate: the login creates the other bars, but they stay hidden
  // until the user shows them.
  EXPECT_EQ(VisibleToolbars(*frame), std::vector<QString>{QStringLiteral("Standard")});
  EXPECT_TRUE(frame->DetachedToolbar());
  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Suche")));
  EXPECT_FALSE(frame->DetachedToolbar());
}

// The application asks the frame to end the session when a connection error
// of it was answered; one of a session that ended meanwhile (a repair or a
// new sign-in came while its box was open) ends nothing.
TEST(MainFrame, AConnectionErrorEndsOnlyTheSessionItCameIn) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  services.app.sessionGeneration = 7;
  zuitest::ScriptedMessageBoxes boxes;
  // A single answer is enough, because only the message of the current session may open a box.
  boxes.answer(IDOK);
  // The first parameter is the session the error belongs to. 6 is older than the current 7 and
  // must be dropped without a box or a reset.
  zui::postAppMessage(frame.get(), WM_ZAV_CONNECTIONERROR, 6, 0);
  // Pumped before the second post, so that the lack of any effect can be seen on its own.
  zuitest::pump(20);
  EXPECT_FALSE(services.app.calls.contains(QStringLiteral("ResetSession 0")));
  EXPECT_TRUE(boxes.shown().empty());
  zui::postAppMessage(frame.get(), WM_ZAV_CONNECTIONERROR, 7, 0);
  zuitest::pump(20);
  EXPECT_TRUE(services.app.calls.contains(QStringLiteral("ResetSession 0")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(639));
}

// The press-release portal opens an address given by the INI only when it
// is a web address, and a fetched ticket only in the sign-in it belongs to.
TEST(MainFrame, ThePortalOpensASafeAddressAndOnlyTheCurrentSessionsTicket) {
  Services services;
  auto frame = MakeFrame();
  zuitest::ScriptedMessageBoxes boxes;
  services.settings.SetIniString(u"ZAV"_qs, u"PEXEINSENDEN_URL"_qs, u"file:///etc/passwd"_qs);
  // Answers the box that refuses an address which is not a web address; nothing is opened then.
  boxes.answer(IDOK);
  frame->Router().execute(cmd::PexLink); // not signed in: the portal's own page
  EXPECT_TRUE(services.app.openedUrls.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The address is read when the command runs, so the same frame picks up the new value.
  services.settings.SetIniString(u"ZAV"_qs, u"PEXEINSENDEN_URL"_qs, u"https://portal.example/?ticket="_qs);
  frame->Router().execute(cmd::PexLink);
  EXPECT_EQ(services.app.openedUrls, QStringList{u"https://portal.example/?ticket="_qs});

  SignIn(services, *frame);
  services.app.sessionGeneration = 7;
  // Both answers are queued together. The ticket t6 of session 6 is dropped and t7 is appended to
  // the configured address, so the opened addresses grow from one to two.
  for (WPARAM session : {6, 7})
    zui::postAppMessage(frame.get(), WM_PEX_TICKET, session, 0,
                        std::make_unique<zui::PayloadOf<PexTicketAnswer>>(PexTicketAnswer{u"t%1"_qs.arg(session), {}}));
  zuitest::pump(20);
  EXPECT_EQ(services.app.openedUrls.size(), 2);
  EXPECT_EQ(services.app.openedUrls.value(1), u"https://portal.example/?ticket=t7&utm_source=ZAV&utm_medium=ZAV&utm_campaign=ZAV"_qs);
  // Still only the box from the refused address: a ticket of an earlier session is dropped
  // silently.
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// A warning box another thread asked for is shown in the session it came in
// only: one that was still queued when a repair or a new sign-in came speaks
// of a session that is gone.
TEST(MainFrame, APostedBoxShowsOnlyInTheSessionItCameIn) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  services.app.sessionGeneration = 7;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // The first parameter is the session, the second the box style, and the text travels as a
  // payload that the message owns. This one is from session 6 and must not appear.
  zui::postAppMessage(frame.get(), WM_ZAV_POSTEDMESSAGEBOX, 6, MB_ICONWARNING,
                      std::make_unique<zui::PayloadOf<CString>>(CString(u"Server antwortet nicht")));
  zui::postAppMessage(frame.get(), WM_ZAV_POSTEDMESSAGEBOX, 7, MB_ICONWARNING,
                      std::make_unique<zui::PayloadOf<CString>>(CString(u"Recherche abgebrochen")));
  zuitest::pump(20);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Recherche abgebrochen"));
}

TEST(MainFrame, EachUsersBarArrangementSurvivesARestart) {
  Services services;
  {
    // The block destroys the first frame while the services live on, so the second frame can know
    // the arrangement only from what was stored.
    auto frame = MakeFrame();
    SignIn(services, *frame);
    frame->Router().execute(cmd::ToolbarSearch); // the user shows Suche
    EXPECT_TRUE(frame->IsToolbarVisible(QStringLiteral("Suche")));
    services.app.loggedIn = false;
    // The logout already takes the Suche bar away, so the user's arrangement has to be stored by
    // this point; at close the frame shows the general one.
    frame->ResetAfterLogout();
    frame->close();
  }
  auto again = MakeFrame();
  EXPECT_FALSE(again->Toolbar(QStringLiteral("Suche"))); // before login the general arrangement
  SignIn(services, *again);
  EXPECT_EQ(VisibleToolbars(*again), (std::vector<QString>{QStringLiteral("Standard"), QStringLiteral("Suche")}));
}

TEST(MainFrame, TheLoginRebuildOffersWhatThePermissionsAllow) {
  Services services;
  auto frame = MakeFrame();
  // Set before the sign-in because the login rebuild decides from it what to offer.
  services.app.nevoErlaubt = false;
  SignIn(services, *frame);
  // The router keeps the same action object across the rebuilds, so this pointer is still the
  // right one after the second sign-in.
  QAction* nevo = frame->Router().action(cmd::StartNevo);
  EXPECT_FALSE(nevo->isVisible());
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Standard"))->actions().contains(nevo));
  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  services.app.nevoErlaubt = true;
  SignIn(services, *frame);
  QToolBar* standard = frame->Toolbar(QStringLiteral("Standard"));
  const QList<QAction*> actions = standard->actions();
  const qsizetype at = actions.indexOf(nevo);
  ASSERT_GE(at, 0);
  // value() returns null past the end, so an action in last place fails the comparison instead of
  // reading out of range.
  EXPECT_EQ(actions.value(at + 1), frame->Router().action(cmd::Home)); // before Home
  EXPECT_TRUE(frame->Router().query(cmd::StartNevo).enabled());
}

// An export plug-in's bridge that notes the bar it is handed.
class BridgeStandIn : public CTavexCaller {
 public:
  // Keeps only the address of the caller's variable, which must therefore outlive the bridge.
  explicit BridgeStandIn(QToolBar** handed) : m_handed(handed) {}
  // Reports the end at once, so whoever waits for the recall goes on without an export.
  void Recall(LPARAM, bool, std::function<void()> ended) override { ended(); }
  void Shutdown() override {}
  void SetupToolbar(QToolBar* bar) override { *m_handed = bar; }

 private:
  QToolBar** m_handed;
};

TEST(MainFrame, ThePluginsBarNeedsAPluginPictureAndThePluginOrTheExportMode) {
  // Neither square nor a usual icon size, so a picture that was scaled on the way would show in
  // the size check.
  QImage picture(20, 18, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  struct Case {
    bool picture, exportMode, bridge, bar;
  };
  // The export mode alone and the picture alone each give no bar. The picture together with either
  // the export mode or an installed bridge does.
  for (const Case c : {Case{false, true, false, false}, Case{true, false, false, false}, Case{true, true, false, true},
                       Case{true, false, true, true}}) {
    Services services;
    // Index 1 is the second button's picture, which is why Plugin2 is looked at below.
    if (c.picture) services.app.pluginPictures[1] = picture;
    if (c.exportMode) services.settings.SetIniString(QStringLiteral("USERTYPE"), QStringLiteral("EXPORTMODE"), QStringLiteral("1"));
    QToolBar* handed = nullptr;
    // Installed before the sign-in, because that is when the bars are built and the bridge is
    // handed its bar.
    if (c.bridge) CTavexCaller::SetInstance(std::make_unique<BridgeStandIn>(&handed));
    auto frame = MakeFrame();
    SignIn(services, *frame);
    QToolBar* plugins = frame->Toolbar(QStringLiteral("Plugins"));
    EXPECT_EQ(plugins != nullptr, c.bar) << c.picture << c.exportMode << c.bridge;
    if (plugins) {
      EXPECT_FALSE(plugins->isVisible());
      // The second button shows the plug-in's picture at its own size.
      const QIcon icon = frame->Router().action(cmd::Plugin2)->icon();
      EXPECT_EQ(icon.availableSizes().value(0), QSize(20, 18));
      EXPECT_EQ(icon.pixmap(QSize(20, 18)).toImage().pixelColor(5, 5), QColor(Qt::darkRed));
    }
    if (c.bridge) {
      EXPECT_EQ(handed, plugins) << "the bridge gets the bar";
    }
    // The instance is global: left in place it would count as a plug-in in the next round and
    // still point at this round's variable.
    CTavexCaller::DestroyTavexInst();
  }
}

// A bridge whose settings the frame's last Plugins button opens.
class ConfigurableBridge : public BridgeStandIn {
 public:
  using BridgeStandIn::BridgeStandIn;
  // Only counts the calls, so the test can tell that the button reached the bridge exactly once.
  void Configure() override { ++configured; }
  bool CanConfigure() override { return canConfigure; }
  int configured = 0;
  bool canConfigure = true;
};

// The plug-in loads on a worker, after the sign-in built the bars: its bar
// comes when it is installed, shown as the user left it, and its buttons
// are offered only where they do something.
TEST(MainFrame, APluginInstalledAfterTheSignInGetsItsBarAsTheUserLeftIt) {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  Services services;
  services.app.pluginPictures[0] = picture;
  QToolBar* handed = nullptr;
  CTavexCaller::SetInstance(std::make_unique<BridgeStandIn>(&handed));
  // Placed between the variable and the frame, so that on leaving the frame goes first, then the
  // bridge, then the variable the bridge writes to.
  const auto destroy = qScopeGuard([] { CTavexCaller::DestroyTavexInst(); });
  auto frame = MakeFrame();
  SignIn(services, *frame);
  // This first session exists to leave the bar shown for the user; the second one has to bring
  // that back.
  frame->ShowToolbar(QStringLiteral("Plugins"), true);
  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  // Removes the plug-in, so the next sign-in builds the bars without one, as when the worker is
  // not done loading.
  CTavexCaller::DestroyTavexInst();

  // Cleared so that the later comparison proves the new bridge was handed the new bar.
  handed = nullptr;
  SignIn(services, *frame);
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Plugins"))) << "no plug-in yet";
  auto bridge = std::make_unique<ConfigurableBridge>(&handed);
  // SetInstance takes ownership, so this pointer is for looking only and is valid until the
  // instance is destroyed.
  ConfigurableBridge* installed = bridge.get();
  CTavexCaller::SetInstance(std::move(bridge));
  // Setting the instance alone does not add the bar; the frame does that when this message
  // arrives.
  zui::postAppMessage(frame.get(), WM_TAVEX_INSTALLED);
  zuitest::pump(10);
  QToolBar* plugins = frame->Toolbar(QStringLiteral("Plugins"));
  ASSERT_TRUE(plugins);
  EXPECT_EQ(handed, plugins);
  EXPECT_TRUE(plugins->isVisible()) << "the user left it shown";

  EXPECT_TRUE(frame->Router().query(cmd::Plugin3).enabled());
  frame->Router().execute(cmd::Plugin3);
  EXPECT_EQ(installed->configured, 1);
  // The state is asked of the bridge at each query, so the change shows without rebuilding the
  // bar.
  installed->canConfigure = false; // an export runs
  EXPECT_FALSE(frame->Router().query(cmd::Plugin3).enabled());
  // No pane here exports through a target: its button stays off.
  EXPECT_FALSE(frame->Router().query(33600).enabled());

  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  EXPECT_FALSE(frame->Router().query(cmd::Plugin3).enabled());
  EXPECT_FALSE(frame->Router().query(33601).enabled());
}

// A new interface language (applied at the new login) reaches the menus and
// the commands' texts and tips without a restart.
TEST(MainFrame, MenusAndCommandsTakeTheNewLanguage) {
  Services services;
  zui::setLanguage(zui::Language::German);
  // The language is shared by the whole process; without the restore, later tests would compare
  // German texts with English ones.
  const auto restore = qScopeGuard([] { zui::setLanguage(zui::Language::German); });
  auto frame = MakeFrame();
  // Fills the popups while the language is German, so the change has to reach menus that already
  // have their items.
  frame->FillMenus();
  const auto topTitles = [&frame] {
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions()) titles << top->text();
    return titles;
  };
  const QStringList german = topTitles();
  const QString optionsGerman = frame->Router().action(cmd::Options)->text();
  zui::setLanguage(zui::Language::English);
  // The frame takes up the change through the event loop, so the titles are read only after a
  // pump.
  zuitest::pump(20);
  const QStringList english = topTitles();
  ASSERT_EQ(english.size(), german.size());
  EXPECT_NE(english, german);
  // Asks for the English text by name; merely differing from the German titles would not show that
  // the right language arrived.
  EXPECT_EQ(english.front(), zui::loadString(zui::menuEntries(IDR_MAINFRAME).front().textId, zui::Language::English));
  EXPECT_NE(frame->Router().action(cmd::Options)->text(), optionsGerman);
  EXPECT_EQ(frame->Router().action(cmd::Options)->text(), zui::commandResource(cmd::Options).menuText);
}

TEST(MainFrame, TheKivEditionHidesTheLinksAndOffersOnlyHtml) {
  Services services;
  // Set before the frame is made, since the menus are checked right after it is built, with no
  // sign-in between.
  services.settings.SetEdition(QStringLiteral("Kiv"));
  auto frame = MakeFrame();
  const QList<QAction*> menus = frame->menuBar()->actions();
  // The two menus are hidden, not removed, so the positions in the menu bar stay the same in each
  // edition.
  EXPECT_FALSE(menus[4]->isVisible());
  EXPECT_FALSE(menus[5]->isVisible());
  EXPECT_FALSE(frame->Router().action(cmd::PexLink)->isVisible());
  EXPECT_FALSE(frame->Router().action(cmd::ZavwebLink)->isVisible());
  EXPECT_TRUE(frame->Router().action(cmd::FormatHtml)->isVisible());
  EXPECT_FALSE(frame->Router().action(cmd::FormatRtf)->isVisible());
  for (UINT id : {cmd::KestoPrices, cmd::KeywordList, cmd::CustomerCare})
    EXPECT_FALSE(frame->Router().action(id)->isVisible()) << id;
}

// The price list, the keyword list and the customer service are Help items
// of the other editions, always enabled and handled by the frame.
TEST(MainFrame, TheHelpMenuOffersThePriceListTheKeywordListAndTheCustomerService) {
  Services services;
  auto frame = MakeFrame();
  // The popups are empty until first shown or filled; without this the list of items would be
  // empty.
  frame->FillMenus();
  QMenu* help = frame->menuBar()->actions().last()->menu();
  ASSERT_TRUE(help);
  QStringList items;
  for (QAction* item : help->actions())
    if (!item->isSeparator()) items << item->text();
  EXPECT_EQ(items, (QStringList{u"&Hilfe"_qs, u"&Kurzanleitung"_qs, u"&Feedback"_qs, u"Kesto-Host-&Preisliste"_qs,
                                u"&Stichwortliste"_qs, u"Uvo-Kundenser&vice..."_qs, u"&Info über Zav..."_qs}));
  for (UINT id : {cmd::KestoPrices, cmd::KeywordList, cmd::CustomerCare}) {
    EXPECT_TRUE(frame->Router().action(id)->isVisible()) << id;
    zui::CmdUI ui(id);
    // Starts from disabled, so an enabled state afterwards proves that the frame set it and that
    // it is not just the default.
    ui.Enable(false);
    EXPECT_TRUE(frame->onUpdateCommand(ui)) << id;
    EXPECT_TRUE(ui.enabled()) << id;
    EXPECT_TRUE(frame->onCommand(id)) << id;
  }
}

TEST(MainFrame, ServerLinkButtons) {
  Services services;
  // An entry is split at the U+00BF character into caption, picture name and address. Without that
  // character the whole text is the caption and the address stays empty.
  const CMainFrame::ToolbarEntry plain = CMainFrame::ParseToolbarEntry(QStringLiteral("Nur Titel"));
  EXPECT_EQ(plain.caption, QStringLiteral("Nur Titel"));
  EXPECT_TRUE(plain.url.isEmpty());
  auto frame = MakeFrame();
  // Set before the sign-in, which loads the entries and builds their buttons.
  services.app.entries = {QStringLiteral("Portal\u00BFportal.bmp\u00BFhttps://portal.example")};
  SignIn(services, *frame);
  ASSERT_EQ(frame->ToolbarEntries().size(), 1u);
  EXPECT_EQ(frame->ToolbarEntries()[0].url, QStringLiteral("https://portal.example"));
  // The picture is asked for by its name without the extension.
  EXPECT_TRUE(services.app.imagesAsked.contains(QStringLiteral("portal")));
  EXPECT_FALSE(frame->ToolbarEntries()[0].icon.isNull());
  EXPECT_FALSE(frame->Router().action(cmd::ToolbarEntry)->icon().isNull());
  // The server's link takes the place of the built-in Zavweb link, so exactly one of the two is
  // offered.
  EXPECT_TRUE(frame->Router().action(cmd::ToolbarEntry)->isVisible());
  EXPECT_FALSE(frame->Router().action(cmd::ZavwebLink)->isVisible());
}

TEST(MainFrame, EveryServerLinkGetsAMenuItemAndTheFirstTenASplitButtonItem) {
  Services services;
  auto frame = MakeFrame();
  // Eleven entries are one more than the split button's popup lists, so the menu and the popup
  // must differ.
  for (int i = 0; i < 11; ++i)
    services.app.entries.push_back(QStringLiteral("Link %1\u00BFportal.bmp\u00BFhttps://link%1.example").arg(i));
  SignIn(services, *frame);
  auto ids = [](const QList<QAction*>& actions) {
    std::vector<UINT> out;
    for (QAction* action : actions) out.push_back(action->data().toUInt());
    return out;
  };
  // Finds the menu by the Zavweb action in it, not by its title, and collects the items afresh at
  // each call, because items of an earlier fill may be gone after the entries change.
  auto linkItems = [&] {
    std::vector<QAction*> items;
    for (QAction* top : frame->menuBar()->actions())
      if (top->menu() && top->menu()->actions().contains(frame->Router().action(cmd::ZavwebLink)))
        for (QAction* action : top->menu()->actions())
          if (action->data().toUInt() >= cmd::LinkItemFirst) items.push_back(action);
    return items;
  };
  const std::vector<QAction*> items = linkItems();
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0]->data().toUInt(), cmd::LinkItemFirst);
  // The ids run on past the reserved range: the eleventh item gets LinkItemLast + 1, so it is
  // listed but lies outside the link commands.
  EXPECT_EQ(items[10]->data().toUInt(), cmd::LinkItemLast + 1);
  EXPECT_EQ(items[3]->text(), QStringLiteral("Link 3"));

  // The split button follows the Pex button; its popup lists the first ten.
  QToolButton* split = frame->LinkSplitButton();
  ASSERT_TRUE(split);
  QToolBar* bar = frame->Toolbar(QStringLiteral("Standard"));
  const QList<QAction*> standard = bar->actions();
  QWidget* before = nullptr;
  // Starts at 1 so that a left neighbour exists; if the split button came first, before would stay
  // null and the assertion below would stop the test.
  for (qsizetype i = 1; i < standard.size(); ++i)
    if (bar->widgetForAction(standard[i]) == split) before = bar->widgetForAction(standard[i - 1]);
  auto* pex = qobject_cast<QToolButton*>(before);
  ASSERT_TRUE(pex);
  EXPECT_EQ(pex->defaultAction(), frame->Router().action(cmd::PexLink));
  EXPECT_EQ(split->text(), QStringLiteral("Link 0"));
  // The popup is filled when it is about to show; emitting the signal does that without opening
  // it.
  emit split->menu()->aboutToShow();
  const std::vector<UINT> popup = ids(split->menu()->actions());
  ASSERT_EQ(popup.size(), 10u);
  EXPECT_EQ(popup.front(), cmd::ToolbarEntryFirst);
  EXPECT_EQ(popup.back(), cmd::ToolbarEntryLast);
  EXPECT_EQ(split->menu()->actions()[9]->text(), QStringLiteral("Link 9"));

  // Each item opens its own entry; the eleventh item has no command.
  frame->Router().execute(cmd::LinkItemFirst + 2);
  // The offset is the index of the entry, so + 9 opens Link 9, just as + 2 on the menu items opens
  // Link 2.
  frame->Router().execute(cmd::ToolbarEntryFirst + 9);
  frame->Router().execute(cmd::LinkItemLast + 1);
  EXPECT_EQ(services.app.openedUrls,
            QStringList({QStringLiteral("https://link2.example"), QStringLiteral("https://link9.example")}));

  // Fewer entries at the next login leave no stale items; none at all bring Zavweb back.
  services.app.entries.resize(2);
  frame->LoadToolbarEntries();
  frame->ShowToolbarEntries();
  EXPECT_EQ(linkItems().size(), 2u);
  services.app.entries.clear();
  frame->ShowToolbarEntries();
  EXPECT_TRUE(linkItems().empty());
  EXPECT_TRUE(frame->Router().action(cmd::ZavwebLink)->isVisible());
  EXPECT_FALSE(frame->Router().action(cmd::ToolbarEntry)->isVisible());
}

TEST(MainFrame, PopupsGetTheirItemsWhenFirstShownOrFilledWhileTheirShortcutsWorkFromTheStart) {
  Services services;
  auto frame = MakeFrame();
  const QList<QAction*> menus = frame->menuBar()->actions();
  ASSERT_EQ(menus.size(), 9);
  // Empty popups right after creation show that the filling is really put off.
  for (QAction* top : menus) EXPECT_TRUE(top->menu()->isEmpty()) << top->text().toStdString();
  // Every command of the popups that has keys is on the window already, so its keys reach it.
  std::vector<QKeySequence> keys;
  // Shortcuts in Qt act through the widget an action was added to, so they work before any popup
  // is filled only if the actions are on the frame itself.
  for (QAction* action : frame->actions())
    for (const QKeySequence& key : action->shortcuts()) keys.push_back(key);
  int withKeys = 0;
  for (const zui::MenuEntry& entry : zui::menuEntries(IDR_MAINFRAME)) {
    // Entries with id 0 carry no command, and commands without keys have nothing to look for.
    if (entry.id == 0 || !zui::hasAccelerator(entry.id)) continue;
    ++withKeys;
    for (const QKeySequence& key : zui::commandResource(entry.id).shortcuts)
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << entry.id;
  }
  // Guards the loop above: with no command having keys it would have checked nothing and still
  // passed.
  EXPECT_GT(withKeys, 5);
  // Showing one popup fills them all, once.
  emit menus[1]->menu()->aboutToShow();
  QMenu* file = menus.front()->menu();
  // Taken after the first fill; filling again and showing the popup again must leave the count as
  // it is, or items would appear twice.
  const qsizetype items = file->actions().size();
  EXPECT_TRUE(file->actions().contains(frame->Router().action(cmd::AppExit)));
  for (QAction* top : menus) EXPECT_FALSE(top->menu()->isEmpty()) << top->text().toStdString();
  frame->FillMenus();
  emit file->aboutToShow();
  EXPECT_EQ(file->actions().size(), items);
}

TEST(MainFrame, BatchItemsGoBeforeExitOnceAndOnlyInBatchMode) {
  // Both modes run the same steps, so the plain mode shows that the items do not come without the
  // setting.
  for (bool batchMode : {false, true}) {
    Services services;
    if (batchMode) services.settings.SetIniString(QStringLiteral("USERTYPE"), QStringLiteral("BATCHMODE"), QStringLiteral("1"));
    auto frame = MakeFrame();
    QMenu* file = frame->menuBar()->actions().front()->menu();
    ASSERT_TRUE(file);
    // Shown twice, because the items are added as the popup opens and a second opening must not
    // add them again.
    for (int shown = 0; shown < 2; ++shown) {
      emit file->aboutToShow();
      std::vector<UINT> ids;
      for (QAction* action : file->actions())
        if (!action->isSeparator()) ids.push_back(action->data().toUInt());
      const auto exit = std::find(ids.begin(), ids.end(), cmd::AppExit);
      // Must hold before the iterator is used for the range of three below.
      ASSERT_NE(exit, ids.end());
      EXPECT_EQ(std::count(ids.begin(), ids.end(), cmd::StartBatch), batchMode ? 1 : 0);
      if (batchMode) {
        // Takes the three commands directly before Exit, which also fixes their order.
        EXPECT_EQ(std::vector<UINT>(exit - 3, exit),
                  (std::vector<UINT>{cmd::StartBatch, cmd::SaveBatchTemplate, cmd::SaveBatchResults}));
      }
    }
  }
}

TEST(MainFrame, AReceivedStorageOpensOnceAndClosesWithoutDeletingItOnTheServer) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  frame->OpenAblageTab(u"Eingang");
  // The second call must find the tab of the first by its title; the count of 1 below proves that
  // no second one was opened.
  frame->OpenAblageTab(u"Eingang");
  zuitest::pump();
  ASSERT_EQ(frame->Document().CountSearchTabs(5), 1);
  ASSERT_TRUE(frame->Document().FindSearchTabByTitle(QStringLiteral("Eingang"), 5));
  frame->CloseAblageTab(u"Eingang");
  zuitest::pump();
  EXPECT_EQ(frame->Document().CountSearchTabs(5), 0);
  // The calls are joined into one text so that a part of a name matches; contains() on the list
  // would need the complete entry with its arguments.
  EXPECT_FALSE(services.app.calls.join(u'|').contains(QStringLiteral("DeleteAblage")));
  frame->CloseAblageTab(u"Eingang"); // no such tab: nothing
}

TEST(MainFrame, StoredPlacementIsRestoredMaximisedAndClampedToTheScreens) {
  Services services;
  // Two things are put to the test: the maximised state, which goes with the leading 3, and a
  // position of -500, which lies off the screens.
  services.settings.PutStoredText(QStringLiteral("WindowPos"), false, QStringLiteral("3,-500,-500,900,700"));
  auto frame = std::make_unique<CMainFrame>();
  ASSERT_TRUE(frame->Create());
  frame->ActivateFrame();
  zuitest::pump(10);
  EXPECT_TRUE(frame->isMaximized());
  // Looks at the restored geometry, because that of a maximised window says nothing about the
  // stored position.
  EXPECT_GE(frame->normalGeometry().left(), 0);
  frame->close();
  // Closing writes the placement back, and the maximised state must survive the round trip.
  EXPECT_TRUE(services.settings.GetStoredText(QStringLiteral("WindowPos"), false).startsWith(QLatin1String("3,")));
}

TEST(MainFrame, InactivityEndsOnlyAConnectedSession) {
  Services services;
  auto frame = MakeFrame();
  frame->SetInactivityTimeout64(3600);
  EXPECT_EQ(frame->InactivityTimerId(), 0xFFEE);
  // Called directly, as if the time had run out. The timer is stopped even when there is no
  // session to end, so its id goes back to 0.
  frame->OnInactivityTimer(); // not connected: nothing
  EXPECT_EQ(frame->InactivityTimerId(), 0);
  EXPECT_FALSE(services.app.calls.contains(QStringLiteral("ResetSession 0")));
  // Setting the flag is enough here: the timer looks at the connection, and no rebuilt bars are
  // needed.
  services.app.loggedIn = true;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // 5400 seconds are 5400 / 3600 = 1 hour with 1800 seconds left, which make 30 minutes. The
  // blanks around the numbers below keep a 1 inside another number from matching.
  frame->SetInactivityTimeout64(5400);
  frame->OnInactivityTimer();
  EXPECT_TRUE(services.app.calls.contains(QStringLiteral("ResetSession 0")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral(" 1 ")));  // hours
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral(" 30 "))); // minutes
}

TEST(MainFrame, FullScreenRestoresTheToolbarsItHid) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  // Suche is hidden after a login, so it is shown first to give full screen something to hide and
  // bring back.
  frame->ShowToolbar(QStringLiteral("Suche"), true);
  frame->ToggleFullScreen();
  EXPECT_FALSE(frame->menuBar()->isVisible());
  EXPECT_FALSE(frame->IsToolbarVisible(QStringLiteral("Suche")));
  EXPECT_TRUE(frame->IsToolbarVisible(QStringLiteral("Standard")));
  frame->ToggleFullScreen();
  // The second toggle restores what was visible before, not all the bars: those that were hidden
  // then stay hidden.
  EXPECT_EQ(VisibleToolbars(*frame), (std::vector<QString>{QStringLiteral("Standard"), QStringLiteral("Suche")}));
  EXPECT_TRUE(frame->statusBar()->isVisible());
}

TEST(MainFrame, LoginStepsShowInTheLoginPaneAndTheStatusBar) {
  Services services;
  auto frame = MakeFrame();
  // One call feeds both places, and it works before any sign-in, when the login pane is on show.
  frame->SetStatusText(u"Anmeldung am Server");
  EXPECT_EQ(frame->StatusPaneText(0), QStringLiteral("Anmeldung am Server"));
  EXPECT_EQ(frame->View()->LoginPane()->StateText()->text(), QStringLiteral("Anmeldung am Server"));
}

} // namespace
} // namespace mwtest
