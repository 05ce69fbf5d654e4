// The hit-list pane with the program's default order against a server of the
// test: new messages on top and the focus on the most recent one. A search
// opens with its newest hit in the first row, selected; messages that join
// the running search arrive in the rows above, and each of those rows gets
// its hit, also after the rows on top had loaded before they came.
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLTreffer.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace {

using namespace zuitest;

class NewestFirstListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings); // the defaults, as a new user has them
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    ASSERT_GT(hits, 80);
    pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(0);
    pane->CreateDlg(nullptr);
    pane->resize(700, 500);
    pane->show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    list = pane->ListDialog().ActiveList();
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    pane.reset();
    SetHitListSettings(nullptr);
  }

  CComPtr<IZavTreffer> Hit(LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    return hit;
  }
  QString Title(LONG index) {
    CComBSTR title;
    if (CComPtr<IZavTreffer> hit = Hit(index)) hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  }
  long long Key(LONG index) {
    CComBSTR key;
    if (CComPtr<IZavTreffer> hit = Hit(index)) hit->get_m_MeldungsKey(&key);
    return QString::fromStdU16String(std::u16string(key.view())).toLongLong();
  }
  bool Loaded(int row) { return list->Rows().Has(row, kRowLoaded); }
  // Scrolls rows first..last into view as the user does, until each has its hit.
  bool RowsFilled(int first, int last) {
    return pumpUntil([&] {
      for (int row = first; row <= last; ++row)
        if (!Loaded(row)) {
          list->EnsureVisible(row);
          list->viewport()->repaint();
          return false;
        }
      return true;
    }, 30000);
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::StartPolledEverySecond();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
  std::unique_ptr<CDlgList> pane;
  CTLControl* list = nullptr;
};

TEST_F(NewestFirstListTest, ASearchOpensWithItsNewestHitOnTopAndSelected) {
  EXPECT_TRUE(pane->ListDialog().GetNewestFirst());
  ASSERT_EQ(list->GetTrefferCount(), hits);
  EXPECT_GT(Key(hits - 1), Key(0)) << "the search's last hit is its newest";
  ASSERT_TRUE(RowsFilled(0, list->LastVisibleIndex()));
  EXPECT_EQ(list->GetTopIndex(), 0);
  EXPECT_EQ(list->GetTrefferEntry(0)->GetTitle(), Title(hits - 1));
  EXPECT_EQ(list->GetTrefferEntry(1)->GetTitle(), Title(hits - 2));
  EXPECT_TRUE(list->IsSelected(0)) << "the focus is on the most recent article";
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  EXPECT_EQ(pane->ListDialog().GetCurTrefferIndex(), hits - 1);
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("hitlist-newest-first")).isEmpty());
}

TEST_F(NewestFirstListTest, MessagesThatJoinTheSearchArriveOnTopAndEveryNewRowGetsItsHit) {
  // The rows on top load two blocks and more before the messages come.
  ASSERT_TRUE(RowsFilled(0, 80));
  list->SetTopIndex(0);
  constexpr int kFed = 60; // more than the block the search loads with them
  std::vector<std::string> titles;
  for (int i = 1; i <= kFed; ++i) titles.push_back("Die neue Meldung " + std::to_string(i));
  server->AddMessages("dpa", titles); // one poll reports them all
  ASSERT_TRUE(pumpUntil([&] { return list->GetTrefferCount() == hits + kFed; }, 30000)) << list->GetTrefferCount();
  ASSERT_TRUE(RowsFilled(0, kFed)) << "a row of a new hit stays empty";
  for (int row = 0; row < kFed; ++row)
    EXPECT_EQ(list->GetTrefferEntry(row)->GetTitle(), QStringLiteral("Die neue Meldung %1").arg(kFed - row)) << row;
  EXPECT_EQ(list->GetTrefferEntry(kFed)->GetTitle(), Title(hits - 1)) << "the newest hit before them follows";
}

} // namespace
