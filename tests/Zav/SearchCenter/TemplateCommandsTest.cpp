// The search center's template commands reach the installed template
// dialogs with the pane's session, its kind, the chosen template and the
// one-click command; a save fills the template box anew.
#include "FrameManager/TemplateDialogs.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"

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
    return true;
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

} // namespace
