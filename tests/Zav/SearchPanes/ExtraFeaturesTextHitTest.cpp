// The extra-features pane follows the hit the text pane shows: asked as the
// text pane asks its related panes, its similar-documents tab gets the hit,
// and anything that is no hit clears it.
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "PaneSearches.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtraFeaturesTextHit, TheShownHitReachesTheSimilarDocumentsAndANonHitClearsIt) {
  zui::setLanguage(zui::Language::German);
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  AddClusterStories(*server);
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  CComPtr<IZavSuche> suche = AgencySearch(*server, session, u"Gletscherbahn");
  ASSERT_TRUE(suche);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);

  CDlgExtraFeatures pane;
  pane.resize(900, 260);
  pane.CreateDlg(nullptr);
  auto* related = dynamic_cast<IRelatedTextPane*>(static_cast<CFMDialogBase*>(&pane));
  ASSERT_TRUE(related) << "the text pane finds the pane by this interface";
  related->SetTreffer(hit, QStringLiteral("Gletscherbahn in Zermatt eröffnet"));
  EXPECT_EQ(pane.Control()->GetSimilarHit(), hit.get());
  related->SetTreffer(suche, QString()); // a search, not a hit
  EXPECT_EQ(pane.Control()->GetSimilarHit(), nullptr);
  related->SetTreffer(hit, QString());
  related->SetTreffer(nullptr, QString());
  EXPECT_EQ(pane.Control()->GetSimilarHit(), nullptr);
}

} // namespace
