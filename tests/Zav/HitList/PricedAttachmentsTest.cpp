// A hit from zavserver whose PDFs are priced one by one: the attachment pane
// offers the PDF viewer no neighbour to page into and hands out none of
// them for paging; a hit whose PDF is not priced apart is paged into.
#include "Attachments/DlgAttachment.h"
#include "HitList/HitListSettings.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

class PricedAttachmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    pane.option = [](int) { return 0; };
    pane.resize(600, 300);
  }
  void TearDown() override { SetHitListSettings(nullptr); }
  CComPtr<IZavTreffer> FirstHitOf(const char16_t* term) {
    USHORT errorPos = 0;
    CComPtr<IZavSuche> suche;
    EXPECT_EQ(session->DoSuche(server->AgencyTemplate(session, term), TitleOnly, Time, RTNormal, 0, &errorPos, &suche),
              S_OK);
    CComPtr<IZavTreffer> hit;
    if (suche) {
      EXPECT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
    }
    searches.push_back(suche);
    return hit;
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::StartWithDemoStories();
  CComPtr<IZavRechercheAgentur> session;
  std::vector<CComPtr<IZavSuche>> searches;
  CDlgAttachment pane;
};

TEST_F(PricedAttachmentsTest, APdfPricedApartIsNeverPagedIntoWhileAnOrdinaryOneIs) {
  CComPtr<IZavTreffer> priced = FirstHitOf(u"Wohnungsnot");
  ASSERT_TRUE(priced);
  LONG count = 0;
  ASSERT_EQ(priced->get_m_NrOfAttachments(&count), S_OK);
  ASSERT_EQ(count, 2);
  pane.SetTreffer(priced);
  EXPECT_TRUE(pane.AttachmentsPricedSeparately());
  EXPECT_EQ(pane.FindPdfAttachment(-1, +1), -1);
  EXPECT_EQ(pane.FindPdfAttachment(0, +1), -1) << "no next PDF";
  EXPECT_EQ(pane.FindPdfAttachment(1, -1), -1) << "no previous PDF";
  QByteArray bytes;
  QString name;
  EXPECT_FALSE(pane.GetPdfAttachment(1, bytes, name));
  EXPECT_TRUE(bytes.isEmpty());

  CComPtr<IZavTreffer> ordinary = FirstHitOf(u"Konzern");
  ASSERT_TRUE(ordinary);
  pane.SetTreffer(ordinary);
  EXPECT_FALSE(pane.AttachmentsPricedSeparately());
  const int first = pane.FindPdfAttachment(-1, +1);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(pane.GetPdfAttachment(first, bytes, name));
  EXPECT_TRUE(bytes.startsWith("%PDF"));
}

} // namespace
