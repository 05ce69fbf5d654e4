// The hit list walked by its neighbours: the full-text pane and the PDF viewer
// look at or select the row some rows away from the focused one, and the
// first and last article reach the ends of the list.
#include "../support/PlainHostView.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLControl.h"
#include "Output/OutputServices.h"
#include "PdfViewer/DlgPdfViewer.h"
#include "PdfViewer/DlgPdfViewerControl.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "ServerSession.h"
#include "server/store/DemoPdf.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <climits>
#include <map>

namespace {

class Factory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) return it->second.data();
    return new CFMSplitterBase;
  }
  void DestroyFrame(QWidget* object, int frameId) override {
    if (auto it = panes.find(frameId); it != panes.end()) delete it->second.data();
    else delete object;
  }
  std::map<int, QPointer<QWidget>> panes;
};

using Host = zuitest::PlainHostView;

QByteArray Pdf(const std::string& title) {
  const std::vector<std::uint8_t> bytes = zav::server::MakeNumberedDemoPdf(title, 2, {});
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The attachment pane as the viewer asks it: every hit has one PDF.
class PdfAttachments : public CFMDialogBase, public IAttachmentPane {
 public:
  void StoreSplitSize(int) override {}
  void CloseAnimationThread() override {}
  int FindPdfAttachment(int from, int direction) override { return from < 0 && direction > 0 ? 0 : -1; }
  bool GetPdfAttachment(int index, QByteArray& document, QString& name) override {
    if (index != 0) return false;
    document = Pdf("Anhang");
    name = QStringLiteral("anhang-%1.pdf").arg(++given);
    return true;
  }
  int given = 0;
};

// The list and the PDF viewer side by side in one frame set, the list holding a server search.
class ListNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    FMSelectTheme(0);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Frankfurt"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    ASSERT_GT(hits, 3);
    list.SetDisplayMode(0);
    factory.panes = {{143, &list}, {927, &viewer}, {146, &attachments}};
    root = std::make_unique<CFMFrameInfoSplitter>(1, "ListPdf", &factory, 177, 0, 3,
                                                  new CFMFrameInfoDialog(2, "DlgList", &factory, 143),
                                                  new CFMFrameInfoSplitter(4, "PdfAttachments", &factory, 178, 1, 3,
                                                                           new CFMFrameInfoDialog(3, "DlgPdfViewer", &factory, 927),
                                                                           new CFMFrameInfoDialog(5, "Attachments", &factory, 146)));
    host.root = root.get();
    host.resize(1000, 600);
    ASSERT_NE(root->Create(root.get(), &host), nullptr);
    host.show();
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, 1000, 600));
    list.SetSuche(suche, nullptr, 0, nullptr, QString());
  }
  void TearDown() override {
    root.reset();
    SetHitListSettings(nullptr);
  }
  int Focus() { return list.ListDialog().ActiveList()->GetFocusTrefferIndex(); }
  bool HasPdf(int row) {
    CComPtr<IZavTreffer> hit;
    suche->get_m_Treffer(list.ListDialog().TrefferFromRow(row), 0, &hit);
    LONG count = 0;
    if (hit) hit->get_m_NrOfAttachments(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavAnhang> attachment;
      CComBSTR typ;
      if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment) attachment->get_m_Typ(&typ);
      if (QString::fromStdU16String(typ.ToString().str()).compare(u"PDF"_qs, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  }
  // The list turns to a search of its own whose hits load slowly: none of them is here yet.
  void BindSlowSearch() {
    server->SetFault("slow:1500:r_GetTreffer");
    CComPtr<IZavSuche> fresh;
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Frankfurt"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &fresh),
              S_OK);
    list.SetSuche(fresh, nullptr, 0, nullptr, QString());
    ASSERT_FALSE(list.Source().IsDone(list.ListDialog().TrefferFromRow(0)));
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::StartWithDemoStories();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
  // The frame set owns its panes.
  CDlgList& list = *new CDlgList;
  CDlgPdfViewer& viewer = *new CDlgPdfViewer;
  PdfAttachments& attachments = *new PdfAttachments;
  Factory factory;
  Host host;
  std::unique_ptr<CFMFrameInfoSplitter> root;
};

TEST_F(ListNavigationTest, LooksAtOrSelectsTheRowSomeRowsAwayAndReachesBothEnds) {
  IListNavigation* navigation = PaneAs<IListNavigation>(&list);
  ASSERT_NE(navigation, nullptr);
  ASSERT_EQ(Focus(), 0);
  const int last = static_cast<int>(hits) - 1;
  {
    // The rows' hits come off the window's thread first (moves onto rows still loading: DlgListTest).
    HitRef hit;
    int row = -1;
    bool arrived = false;
    ASSERT_TRUE(navigation->MoveSelection(INT_MAX, false, hit, row, [&](const HitRef&, int) { arrived = true; }));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return hit || arrived; }));
  }
  struct Step {
    int offset;
    bool select;
    bool found;
    int row;   // the row answered
    int focus; // the focused row afterwards
  };
  const Step steps[] = {
      {0, false, true, 0, 0},        {-1, false, false, -1, 0},       {1, false, true, 1, 0},
      {2, true, true, 2, 2},         {-1, true, true, 1, 1},          {INT_MAX, true, true, last, last},
      {1, false, false, -1, last},   {INT_MIN, true, true, 0, 0},     {last + 1, false, false, -1, 0},
  };
  for (const Step& step : steps) {
    HitRef hit;
    int row = -7;
    EXPECT_EQ(navigation->MoveSelection(step.offset, step.select, hit, row), step.found) << step.offset;
    EXPECT_EQ(row, step.row) << step.offset;
    EXPECT_EQ(static_cast<bool>(hit), step.found) << step.offset;
    EXPECT_EQ(Focus(), step.focus) << step.offset;
    if (step.found) {
      // The hit answered is the one of that row.
      CComPtr<IZavTreffer> shown = list.ListDialog().ActiveList()->GetTreffer(row, true);
      CComPtr<IUnknown> same;
      if (shown) shown->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&same));
      EXPECT_EQ(hit.p, same.p) << step.offset;
    }
  }
}

TEST_F(ListNavigationTest, APdfOpenedBesideTheListShowsNoWarning) {
  zuitest::ScriptedMessageBoxes boxes; // any box fails the test
  ASSERT_TRUE(viewer.OpenPdf(Pdf("Bericht"), 0, 0, true, false, QStringLiteral("bericht.pdf")));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(viewer.IsDocumentOpen());
}

// The viewer's next article is the nearest row above with a PDF attachment.
TEST_F(ListNavigationTest, TheViewersNextArticleSelectsTheNearestHitWithAPdfAndOpensIt) {
  const int last = static_cast<int>(hits) - 1;
  int expected = -1;
  for (int row = last - 1; row >= 0 && expected < 0; --row)
    if (HasPdf(row)) expected = row;
  ASSERT_GE(expected, 0) << "the demo search holds a PDF hit above its last row";
  ASSERT_FALSE(HasPdf(last));
  HitRef hit;
  int row = -1;
  ASSERT_TRUE(PaneAs<IListNavigation>(&list)->MoveSelection(INT_MAX, true, hit, row));
  zuitest::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(viewer.OpenPdf(Pdf("Erster"), 0, 0, true, false, QStringLiteral("erster.pdf")));
  ASSERT_TRUE(viewer.Control()->Router().query(pdfcmd::NextArticle).enabled());
  viewer.Control()->Router().execute(pdfcmd::NextArticle);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(Focus(), expected);
  EXPECT_EQ(attachments.given, 1) << "the PDF of the hit stepped to opens";
  EXPECT_TRUE(viewer.IsDocumentOpen());
}

// The largest pause of the event loop while it is watched.
class LoopGaps {
 public:
  LoopGaps() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_largest = std::max(m_largest, m_clock.restart()); });
    m_clock.start();
    m_timer.start(5);
  }
  qint64 Largest() const { return std::max(m_largest, m_clock.elapsed()); }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_largest = 0;
};

// The viewer looks for its neighbouring PDF hits while the list's rows are
// still loading: it reads only hits that are here, and its look-around and
// article command go on once the rows have come, the window answering all along.
TEST_F(ListNavigationTest, TheViewerWaitsForRowsStillLoadingWithoutHoldingTheWindow) {
  const int last = static_cast<int>(hits) - 1;
  int expected = -1; // the nearest row above the last with a PDF: the next article
  for (int row = last - 1; row >= 0 && expected < 0; --row)
    if (HasPdf(row)) expected = row;
  ASSERT_GE(expected, 0) << "the demo search holds a PDF hit above its last row";
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  zuitest::ScriptedMessageBoxes boxes; // any box fails the test
  for (const bool article : {false, true}) {
    SCOPED_TRACE(article ? "article command" : "look-around");
    BindSlowSearch();
    list.ListDialog().SelectTreffer(list.ListDialog().TrefferFromRow(last), true); // the user clicks the last row
    ASSERT_EQ(Focus(), last);
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(viewer.OpenPdf(Pdf("Erster"), 0, 0, true, false, QStringLiteral("erster.pdf")));
    if (article) viewer.Control()->Router().execute(pdfcmd::NextArticle);
    EXPECT_LT(asked.elapsed(), 1000) << "the viewer waited for hits from the server";
    LoopGaps gaps;
    if (article) {
      ASSERT_TRUE(zuitest::pumpUntil([&] { return Focus() == expected && attachments.given == 1; }));
    } else {
      ASSERT_TRUE(zuitest::pumpUntil([&] { return viewer.Control()->NextPdfHit() == expected; }))
          << "the look-around ran again once the rows were here";
    }
    EXPECT_LT(gaps.Largest(), 1000) << "the window stood still while the rows loaded";
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// The article command waiting for rows still at the server: its progress
// window appears meanwhile, and its Cancel ends the command at once, not
// when the rows come; the rows, when they come, move nothing.
TEST_F(ListNavigationTest, CancelEndsAnArticleCommandWaitingForRowsAtOnce) {
  struct Progress : IOutputProgress {
    bool IsCancelled() override { return cancelled; }
    void SetTextAndPosition(const QString&, int) override {}
    bool cancelled = false;
  } progress;
  struct Services : CDefaultAppServices {
    IOutputProgress* ShowProgress(const QString&, const QString&, const QString&, int) override {
      ++shown;
      return window;
    }
    void HideProgress() override { ++hidden; }
    IOutputProgress* window = nullptr;
    int shown = 0, hidden = 0;
  } services;
  services.window = &progress;
  SetAppServices(&services);
  const auto restore = qScopeGuard([&] {
    server->ClearFaults();
    SetAppServices(nullptr);
  });
  zuitest::ScriptedMessageBoxes boxes;
  server->SetFault("slow:6000:r_GetTreffer"); // longer than the command runs before its window shows
  CComPtr<IZavSuche> fresh;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Frankfurt"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &fresh),
            S_OK);
  list.SetSuche(fresh, nullptr, 0, nullptr, QString());
  const int last = static_cast<int>(hits) - 1;
  list.ListDialog().SelectTreffer(list.ListDialog().TrefferFromRow(last), true);
  ASSERT_TRUE(viewer.OpenPdf(Pdf("Erster"), 0, 0, true, false, QStringLiteral("erster.pdf")));
  viewer.Control()->Router().execute(pdfcmd::NextArticle);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return services.shown == 1; }, 6000)) << "the window shows while the rows load";
  ASSERT_EQ(services.hidden, 0);
  progress.cancelled = true;
  const int waitedFor = list.ListDialog().TrefferFromRow(last - 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return services.hidden == 1 || list.Source().IsDone(waitedFor); }, 10000));
  EXPECT_EQ(services.hidden, 1);
  EXPECT_FALSE(list.Source().IsDone(waitedFor)) << "Cancel waited for the rows";
  server->ClearFaults();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list.Source().IsDone(waitedFor); }, 15000));
  zuitest::pump(300);
  EXPECT_EQ(Focus(), last) << "the cancelled command moved the list";
  EXPECT_EQ(attachments.given, 0);
  EXPECT_EQ(services.shown, 1);
  EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
