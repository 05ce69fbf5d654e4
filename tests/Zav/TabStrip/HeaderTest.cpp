/*
 * Runs a tab header with its strip, a document and a view against stubbed services, and checks
 * what the user would see or the server be asked. A test opens tabs through the document,
 * activates them through the view and pumps the event loop before it looks at the result. Actions
 * reach the header as clicks, direct calls or app messages whose parameters carry a type or a
 * pointer to a local. The folder tests hold the worker's jobs in a list and run them on demand, so
 * the state before and after the server's answer can be checked separately. Message box answers
 * are scripted before the step that opens the box.
 */
#include "StripFixture.h"
#include "StubView.h"

#include "FrameManager/FMTheme.h"
#include "FrameManager/FormatText.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>

namespace striptest {
namespace {

using zuitest::pixel;
using zuitest::pump;

// Logos of the resource cache, so the header paints and places as in the program.
class AppWithLogos : public stubs::StubApp {
 public:
  // Each logo has a flat colour of its own, so a single pixel tells which one was painted: index 0
  // gives 0xC8C8C8, index 1 gives 0x000078, any other index 0x007800.
  QImage GetResourceBitmap(int index) override {
    QImage image(index == 0 ? QSize(10, 12) : QSize(60, 40), QImage::Format_RGB32);
    image.fill(index == 0 ? QColor(200, 200, 200) : index == 1 ? QColor(0, 0, 120) : QColor(0, 120, 0));
    return image;
  }
};

// Member order matters: the view holds on to the document, and both work with the services, so the
// services are built first and destroyed last.
struct Program {
  // Login and the single-line option are set before the groups are created. A test that changes a
  // service later has to call the matching header method again to see the effect.
  explicit Program(bool singleLine = true) {
    services.app.loggedIn = true;
    services.settings.PutBool(kOptionSingleLineTabs, singleLine);
    header().CreateTabGroups();
    header().UpdateAppearance();
  }
  CDlgHeader& header() { return view.Header(); }
  CTabGroupDlg& strip() { return header().Strip(); }
  // Returns the number the document gave the tab within its type. A negative number means no tab
  // was opened; nothing is activated then, and the caller gets that number back.
  int Open(int type, const QString& title = {}) {
    const int number = doc.OpenSearchTab(type, -1, title, false, false);
    if (number >= 0) view.ActivateSearchTab(type, number, false);
    pump();
    return number;
  }
  // A key is type * 10 + number, so 20 is the first tab of type 2. The set index that comes with
  // it is dropped.
  int SelectedKey() {
    int key = 0, set = 0;
    header().GetSelectedKey(key, set);
    return key;
  }
  stubs::ScopedServices services;
  CZavDoc doc;
  stubs::StubView view{doc};
};

TEST(Header, CloseButtonsFollowTheNumberOfTabsOfAType) {
  Program p;
  p.Open(0);
  EXPECT_FALSE(p.header().IsTabClosable(0, 0)); // the only search tab
  p.Open(1);
  EXPECT_FALSE(p.header().IsTabClosable(0, 0)); // one of its type
  EXPECT_FALSE(p.header().IsTabClosable(1, 0));
  // The second tab of type 0 also changes the first one: both become closable, while the lone tab
  // of type 1 stays as it was.
  p.Open(0);
  EXPECT_TRUE(p.header().IsTabClosable(0, 0));
  EXPECT_TRUE(p.header().IsTabClosable(0, 1));
  EXPECT_FALSE(p.header().IsTabClosable(1, 0));
  // Types 5 and 6 can be closed even as the single tab of their type. Closing and deleting are
  // separate flags: of these two, type 5 alone is deletable. IsDeletable takes the key, 50 or 60,
  // not type and number.
  p.Open(5, QStringLiteral("Presse"));
  p.Open(6);
  EXPECT_TRUE(p.header().IsTabClosable(5, 0));
  EXPECT_TRUE(p.strip().IsDeletable(50));
  EXPECT_TRUE(p.header().IsTabClosable(6, 0));
  EXPECT_FALSE(p.strip().IsDeletable(60));
  p.services.app.internal = true;
  // The tabs exist already when the user becomes internal, so their flags have to be worked out
  // anew.
  p.header().RefreshTabFlags();
  EXPECT_TRUE(p.header().IsTabClosable(1, 0)); // internal users close every tab
}

TEST(Header, ClickingACloseButtonClosesTheSearchTabAndItsLayout) {
  Program p;
  p.Open(0);
  p.Open(0);
  ASSERT_TRUE(p.header().IsTabClosable(0, 1));
  CMyXTPTabControl* control = p.strip().ControlAt(0, 0);
  // The item is looked up by its caption, which leaves the order of the tabs in the control open.
  // If no caption matches, -1 stays and the assertion below stops the test before GetItem is
  // called with it.
  int second = -1;
  for (int i = 0; i < control->GetItemCount(); ++i)
    if (control->GetItem(i).caption == p.header().GetTabText(0, 1)) second = i;
  ASSERT_GE(second, 0);
  const QPoint onClose = CMyAppearanceSet::CloseButtonRect(control->GetItem(second).rect).toQRect().center();
  // The pointer comes over the button before it is pressed, as it would with a real mouse.
  zuitest::mouseMove(control, onClose);
  zuitest::click(control, onClose);
  pump();
  EXPECT_FALSE(p.doc.FindSearchTab(0, 1));
  // The tab left over keeps its number 0.
  EXPECT_EQ(p.header().GetTabNumbers(0), std::vector<int>{0});
  EXPECT_FALSE(p.header().IsTabClosable(0, 0)); // the last of its kind keeps no close button
}

TEST(Header, CtrlTabSkipsTypesTheUserMayNotUse) {
  Program p;
  p.Open(0);
  p.Open(1);
  p.Open(2);
  p.view.ActivateSearchTab(0, 0, false);
  pump();
  ASSERT_EQ(p.SelectedKey(), 0);
  // The strip holds the keys 0, 10 and 20. With type 1 barred, one step forward from 0 passes over
  // 10 and lands on 20.
  p.services.app.allowedTypes[1] = false;
  p.header().SwitchTab(1);
  EXPECT_EQ(p.SelectedKey(), 20);
  // This replaces the whole table: the three open types and the new-window type 7 are all barred.
  // The search for the next tab then has to end without a candidate and leave 20 selected.
  p.services.app.allowedTypes = {{0, false}, {1, false}, {2, false}, {7, false}};
  p.header().SwitchTab(1);
  EXPECT_EQ(p.SelectedKey(), 20); // nothing usable: nothing moves
}

TEST(Header, HoldingCtrlMovesTheHighlightAndReleasingActivatesOnce) {
  Program p;
  p.Open(0);
  p.Open(1);
  p.Open(2);
  p.Open(4);
  p.view.ActivateSearchTab(0, 0, false);
  pump();
  // Opening and activating the tabs has filled this record, so it is emptied to count the
  // activations of the switch alone.
  p.view.activated.clear();
  // Three steps from key 0 go over 10 and 20 to 40. The steps move the selected key, but the view
  // hears nothing until EndTabSwitch.
  for (int i = 0; i < 3; ++i) {
    p.header().SwitchTab(1);
    pump();
  }
  EXPECT_TRUE(p.view.activated.empty());
  const int key = p.SelectedKey();
  EXPECT_EQ(key, 40);
  p.header().EndTabSwitch();
  ASSERT_EQ(p.view.activated.size(), 1u);
  // Key 40 splits into type 4 and number 0, the pair the view is expected to receive.
  EXPECT_EQ(p.view.activated[0], (std::pair{key / 10, key % 10}));
}

TEST(Header, ATabOfATypeTheUserMayNotUseIsRefused) {
  Program p;
  p.Open(0);
  p.Open(1);
  p.view.ActivateSearchTab(0, 0, false);
  pump();
  // The type is barred after its tab was opened, so that there is a tab to click.
  p.services.app.allowedTypes[1] = false;
  zuitest::ScriptedMessageBoxes boxes;
  // The answer has to be waiting before the click, as the box comes up while the click is being
  // handled.
  boxes.answer(IDOK);
  p.view.activated.clear();
  CMyXTPTabControl* control = p.strip().ControlAt(0, 0);
  int archiv = -1;
  for (int i = 0; i < control->GetItemCount(); ++i)
    if (control->GetItem(i).caption == p.header().GetTabText(1, 0)) archiv = i;
  ASSERT_GE(archiv, 0);
  zuitest::click(control, control->GetItem(archiv).rect.toQRect().center());
  pump();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(645));
  // Other activations are allowed here, such as going back to the earlier tab; what must not
  // appear is one of type 1.
  for (auto [type, number] : p.view.activated) EXPECT_NE(type, 1);
  EXPECT_EQ(p.SelectedKey(), 0); // the previous selection is back
}

TEST(Header, TestServerTurnsTheHeaderLightGreen) {
  Program p;
  p.services.settings.SetIniString(QStringLiteral("NETWORK"), QStringLiteral("HOST0"), QStringLiteral("ZavTest.example.org"));
  // The constructor has already set the colours without this host, so the appearance is worked out
  // again. The strip has to take on the same colour as the header.
  p.header().UpdateAppearance();
  EXPECT_EQ(p.header().GetBkColor(), CDlgHeader::kTestServerColour);
  EXPECT_EQ(p.strip().GetBkColor(), CDlgHeader::kTestServerColour);
}

TEST(Header, RemovingTheNewWindowOrATemporaryTabDoesNothing) {
  Program p;
  p.Open(0);
  // Comparing the full list of keys also catches a call that removes some other tab. Type 7 stands
  // for the new-window tab, number -1 for a temporary one.
  const std::vector<int> keys = p.strip().GetAllKeys();
  p.header().RemoveTab(7, 0);
  p.header().RemoveTab(0, -1);
  EXPECT_EQ(p.strip().GetAllKeys(), keys);
}

TEST(Header, DeletingTheLastFolderTabOpensANewsTabFirst) {
  Program p;
  p.services.app.ablageNames = {QStringLiteral("Presse")};
  p.Open(5, QStringLiteral("Presse"));
  ASSERT_EQ(p.doc.Tabs().size(), 1u);
  p.services.settings.PutBool(kOptionAblageDelete, false); // no question
  BYTE answer = 0;
  // A tab record holds the key first, then the type: 50 is tab 0 of type 5.
  const TabRecord record{50, 5};
  // The header writes its decision through the pointer in wParam and returns 1 for a handled
  // message. Both pointers lead to locals, so the message has to be handled before the call
  // returns.
  ASSERT_EQ(zui::sendAppMessage(&p.header(), TAB_MSG_QUERYDELETE, reinterpret_cast<WPARAM>(&answer),
                                reinterpret_cast<LPARAM>(&record)),
            1);
  ASSERT_EQ(answer, 1);
  // The position is row, placement and item; the folder's tab is item 0 of the first control.
  p.strip().MsgCloseTab({0, 0, 0}, true);
  pump();
  EXPECT_TRUE(p.doc.FindSearchTab(0, 0));
  EXPECT_FALSE(p.doc.FindSearchTab(5, 0));
  EXPECT_TRUE(p.services.app.calls.contains(QStringLiteral("DeleteAblage Presse")));
}

TEST(Header, DeleteQuestionCanBeSwitchedOffByItsCheckBox) {
  Program p;
  p.Open(5, QStringLiteral("Presse"));
  const TabRecord record{50, 5};
  BYTE answer = 0;
  // Declining the question leaves the answer at 0, so the strip may not delete the tab.
  p.services.app.messageBoxAnswer = IDNO;
  zui::sendAppMessage(&p.header(), TAB_MSG_QUERYDELETE, reinterpret_cast<WPARAM>(&answer), reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(p.services.app.calls.back().contains(zui::FormatText(zui::loadString(289), QStringLiteral("Presse"))));
  p.services.app.messageBoxAnswer = IDYES;
  // With the box ticked, agreeing does two things: it allows this deletion and turns the option
  // off, after which deletions go ahead without a question.
  p.services.app.checkTicked = true;
  zui::sendAppMessage(&p.header(), TAB_MSG_QUERYDELETE, reinterpret_cast<WPARAM>(&answer), reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(p.services.settings.GetBool(kOptionAblageDelete));
}

// The name dialog avoids the folders the strip's worker read: the window's thread asks no server.
TEST(Header, NewTabOfAFolderAsksForItsName) {
  Program p;
  p.Open(0);
  p.services.app.ablageNames = {QStringLiteral("Presse")};
  p.strip().RefreshFolderNames();
  // Waiting for the end of the read is not enough by itself; the names are compared too, so the
  // test goes on only with the list this read brought.
  ASSERT_TRUE(zuitest::pumpUntil([&] {
    return !p.strip().FolderNames().IsReading() && p.strip().FolderNames().Names() == QStringList{QStringLiteral("Presse")};
  }));
  p.services.app.askedNameOk = true;
  p.services.app.askedName = QStringLiteral("Sport");
  // lParam carries the type of the wanted tab. For type 5 the name comes from the dialog, whose
  // scripted answer is set above; type 1 further down opens without one.
  zui::sendAppMessage(&p.header(), TAB_MSG_NEWTAB, static_cast<WPARAM>(-1), 5);
  pump();
  EXPECT_EQ(p.services.app.askedOwnFolders, QStringList{QStringLiteral("Presse")});
  ASSERT_TRUE(p.doc.FindSearchTabByTitle(QStringLiteral("Sport"), 5));
  EXPECT_EQ(p.view.activated.back(), (std::pair{5, 0}));
  zui::sendAppMessage(&p.header(), TAB_MSG_NEWTAB, 0, 1);
  pump();
  EXPECT_TRUE(p.doc.FindSearchTab(1, 0));
}

// The server refusing a folder call (or the session gone) is told with its
// reason; nothing leaves the tab strip's handlers and no tab opens for a
// folder whose replacement was refused.
TEST(Header, AFolderCallTheServerRefusesIsToldAndOpensNothing) {
  // Declared ahead of the Program, the script outlives it and is still in place while the window
  // is torn down.
  zuitest::ScriptedMessageBoxes boxes;
  Program p;
  p.services.app.ablageNames = {QStringLiteral("Presse")};
  p.Open(5, QStringLiteral("Presse"));
  p.services.settings.PutBool(kOptionAblageDelete, false);
  p.services.app.folderResult = E_FAIL;
  boxes.answer(IDOK);
  // The pump belongs inside the check, because the answer to the folder call may be handled there
  // and not in the call itself.
  EXPECT_NO_THROW({
    p.strip().MsgCloseTab({0, 0, 0}, true);
    pump();
  });
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Ablage gesperrt"));
  EXPECT_NE(boxes.shown().back().type & MB_ICONERROR, 0u);
  EXPECT_TRUE(p.doc.FindSearchTabByTitle(QStringLiteral("Presse"), 5)) << "the folder is there: so is its tab";

  // The server still refuses, so asking for a new folder brings the second box in all and no tab
  // named Sport.
  p.services.app.askedNameOk = true;
  p.services.app.askedName = QStringLiteral("Sport");
  boxes.answer(IDOK);
  EXPECT_NO_THROW({
    zui::sendAppMessage(&p.header(), TAB_MSG_NEWTAB, static_cast<WPARAM>(-1), 5);
    pump();
  });
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_FALSE(p.doc.FindSearchTabByTitle(QStringLiteral("Sport"), 5));
}

// A new folder tab of a name in use: the check and the replacement run on the
// worker while the window goes on; the folder is deleted only when the user
// agrees, and a refusal of the deletion is told once with the server's text.
// The replaced folder's own tab goes only once the server has deleted it.
TEST(Header, ANewFolderTabOfANameInUseReplacesTheFolderOnTheWorkerOnlyWhenAgreed) {
  // answer is the user's reply to the replacement question, and refused makes the server fail the
  // deletion. deleted and opened are the expected end: the folder gone from the server's list, and
  // a tab of that name present. In the last row opened is true although nothing was replaced,
  // because the old tab stays.
  struct Case {
    const char* what;
    int answer;
    bool refused;
    bool deleted, opened;
    bool tabOpen; // the folder's tab is open when the new one is asked for
  } cases[] = {{"agreed", IDYES, false, true, true, false},
               {"refused", IDYES, true, false, false, false},
               {"declined", IDNO, false, false, false, false},
               {"agreed, its tab open", IDYES, false, true, true, true},
               {"refused, its tab open", IDYES, true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zuitest::ScriptedMessageBoxes boxes;
    Program p;
    if (c.tabOpen) p.Open(5, QStringLiteral("Presse"));
    else p.Open(0);
    stubs::StubApp& app = p.services.app;
    app.ablageNames = {QStringLiteral("Presse")};
    // Folder jobs are now collected instead of run, which lets the test look at the window between
    // a request and its answer.
    app.holdFolderWork = true;
    app.askedNameOk = true;
    app.askedName = QStringLiteral("Presse");
    zui::sendAppMessage(&p.header(), TAB_MSG_NEWTAB, static_cast<WPARAM>(-1), 5);
    pump();
    ASSERT_EQ(app.heldFolderWork.size(), 1u) << "the names are read on the worker";
    EXPECT_TRUE(boxes.shown().empty());
    bool answered = false;
    // The timer can fire only if the event loop is running, so this shows that the held job does
    // not block the window.
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(zuitest::pumpUntil([&] { return answered; })) << "the window answers meanwhile";
    boxes.answer(c.answer);
    app.RunHeldFolderWork();
    pump();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), QStringLiteral("Presse")));
    // Agreeing queues a second job. Declining ends the matter here, with no deletion asked for.
    if (c.answer == IDYES) {
      ASSERT_EQ(app.heldFolderWork.size(), 1u) << "the deletion runs on the worker";
      EXPECT_FALSE(app.calls.contains(QStringLiteral("DeleteAblage Presse")));
      if (c.refused) {
        // The failure is switched on after the names were read, so it hits the deletion and not
        // the check before it.
        app.folderResult = E_FAIL;
        boxes.answer(IDOK);
      }
      EXPECT_EQ(p.strip().GetTabCount(5), c.tabOpen ? 1 : 0) << "the tab waits for the server's answer";
      app.RunHeldFolderWork();
      pump();
    }
    // The call is recorded when it is made, so it appears for a refused deletion too. Whether the
    // folder really went is seen from the server's list in the next check.
    EXPECT_EQ(app.calls.contains(QStringLiteral("DeleteAblage Presse")), c.answer == IDYES);
    EXPECT_EQ(std::find(app.ablageNames.begin(), app.ablageNames.end(), QStringLiteral("Presse")) == app.ablageNames.end(), c.deleted);
    EXPECT_EQ(p.doc.FindSearchTabByTitle(QStringLiteral("Presse"), 5) != nullptr, c.opened);
    EXPECT_EQ(p.strip().GetTabCount(5), c.opened ? 1 : 0) << "one tab of the folder, never two";
    EXPECT_EQ(boxes.shown().size(), c.refused ? 2u : 1u);
    if (c.refused) {
      EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Ablage gesperrt"));
    }
  }
}

// Deleting a folder's tab deletes the folder on the worker while the window
// goes on; the tab stays until the server has deleted it (the last one gives
// way to a news tab first), and a refusal is told once with the server's text.
TEST(Header, ADeletedFolderTabGoesOnlyOnceTheServerHasDeletedItsFolder) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "agreed");
    zuitest::ScriptedMessageBoxes boxes;
    Program p;
    stubs::StubApp& app = p.services.app;
    app.ablageNames = {QStringLiteral("Presse")};
    p.Open(5, QStringLiteral("Presse"));
    p.services.settings.PutBool(kOptionAblageDelete, false); // no question
    app.holdFolderWork = true;
    // Starts from an empty list, so that the count of one below is the deletion alone.
    app.heldFolderWork.clear();
    p.strip().MsgCloseTab({0, 0, 0}, true);
    pump();
    ASSERT_EQ(app.heldFolderWork.size(), 1u) << "the deletion runs on the worker";
    EXPECT_TRUE(p.doc.FindSearchTab(5, 0)) << "the tab stays while the server deletes";
    EXPECT_EQ(p.strip().GetTabCount(5), 1);
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(zuitest::pumpUntil([&] { return answered; })) << "the window answers meanwhile";
    // While the first deletion is pending, a second question is answered with 0 and a second close
    // adds no job, which leaves the list at one.
    BYTE again = 0;
    const TabRecord record{50, 5};
    zui::sendAppMessage(&p.header(), TAB_MSG_QUERYDELETE, reinterpret_cast<WPARAM>(&again), reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(again, 0) << "a folder being deleted is not deleted twice";
    p.strip().MsgCloseTab({0, 0, 0}, true);
    EXPECT_EQ(app.heldFolderWork.size(), 1u);
    if (refused) {
      app.folderResult = E_FAIL;
      boxes.answer(IDOK);
    }
    app.RunHeldFolderWork();
    pump();
    EXPECT_EQ(app.calls.count(QStringLiteral("DeleteAblage Presse")), 1);
    // The two outcomes mirror each other: refused keeps the folder's tab and opens no news tab,
    // agreed removes it and opens one.
    EXPECT_EQ(p.doc.FindSearchTab(5, 0) != nullptr, refused);
    EXPECT_EQ(p.strip().GetTabCount(5), refused ? 1 : 0);
    EXPECT_EQ(p.doc.FindSearchTab(0, 0) != nullptr, !refused) << "the last folder tab gives way to a news tab";
    ASSERT_EQ(boxes.shown().size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ablage gesperrt"));
    }
  }
}

// Renaming a folder's tab renames the folder on the worker (deleting the one
// of the new name first when the user agrees to replace it); the tab takes
// the name only once the server has renamed, and a refusal is told once: in
// the server's words, or not again where the connection has told it already.
TEST(Header, ARenamedFolderTabTakesTheNameOnlyOnceTheServerHasRenamedTheFolder) {
  // S_FALSE means not renamed but already reported, so it leaves the old title and expects no box,
  // whereas E_FAIL expects an error box. told lists the boxes in the order they come up: "replace"
  // is answered with yes, "error" with OK.
  struct Case {
    const char* what;
    const char* to;
    HRESULT answer;
    const char* title; // the tab's title afterwards
    std::vector<const char*> told;
  } cases[] = {
      {"renamed", "Archiv", S_OK, "Archiv", {}},
      {"replacing", "Sport", S_OK, "Sport", {"replace"}},
      {"refused, told by the connection", "Archiv", S_FALSE, "Presse", {}},
      {"failed", "Archiv", E_FAIL, "Presse", {"error"}},
      {"replacing, the rename failing after the other folder went", "Sport", E_FAIL, "Presse", {"replace", "error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zuitest::ScriptedMessageBoxes boxes;
    Program p;
    stubs::StubApp& app = p.services.app;
    app.ablageNames = {QStringLiteral("Presse"), QStringLiteral("Sport")};
    p.Open(5, QStringLiteral("Presse"));
    p.Open(5, QStringLiteral("Sport"));
    p.strip().RefreshFolderNames();
    // The names are read to the end before jobs are held back, so the read itself is not caught in
    // the list.
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !p.strip().FolderNames().IsReading(); }));
    app.holdFolderWork = true;
    app.renameResult = c.answer;
    const QString to = QString::fromUtf8(c.to);
    for (const char* box : c.told) boxes.answer(std::string(box) == "replace" ? IDYES : IDOK);
    // Finds the set whose front tab has key 50, the Presse folder. Empty sets are passed over
    // first, because front() on an empty list is undefined.
    int setIndex = -1;
    for (int i = 0; i < p.strip().SetCount(); ++i)
      if (!p.strip().SetAt(i)->tabs.empty() && p.strip().SetAt(i)->tabs.front()->key == 50) setIndex = i;
    ASSERT_GE(setIndex, 0);
    // The caption is kept from before the rename, since after a refusal it has to be exactly the
    // same again.
    const QString shown = p.header().GetTabText(5, 0);
    p.strip().RenameTab({0, 0, setIndex}, to, setIndex);
    pump();
    EXPECT_FALSE(app.calls.contains(QStringLiteral("RenameAblage Presse -> %1").arg(to))) << "renamed on the worker";
    EXPECT_EQ(p.header().GetTabText(5, 0), shown);
    EXPECT_EQ(p.doc.FindSearchTab(5, 0)->GetTitle(), QStringLiteral("Presse"));
    // One run covers the whole exchange: for Sport both the deletion of the old folder and the
    // rename are expected after it.
    app.RunHeldFolderWork();
    pump();
    EXPECT_TRUE(app.calls.contains(QStringLiteral("RenameAblage Presse -> %1").arg(to)));
    EXPECT_EQ(app.calls.contains(QStringLiteral("DeleteAblage Sport")), to == QStringLiteral("Sport"));
    const QString title = QString::fromUtf8(c.title);
    ASSERT_TRUE(p.doc.FindSearchTab(5, 0));
    EXPECT_EQ(p.doc.FindSearchTab(5, 0)->GetTitle(), title);
    EXPECT_EQ(p.header().GetTabText(5, 0), c.answer == S_OK ? title : shown);
    // Sport was opened second, so its tab has number 1. It goes in both replacing rows, even in
    // the one where Presse then keeps its name.
    EXPECT_EQ(p.doc.FindSearchTab(5, 1) != nullptr, to != QStringLiteral("Sport"))
        << "the replaced folder's tab goes with its folder, also when the rename then fails";
    ASSERT_EQ(boxes.shown().size(), c.told.size());
    if (!c.told.empty() && std::string(c.told.back()) == "error") {
      EXPECT_NE(boxes.shown().back().type & MB_ICONERROR, 0u);
    }
  }
}

TEST(Header, GroupStatesOfTheMultiRowStripAreStored) {
  Program p(false);
  p.services.app.internal = true;
  // The groups were first created for a user who was not internal, so they are created again after
  // the change.
  p.header().CreateTabGroups();
  // Each entry is a group's type with 1 for shown or 0 for hidden: here group 0 is shown and group
  // 1 is not. The text has to be stored unchanged.
  const QString states = QStringLiteral("0(1);1(0);");
  zui::sendAppMessage(&p.header(), TAB_MSG_GROUPSCHANGED, 0, reinterpret_cast<LPARAM>(&states));
  EXPECT_EQ(p.services.settings.GetString(kStringTabGroups), states);
  EXPECT_EQ(p.header().minimumHeight(), 0);
  zui::Size minimum, maximum;
  p.header().GetMinMaxSize(minimum, maximum);
  EXPECT_EQ(minimum, (zui::Size{475, 65}));
}

// The header with its logos and the band that joins the selected tab to the
// pane below, in every frame-manager theme.
TEST(Header, PaintsLogosAndTheBandUnderTheSelectedTab) {
  for (int theme = 0; theme < 4; ++theme) {
    // Declared before the Program and so destroyed after it; the header can ask it for logos
    // throughout the pass.
    AppWithLogos app;
    Program p;
    app.loggedIn = true;
    SetAppServices(&app);
    FMSelectTheme(theme);
    // The constructor built the header with the plain stub, so groups and appearance are set up
    // again with the logos and the chosen theme.
    p.header().CreateTabGroups();
    p.header().UpdateAppearance();
    p.Open(0);
    p.Open(1);
    p.view.ActivateSearchTab(1, 0, false);
    pump();
    const QImage image = zuitest::grabWidget(&p.header());
    zuitest::saveArtefact(image, QStringLiteral("Header_theme%1").arg(theme));
    const int w = image.width();
    // The logos are 60 pixels wide. The right one covers w - 60 to w - 1, so w - 61 is the last
    // column of its neighbour.
    EXPECT_EQ(pixel(image, w - 1, 39), 0x007800u);  // company logo, bottom right
    EXPECT_EQ(pixel(image, w - 61, 39), 0x000078u); // product logo left of it
    EXPECT_EQ(pixel(image, 5, 39), 0xC8C8C8u);      // the underline from the left edge
    const zui::Rect band = p.strip().GetSelectedItemRect();
    ASSERT_GT(band.Width(), 0);
    // QRect::bottom() is the last row inside the strip, so one more is the first row below it,
    // where the band begins.
    const int b = p.strip().geometry().bottom() + 1;
    // A COLORREF keeps red in its lowest byte, unlike an image pixel. Rgb swaps the ends: 0xDCADDB
    // for group 1 is compared as 0xDBADDC.
    EXPECT_EQ(pixel(image, band.left + 20, b + 5), Rgb(kGroupColour[1])); // the band in the group colour
    EXPECT_EQ(pixel(image, band.left, b + 5), 0xDEDDD8u);                // its edge line
    if (theme == 0) {
      EXPECT_TRUE(zuitest::matchesGolden(image, QStringLiteral("Header_selected")));
    }
    // Puts the Program's own stub back before both objects are destroyed at the end of the pass.
    SetAppServices(&p.services.app);
  }
  // The theme is global, so the first one is chosen again for the tests that follow.
  FMSelectTheme(0);
}

} // namespace
} // namespace striptest
