// A hit from zavserver whose PDFs are priced one by one: the attachment pane
// offers the PDF viewer no neighbour to page into and hands out none of
// them for paging; a hit whose PDF is not priced apart is paged into. All
// PDFs of a hit (for printing them) download behind a progress window whose
// Cancel stops them; the single PDF paged into downloads the same way.
#include "Attachments/DlgAttachment.h"
#include "Output/OutputServices.h"
#include "HitList/Control/HitListSettings.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QTimer>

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

// The progress window as the pane drives it: its positions recorded, Cancel scripted.
struct ScriptedProgress : IOutputProgress {
  bool IsCancelled() override {
    ++asked;
    return cancel || (cancelWhen && cancelWhen());
  }
  std::function<bool()> cancelWhen;
  void SetTextAndPosition(const QString& text, int position) override {
    lines << text;
    positions.push_back(position);
  }
  bool cancel = false;
  int asked = 0;
  QStringList lines;
  std::vector<int> positions;
};

TEST_F(PricedAttachmentsTest, AllPdfsOfAHitLoadBehindTheProgressWindowAndCancelKeepsThoseLoaded) {
  ScriptedProgress progress;
  QStringList captions;
  pane.showProgress = [&](const QString& caption, const QString&, const QString& line) -> IOutputProgress* {
    captions << caption + u'|' + line;
    return &progress;
  };
  CComPtr<IZavTreffer> yearbook = FirstHitOf(u"Jahrbuch");
  ASSERT_TRUE(yearbook);
  pane.SetTreffer(yearbook);
  std::vector<std::pair<int, QByteArray>> documents;
  ASSERT_TRUE(pane.LoadAllPdfAttachments(documents, -1));
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0].first, 0);
  EXPECT_EQ(documents[1].first, 1);
  for (const auto& [index, bytes] : documents) EXPECT_TRUE(bytes.startsWith("%PDF")) << index;
  EXPECT_EQ(captions, QStringList{QStringLiteral("Fortschritt|Die Anhänge werden heruntergeladen")});
  ASSERT_FALSE(progress.positions.empty());
  EXPECT_EQ(progress.lines.first(), QStringLiteral("Anhang öffnen"));
  // The one the viewer shows is not fetched again.
  ASSERT_TRUE(pane.LoadAllPdfAttachments(documents, 0));
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].first, 1);
  // Cancel once the first PDF is in (the second is slow): the answer says
  // so, and the first is handed out all the same.
  server->SetFault("slow:600:r_GetImage");
  progress.positions.clear();
  progress.cancelWhen = [&] { return !progress.positions.empty() && progress.positions.back() >= 50; };
  EXPECT_FALSE(pane.LoadAllPdfAttachments(documents, -1));
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].first, 0);
  EXPECT_TRUE(documents[0].second.startsWith("%PDF"));
  progress.cancelWhen = {};
  server->ClearFaults();

  // One attachment: no window; attachments priced one by one: none is fetched.
  captions.clear();
  CComPtr<IZavTreffer> report = FirstHitOf(u"Konzern");
  ASSERT_TRUE(report);
  pane.SetTreffer(report);
  ASSERT_TRUE(pane.LoadAllPdfAttachments(documents, -1));
  EXPECT_EQ(documents.size(), 1u);
  CComPtr<IZavTreffer> priced = FirstHitOf(u"Wohnungsnot");
  ASSERT_TRUE(priced);
  pane.SetTreffer(priced);
  ASSERT_TRUE(pane.LoadAllPdfAttachments(documents, -1));
  EXPECT_TRUE(documents.empty());
  EXPECT_TRUE(captions.isEmpty());
}

// The viewer's next PDF downloads on the worker: the window keeps answering
// while the server is slow, behind the progress window, whose Cancel hands
// nothing out; a hit shown meanwhile drops the download too.
TEST_F(PricedAttachmentsTest, ANeighbourPdfDownloadsWhileTheWindowKeepsAnswering) {
  ScriptedProgress progress;
  QStringList captions;
  pane.showProgress = [&](const QString& caption, const QString&, const QString& line) -> IOutputProgress* {
    captions << caption + u'|' + line;
    return &progress;
  };
  CComPtr<IZavTreffer> yearbook = FirstHitOf(u"Jahrbuch");
  CComPtr<IZavTreffer> report = FirstHitOf(u"Konzern");
  ASSERT_TRUE(yearbook && report);
  pane.SetTreffer(yearbook);
  server->SetFault("slow:250:r_GetImage");
  bool waiting = false, switchHit = false;
  int answered = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!waiting) return;
    ++answered;
    if (switchHit) pane.SetTreffer(report);
  });
  timer.start(5);

  QByteArray bytes;
  QString name;
  waiting = true;
  ASSERT_TRUE(pane.GetPdfAttachment(1, bytes, name));
  waiting = false;
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << name.toStdString();
  EXPECT_GT(answered, 0) << "the window waited for the download";
  EXPECT_EQ(captions, QStringList{QStringLiteral("Fortschritt|Der Anhang wird heruntergeladen")});
  EXPECT_FALSE(progress.positions.empty());

  // Cancel: the caller's document stays as it was.
  progress.cancel = true;
  QByteArray shown("shown");
  EXPECT_FALSE(pane.GetPdfAttachment(0, shown, name));
  EXPECT_EQ(shown, QByteArray("shown"));

  // Another hit shown while the PDF downloads: the old hit's PDF is dropped.
  progress.cancel = false;
  switchHit = true;
  waiting = true;
  EXPECT_FALSE(pane.GetPdfAttachment(0, shown, name));
  waiting = false;
  EXPECT_EQ(shown, QByteArray("shown"));
}

} // namespace
