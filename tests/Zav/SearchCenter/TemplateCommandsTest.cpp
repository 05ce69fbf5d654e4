// The search center's template commands reach the installed template
// dialogs with the pane's session, its kind, the chosen template and the
// one-click command; a save fills the template box anew.
#include "FrameManager/TemplateDialogs.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "TabStrip/TabStripTypes.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

using zuitest::pumpUntil;

class RecordingTemplateDialogs : public ITemplateDialogs {
 public:
  RecordingTemplateDialogs() { SetTemplateDialogs(this); }
  ~RecordingTemplateDialogs() override { SetTemplateDialogs(nullptr); }
  struct Call {
    int kind;
    bool withTemplate;
    QString name, owner;
    UINT command;
  };
  bool SaveSearchAsTemplate(QWidget*, IUnknown* recherche, int kind, IUnknown* suchvorlage, const QString& name,
                            const QString& owner, UINT command, QString& savedName) override {
    calls.push_back({kind, recherche && suchvorlage, name, owner, command});
    savedName = QStringLiteral("Neu");
    return saveAnswer;
  }
  bool AdministerTemplates(QWidget*) override {
    ++administrations;
    return false;
  }
  bool DeleteTemplate(QWidget*, IUnknown* recherche, const QString& name, const QString& owner) override {
    deletions.push_back({0, recherche != nullptr, name, owner, 0});
    return false;
  }
  std::vector<Call> calls, deletions;
  int administrations = 0;
  bool saveAnswer = true;
};

class TemplateCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::Start().release();
    ASSERT_TRUE(session->SignedIn());
    ASSERT_EQ(session->SeedDemoTemplates(), 40u);
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  TemplateCommandsTest() : pane(tab.center) {}
  ~TemplateCommandsTest() override { services.JoinAll(); }

  static CServerSession* session;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  sctest::SearchTabLayout tab;
  CDlgSearchCenter* pane;
  RecordingTemplateDialogs dialogs;
};
CServerSession* TemplateCommandsTest::session = nullptr;

TEST_F(TemplateCommandsTest, SaveDefaultAndAlertCommandsOpenTheSaveDialogOfThePanesTemplate) {
  ASSERT_TRUE(pane->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  for (UINT command : {33321u, 57603u, 33113u, 180u, 181u}) EXPECT_TRUE(pane->OnCommandEx(command)) << command;
  ASSERT_EQ(dialogs.calls.size(), 5u);
  const UINT expected[] = {0, 0, 0, 180, 181};
  for (size_t i = 0; i < dialogs.calls.size(); ++i) {
    EXPECT_EQ(dialogs.calls[i].kind, 0);
    EXPECT_TRUE(dialogs.calls[i].withTemplate);
    EXPECT_EQ(dialogs.calls[i].command, expected[i]);
    EXPECT_FALSE(dialogs.calls[i].name.isEmpty()); // the template the binding chose
  }
  EXPECT_TRUE(pane->OnCommandEx(33212u));
  EXPECT_EQ(dialogs.administrations, 1);
  EXPECT_TRUE(pane->OnCommandEx(32771u));
  ASSERT_EQ(dialogs.deletions.size(), 1u);
  EXPECT_TRUE(dialogs.deletions[0].withTemplate);
  EXPECT_EQ(dialogs.deletions[0].name, dialogs.calls[0].name) << "the box's template is chosen first";
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
}

// The template commands' states come from the box: a refresh asks the
// server nothing, also after a repair emptied the session's template list.
TEST_F(TemplateCommandsTest, TheTemplateCommandsStatesAskTheServerNothing) {
  ASSERT_TRUE(pane->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  session->LoseSession();
  LONG repaired = 0;
  ASSERT_EQ(session->Connection()->Repair(CComBSTR(u"6.8.2.24"), &repaired), S_OK);
  ASSERT_EQ(repaired, 1);
  const auto reads = session->ServerCalls("r_GetSuchvorlageNamen");
  for (UINT command : {32771u, 33212u}) {
    zui::CmdUI ui(command);
    pane->OnUpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled()) << command << ": the box lists the demo's templates";
  }
  EXPECT_EQ(session->ServerCalls("r_GetSuchvorlageNamen"), reads) << "no call from the window's thread";
  // A tab whose box lists none has nothing to delete or administer.
  sctest::SearchTabLayout unbound;
  for (UINT command : {32771u, 33212u}) {
    zui::CmdUI ui(command);
    unbound.center->OnUpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled()) << command;
  }
}

// The links of the alert display and of the search description: 4 and 6
// to 9 save the pane's search, 5 administers the templates, 11 saves the
// search the list shows; none of them answers "not available".
TEST_F(TemplateCommandsTest, TheLinksOfThePaneAndOfTheDescriptionOpenTheirTemplateDialogs) {
  std::vector<QString> boxes;
  const auto previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  ASSERT_TRUE(pane->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  for (int link : {4, 6, 7, 8, 9}) EXPECT_EQ(zui::sendAppMessage(pane, WM_HTMLLINK, link, 0), 1) << link;
  ASSERT_EQ(dialogs.calls.size(), 5u);
  for (const auto& call : dialogs.calls) EXPECT_TRUE(call.withTemplate && call.command == 0);
  zui::sendAppMessage(pane, WM_HTMLLINK, 5, 0);
  EXPECT_EQ(dialogs.administrations, 1);

  // Link 11 saves the list's search under no name of its own.
  pane->ClearComboSelection();
  pane->SetSuchbegriff(QStringLiteral("Bahn"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_TRUE(tab.list->GetSearch());
  dialogs.calls.clear();
  zui::sendAppMessage(pane, WM_HTMLLINK, 11, 0);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_TRUE(dialogs.calls[0].withTemplate) << "the search's own template";
  EXPECT_TRUE(dialogs.calls[0].name.isEmpty());
  EXPECT_EQ(dialogs.calls[0].kind, 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
  zui::setMessageBoxHandler(previous);
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
}

// The template box ends with "Als Suchvorlage speichern…": picking it saves
// the search; a cancelled save leaves the box without a selection.
TEST_F(TemplateCommandsTest, TheBoxsCommandItemSavesTheSearchAsATemplate) {
  ASSERT_TRUE(pane->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  CSuchvorlageComboBox* box = pane->TemplateBox();
  const int last = box->count() - 1;
  ASSERT_GE(last, 1);
  EXPECT_EQ(box->itemText(last), zui::loadString(810));
  EXPECT_EQ(box->GetItem(last)->kind, CSuchvorlageComboBox::kCommandItemKind);
  EXPECT_TRUE(box->GetItem(last)->secondText.isEmpty());
  pane->ReloadTemplates();
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  int commands = 0;
  for (int i = 0; i < box->count(); ++i) commands += box->GetItem(i)->kind == CSuchvorlageComboBox::kCommandItemKind;
  EXPECT_EQ(commands, 1) << "a refill keeps one command item, at the end";
  EXPECT_EQ(box->GetItem(box->count() - 1)->kind, CSuchvorlageComboBox::kCommandItemKind);

  dialogs.saveAnswer = false;
  const QString before = box->GetCurSuchvorlage();
  box->setCurrentIndex(box->count() - 1);
  emit box->activated(box->count() - 1); // as the user's pick
  ASSERT_TRUE(pumpUntil([&] { return !dialogs.calls.empty(); }, 5000));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_TRUE(dialogs.calls[0].withTemplate);
  EXPECT_NE(dialogs.calls[0].name, zui::loadString(810)) << "the command is no template's name";
  EXPECT_EQ(box->currentIndex(), -1) << "cancelled: no selection, not the command item";
  EXPECT_FALSE(before.isEmpty());
  // No context menu for it either: it has no owner.
  EXPECT_TRUE(box->GetCurUser().isEmpty());
}

// The pane's menu for the chosen template: the default and the alert switch
// show their state, the alert settings are a plain command.
TEST_F(TemplateCommandsTest, TheContextMenuChecksOnlyTheDefaultAndTheAlertSwitch) {
  ASSERT_TRUE(pane->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
  ASSERT_FALSE(pane->TemplateBox()->GetCurUser().isEmpty()) << "a template of an owner is chosen";
  std::vector<std::pair<UINT, bool>> items;
  const PopupTracker previous = SetPopupTracker([&](QMenu& menu, QPoint) -> UINT {
    for (QAction* action : menu.actions()) items.emplace_back(action->data().toUInt(), action->isCheckable());
    return 0;
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), pane->mapToGlobal(QPoint(1, 1)));
  QCoreApplication::sendEvent(pane, &event);
  SetPopupTracker(previous);
  const std::vector<std::pair<UINT, bool>> expected{{180, true}, {33113, false}, {181, true}};
  EXPECT_EQ(items, expected);
}

} // namespace
