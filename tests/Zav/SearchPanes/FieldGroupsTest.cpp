// The field-group tab's three panes in a layout of their own with the hit
// list, against zavserver: the first search of the server's field group
// when the tab opens, a value ticked in a field's row narrowing the search
// and staying ticked, the term searched two seconds after the last key,
// and Go with nothing searched yet doing nothing.
#include "SearchCenter/SearchCenterFixture.h"
#include "SearchCenter/SearchTabLayout.h"
#include "SearchPanes/DlgFieldGroups.h"
#include "SearchPanes/DlgFieldGroupsArt.h"
#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "SearchPanes/FieldGroupRules.h"
#include "ServerPaneSettings.h"
#include "ServerSession.h"
#include "Controls/edits/ZavComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

using zuitest::pumpUntil;
namespace fg = fieldgroups;

TEST(FieldGroupRules, ValuesSplitAtTheSeparatorAndFieldsGoByPriority) {
  EXPECT_EQ(fg::SplitValues(QStringLiteral("DPA\u00BFAFP\u00BF\u00BFREU")),
            (QStringList{QStringLiteral("DPA"), QStringLiteral("AFP"), QStringLiteral("REU")}));
  EXPECT_TRUE(fg::SplitValues(QString()).isEmpty());
  const std::vector<fg::Field> fields = fg::RowOrder({{QStringLiteral("A"), {}, 1},
                                                      {QStringLiteral("B"), {}, 5},
                                                      {QStringLiteral("C"), {}, 1},
                                                      {QStringLiteral("D"), {}, 3},
                                                      {QStringLiteral("E"), {}, 0},
                                                      {QStringLiteral("F"), {}, 9}});
  QStringList codes;
  for (const fg::Field& f : fields) codes << f.code;
  EXPECT_EQ(codes, (QStringList{"F", "B", "D", "A", "C"})) << "five rows, equal priorities in the group's order";
}

class FieldGroupFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 991: return new CDlgFieldGroups;
      case 992: return new CDlgFieldGroupsArt;
      case 993: return new CDlgFieldGroupsSearchCenter;
      case 143: return new CDlgList;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

class FieldGroupsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    for (int i = 0; i < 3; ++i) server->AddMessage("DPA", "Zahnradbahn fährt wieder");
    server->AddMessage("AFP", "Zahnradbahn im Schnee");
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    FMSelectTheme(0);
    // The area and the term side by side over the fields beside the list.
    auto* area = new CFMFrameInfoDialog(2, "FieldGroupsArt", &factory, 992);
    auto* term = new CFMFrameInfoDialog(3, "FieldGroupsSearchCenter", &factory, 993);
    auto* inputs = new CFMFrameInfoSplitter(4, "Inputs", &factory, 177, 0, 3, area, term);
    inputs->SetSplitPos(220);
    auto* fields = new CFMFrameInfoDialog(5, "FieldGroups", &factory, 991);
    auto* list = new CFMFrameInfoDialog(6, "List", &factory, 143);
    auto* lower = new CFMFrameInfoSplitter(7, "Lower", &factory, 177, 1, 3, fields, list);
    lower->SetSplitPos(200);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "FieldGroupsRoot", &factory, 177, 1, 3, inputs, lower);
    root->SetSplitPos(70);
    host->root = root.get();
    host->resize(900, 600);
    CFMFrameBase* frame = root->Create(root.get(), host.get());
    root->UpdateAppearance();
    host->show();
    if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
    center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(root->FindByFrameId(993)->GetWindow());
    fieldPane = dynamic_cast<CDlgFieldGroups*>(root->FindByFrameId(991)->GetWindow());
    areaPane = dynamic_cast<CDlgFieldGroupsArt*>(root->FindByFrameId(992)->GetWindow());
    listPane = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
    ASSERT_TRUE(center && fieldPane && areaPane && listPane);
  }
  void TearDown() override {
    for (const auto& box : boxes.shown()) ADD_FAILURE() << "box: " << box.text.toStdString();
    root.reset();
    host.reset();
  }
  CFieldGroupRow* RowOf(const QString& code) {
    for (int i = 0; i < fg::kRows; ++i)
      if (fieldPane->Row(i)->GetFieldCode() == code) return fieldPane->Row(i);
    return nullptr;
  }
  static QListWidgetItem* Item(CFieldGroupRow* row, const QString& value) {
    for (int i = 0; i < row->List()->count(); ++i)
      if (row->List()->item(i)->data(Qt::UserRole).toString() == value) return row->List()->item(i);
    return nullptr;
  }
  static LONG Hits(IZavSuche* search) {
    LONG hits = -1;
    if (search) search->get_m_NrOfTreffer(&hits);
    return hits;
  }

  static CServerSession* server;
  zuitest::ScriptedMessageBoxes boxes;
  sctest::Settings settings;
  ServerPaneSettings paneSettings{server->Connection()};
  FieldGroupFactory factory;
  std::unique_ptr<sctest::HostView> host = std::make_unique<sctest::HostView>();
  std::unique_ptr<CFMFrameInfoSplitter> root;
  CDlgFieldGroupsSearchCenter* center = nullptr;
  CDlgFieldGroups* fieldPane = nullptr;
  CDlgFieldGroupsArt* areaPane = nullptr;
  CDlgList* listPane = nullptr;
};
CServerSession* FieldGroupsTest::server = nullptr;

TEST_F(FieldGroupsTest, TheTabSearchesItsGroupAndATickedValueNarrowsTheSearch) {
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; })) << "the first search when the tab opens";
  EXPECT_EQ(areaPane->Combo()->count(), 2);
  EXPECT_EQ(areaPane->GetSelectedName(), QStringLiteral("Meldungen"));
  EXPECT_EQ(listPane->GetSearch().get(), static_cast<IUnknown*>(center->GetSuche()));
  CFieldGroupRow* sources = RowOf(QStringLiteral("QUELLE"));
  ASSERT_TRUE(sources);
  ASSERT_TRUE(RowOf(QStringLiteral("RESSORT")));

  center->SetSuchbegriff(QStringLiteral("Zahnradbahn"));
  zuitest::click(center->GoButton(), QPoint(5, 5));
  EXPECT_EQ(Hits(center->GetSuche()), 4);
  ASSERT_TRUE(Item(sources, QStringLiteral("DPA")));
  EXPECT_EQ(Item(sources, QStringLiteral("DPA"))->text(), QStringLiteral("DPA (3)"));
  EXPECT_EQ(Item(sources, QStringLiteral("AFP"))->text(), QStringLiteral("AFP (1)"));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.get()), QStringLiteral("fieldgroups_values")).isEmpty());

  const std::int64_t searches = server->ServerCalls("r_DoRechercheFieldGroups");
  Item(sources, QStringLiteral("DPA"))->setCheckState(Qt::Checked);
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1) << "a tick searches at once";
  EXPECT_EQ(Hits(center->GetSuche()), 3);
  EXPECT_EQ(sources->ChosenValues(), QStringList{QStringLiteral("DPA")}) << "ticked again after the search";
  EXPECT_EQ(listPane->GetSearch().get(), static_cast<IUnknown*>(center->GetSuche()));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.get()), QStringLiteral("fieldgroups_ticked")).isEmpty());

  Item(sources, QStringLiteral("DPA"))->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Hits(center->GetSuche()), 4) << "the whole term again";
}

TEST_F(FieldGroupsTest, TheTermIsSearchedTwoSecondsAfterTheLastKey) {
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; }));
  const std::int64_t searches = server->ServerCalls("r_DoRechercheFieldGroups");
  center->TermEdit()->setFocus();
  QTest::keyClicks(center->TermEdit(), QStringLiteral("Zahnradbahn"));
  EXPECT_TRUE(center->IsChangePending());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches) << "not while the user types";
  ASSERT_TRUE(pumpUntil([&] { return !center->IsChangePending(); }, 6000));
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1);
  EXPECT_EQ(Hits(center->GetSuche()), 4);
}

TEST(FieldGroupsAlone, GoBeforeAnySearchDoesNothing) {
  CDlgFieldGroupsSearchCenter center;
  center.CreateDlg(nullptr);
  EXPECT_FALSE(center.DoSuche(false, true, false, true)) << "without the other panes";
  center.GoButton()->click();
  EXPECT_FALSE(center.GetSuche());
}

TEST(FieldGroupsAlone, TheEditCommandsReachTheTermWhileItHasTheFocus) {
  CDlgFieldGroupsSearchCenter center;
  center.CreateDlg(nullptr);
  center.show();
  zui::CmdUI copy(57634);
  center.OnUpdateCommand(&copy);
  EXPECT_FALSE(copy.enabled()) << "the term has no focus";
  QApplication::setActiveWindow(&center);
  center.TermEdit()->setFocus();
  zuitest::pump();
  ASSERT_TRUE(center.TermEdit()->hasFocus());
  center.TermEdit()->setText(QStringLiteral("Tempolimit"));
  EXPECT_TRUE(center.OnCommandEx(57642));
  EXPECT_EQ(center.TermEdit()->selectedText(), u"Tempolimit");
  zui::CmdUI after(57634);
  center.OnUpdateCommand(&after);
  EXPECT_TRUE(after.enabled());
}

} // namespace
