// The search center pane against zavserver in this process: binding to the
// session of its display mode on a worker and filling the template box with
// the demo user's templates and their pictures, the default template loaded,
// inputs that clear the selection, a pending display request checked, the
// field commands, the heights and the edit-frame option.
#include "../usersettings/ServerSession.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "SearchCenterFixture.h"
#include "ServerServices.h"
#include "uikit/Strings.h"

#include <thread>

namespace {

using sctest::Host;
using zuitest::pump;
using zuitest::pumpUntil;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

using TestServices = sctest::ServerServices;

// A pane shown in the host (which owns it).
CDlgSearchCenter* MakePane(QWidget& host) {
  auto* pane = new CDlgSearchCenter;
  pane->CreateDlg(&host);
  pane->setGeometry(0, 0, 1000, 200);
  pane->show();
  pump();
  return pane;
}

class SearchCenterPaneTest : public ::testing::Test {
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
  SearchCenterPaneTest() : pane(MakePane(host)) {}
  // Binds the pane and waits for the session and its templates.
  void Bind(int mode) {
    ASSERT_TRUE(pane->InitForTab(mode, 0, true));
    ASSERT_TRUE(pane->IsBinding());
    ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
    ASSERT_TRUE(pane->HasRecherche());
  }
  CSuchvorlageComboBox* Box() const { return pane->TemplateBox(); }
  int Index(const char* name) const { return Box()->FindSuchvorlageIndex(Text(name), QStringLiteral("demo")); }

  static CServerSession* session;
  sctest::Settings settings;
  TestServices services{*session};
  Host host;
  CDlgSearchCenter* pane;
};
CServerSession* SearchCenterPaneTest::session = nullptr;

TEST_F(SearchCenterPaneTest, BindingFillsTheTemplateBoxAndLoadsTheDefaultTemplate) {
  Bind(0);
  // The 20 templates, then the command item that saves the search.
  ASSERT_EQ(Box()->count(), 21);
  EXPECT_EQ(Box()->GetItem(20)->kind, CSuchvorlageComboBox::kCommandItemKind);
  for (int i = 1; i < 20; ++i)
    EXPECT_LE(Box()->GetItem(i - 1)->text.localeAwareCompare(Box()->GetItem(i)->text), 0) << i;
  struct Picture {
    const char* name;
    int number;
  } pictures[] = {{"Bundesregierung", 0},  {"Zentralbank per E-Mail", 2}, {"Energie im Volltext", 2},
                  {"Börse per SMS", 10},   {"Kultur im Digest", 7},       {"Unwetter als Push", 21},
                  {"Bundestag mit E-Mail", 9}, {"Landesregierung auf allen Wegen", 19}, {"Hamburg", 20},
                  {"München", 20}};
  for (const Picture& p : pictures) {
    const int index = Index(p.name);
    ASSERT_GE(index, 0) << p.name;
    EXPECT_EQ(Box()->GetItem(index)->picture, Box()->Picture(p.number)) << p.name;
  }
  EXPECT_EQ(Box()->GetItem(Index("Berlin ohne Alarm"))->picture, nullptr);
  // The session's default template is selected and loaded into the entry.
  EXPECT_EQ(Box()->GetCurSuchvorlage(), QStringLiteral("Bundesregierung"));
  EXPECT_EQ(pane->GetSuchbegriff(), QStringLiteral("Bundesregierung"));
  EXPECT_EQ(pane->AlertSettings()->GetHtmlText(), QStringLiteral("aktiv<br>nicht aktiv<br>nicht aktiv"));
  zuitest::saveArtefact(zuitest::grabWidget(pane), QStringLiteral("SearchCenter_pane_bound"));
}

TEST_F(SearchCenterPaneTest, ChoosingATemplateLoadsItAndTypingClearsTheChoice) {
  Bind(0);
  EXPECT_TRUE(pane->SelectTemplateEntry(Text("Börse per SMS"), QStringLiteral("demo")));
  EXPECT_EQ(pane->GetSuchbegriff(), Text("Börse"));
  EXPECT_EQ(pane->AlertSettings()->GetHtmlText(), QStringLiteral("nicht aktiv<br>nicht aktiv<br>00491700000000"));
  EXPECT_FALSE(pane->SelectTemplateEntry(QStringLiteral("Fehlt"), QStringLiteral("demo")));
  // Typing into the entry: no template chosen, no alert active.
  zuitest::typeText(pane->Entry()->OneLineEdit(), QStringLiteral("n"));
  EXPECT_EQ(Box()->currentIndex(), -1);
  EXPECT_EQ(pane->AlertSettings()->GetHtmlText(), QStringLiteral("nicht aktiv<br>nicht aktiv<br>nicht aktiv"));
  EXPECT_EQ(pane->GetSuchbegriff(), Text("Börsen"));
  // A term without references to earlier results stays as it is.
  bool expert = false;
  EXPECT_EQ(pane->GetComposedSuchbegriff(expert), Text("Börsen"));
}

TEST_F(SearchCenterPaneTest, ADigestOfAnotherUserIsDroppedWithAMessage) {
  services.request = std::make_unique<CDisplaySearchRequest>();
  services.request->Set(CDisplaySearchRequest::UserName, CString(u"anna"));
  services.request->Set(CDisplaySearchRequest::SuchvorlageArt, CString(u"USERSV"));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  Bind(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(703));
  EXPECT_EQ(services.request, nullptr);
  EXPECT_EQ(Box()->GetCurSuchvorlage(), QStringLiteral("Bundesregierung"));
}

TEST_F(SearchCenterPaneTest, ADigestOfTheSignedInUserSelectsNoTemplateOfItsOwn) {
  services.request = std::make_unique<CDisplaySearchRequest>();
  services.request->Set(CDisplaySearchRequest::UserName, CString(u"demo"));
  services.request->Set(CDisplaySearchRequest::SuchvorlageArt, CString(u"ADE"));
  Bind(0);
  // Neither the default nor any template is chosen and loaded for it.
  EXPECT_NE(Box()->GetCurSuchvorlage(), QStringLiteral("Bundesregierung"));
  EXPECT_TRUE(pane->GetSuchbegriff().isEmpty());
  EXPECT_NE(services.request, nullptr); // carried out by the search
}

TEST_F(SearchCenterPaneTest, ASessionWithoutTemplatesGivesOnlyTheCommandItemAndNoSelection) {
  Bind(2); // no event-date templates
  ASSERT_EQ(Box()->count(), 1);
  EXPECT_EQ(Box()->GetItem(0)->kind, CSuchvorlageComboBox::kCommandItemKind);
  EXPECT_EQ(Box()->currentIndex(), -1);
  EXPECT_TRUE(pane->GetSuchbegriff().isEmpty());
}

TEST(SearchCenterPane, FieldCommandsAndTheSearchCommand) {
  sctest::Settings settings;
  Host host;
  CDlgSearchCenter* pane = MakePane(host);
  zui::CmdUI focus(32787), stem(32789), search(130);
  pane->OnUpdateCommand(&focus);
  pane->OnUpdateCommand(&stem);
  pane->OnUpdateCommand(&search);
  EXPECT_TRUE(focus.enabled());
  EXPECT_TRUE(stem.enabled());
  EXPECT_TRUE(search.enabled());
  EXPECT_EQ(search.text(), QStringLiteral("Suche absetzen"));
  EXPECT_EQ(search.toolTip(), QStringLiteral("Suche absetzen"));
  EXPECT_EQ(search.description(), QStringLiteral("Führt eine neue Suche aus"));
  EXPECT_TRUE(pane->GoButton()->isEnabled());
  EXPECT_TRUE(pane->OnCommandEx(32787));
  EXPECT_TRUE(pane->Entry()->OneLineEdit()->hasFocus());
  EXPECT_TRUE(pane->OnCommandEx(32789));
  EXPECT_TRUE(pane->StemCheckBox()->hasFocus());
  // Alt+S and Alt+W are the main window's accelerators, not the pane's own mnemonics.
  EXPECT_TRUE(pane->StemCheckBox()->shortcut().isEmpty());
  EXPECT_EQ(pane->TermLabel()->buddy(), nullptr);
  EXPECT_EQ(pane->TermLabel()->text(), QStringLiteral("<u>S</u>uchbegriff"));
  // Without a session the references cannot be resolved.
  QString term = QStringLiteral("S=1");
  EXPECT_THROW(pane->ResolveResultReferences(term), _com_error);
}

TEST(SearchCenterPane, HeightsFollowTheEntryAndTheEditFrameOption) {
  sctest::Settings settings;
  Host host;
  CDlgSearchCenter* pane = MakePane(host);
  const int compact = pane->GetCompactHeight(), full = pane->GetFullHeight();
  EXPECT_LT(compact, full);
  EXPECT_EQ(pane->GetHeightSnapCount(), 2);
  EXPECT_TRUE(pane->TimeBand()->isVisible());
  pane->resize(1000, compact);
  pump();
  EXPECT_FALSE(pane->TimeBand()->isVisible()); // below its row
  pane->resize(1000, full);
  pump();
  EXPECT_TRUE(pane->TimeBand()->isVisible());
  // Three lines: both heights grow by two lines.
  pane->SetSearchTermLines(3);
  pump();
  const int grow = 2 * pane->Entry()->LineHeight();
  EXPECT_EQ(pane->GetCompactHeight(), compact + grow);
  EXPECT_EQ(pane->GetFullHeight(), full + grow);
  // The edit-frame option: the inputs draw their frames and the pane lays itself out again.
  const int entryHeight = pane->LastLayout().entry.Height();
  settings.PutDWORD(kOptionDrawEditboxFrame, 1);
  pane->UpdateAppearance();
  EXPECT_TRUE(pane->Entry()->IsFramed());
  EXPECT_TRUE(pane->TemplateBox()->m_border);
  EXPECT_EQ(pane->LastLayout().entry.Height(), entryHeight + 4);
  settings.PutDWORD(kOptionDrawEditboxFrame, 0);
  pane->UpdateAppearance();
  EXPECT_FALSE(pane->Entry()->IsFramed());
  EXPECT_EQ(pane->LastLayout().entry.Height(), entryHeight);
}

} // namespace
