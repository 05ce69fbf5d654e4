// The hit-list pane with a search of a server of the test: rows served by
// blocks loaded off the user-interface thread, showing their hits' titles and
// message numbers, the columns of the search's kind kept when the user
// changes them, and the events of the search turned into messages of the
// pane's thread.
#include "CommandBars/RightToolBar.h"
#include "FrameManager/AppServices.h"
#include "Controls/buttons/Buttons.h"
#include "Controls/common/ControlServices.h"
#include "HitList/Shared/DlgAlarmOptions.h"
#include "FrameManager/StationSimilarSearch.h"
#include "HitList/DlgList.h"
#include "Output/OutputOptions.h"
#include "HitList/Shared/HitLoadProgress.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "Output/TavexCaller.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListColors.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListPaneServices.h"
#include "HitList/Shared/SucheAccess.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItem.h"
#include "HitList/Shared/TrefferSource.h"
#include "ServerSession.h"
#include "app/procedures/SearchSelectionHold.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/results/Suche.h"
#include "support/UiTest.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <thread>

#include <sys/file.h>

namespace {

using namespace zuitest;

TEST(DlgListLayout, OnlyTheAlertListHasTheAlarmBarAboveIt) {
  struct Case {
    int type;
    bool hasBar;
    QRect bar, list;
  } cases[] = {{4, true, QRect(0, 0, 500, 49), QRect(0, 50, 500, 250)},
               {0, true, QRect(), QRect(0, 0, 500, 300)},
               {4, false, QRect(), QRect(0, 0, 500, 300)}};
  for (const Case& c : cases) {
    const CDlgList::PaneLayout layout = CDlgList::LayoutPane(500, 300, c.type, c.hasBar);
    EXPECT_EQ(layout.bar, c.bar) << c.type << c.hasBar;
    EXPECT_EQ(layout.list, c.list) << c.type << c.hasBar;
  }
  EXPECT_EQ(CDlgList::LayoutPane(500, 30, 4, true).list.height(), 0); // never negative
}

TEST(DlgAlarmOptions, TheStripOffersOnlyTheCommandsGivenItInTheUsersTextColourAndTheListsHelp) {
  struct TextColour : CDefaultControlServices {
    COLORREF GetColor(int id) override { return id == CDlgAlarmOptions::kColorOptionText ? RGB(10, 20, 30) : CLR_NONE; }
  } controls;
  SetControlServices(&controls);
  CDlgList list;
  list.CreateDlg(nullptr);
  list.SetDisplayMode(4);
  CDlgAlarmOptions* strip = list.AlarmOptions();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->GetHelpId(), list.GetHelpId()) << "F1 in the strip is the alarm list's help";
  int deactivated = 0, managed = 0;
  for (int id : {CDlgAlarmOptions::kDeactivate, CDlgAlarmOptions::kManageTemplates}) {
    CZavButtonHighlighted* button = strip->Button(id);
    ASSERT_TRUE(button) << id;
    EXPECT_FALSE(button->isEnabled()) << "no command given, no command offered: " << id;
    EXPECT_EQ(button->GetTextColor(), RGB(10, 20, 30)) << id;
  }
  EXPECT_EQ(strip->Button(CDlgAlarmOptions::kDeactivate)->text(), QStringLiteral("Alarme deaktivieren"));
  EXPECT_EQ(strip->Button(CDlgAlarmOptions::kManageTemplates)->text(), QStringLiteral("Suchvorlage verwalten"));
  // The first command leads with its picture; the second has none.
  EXPECT_EQ(strip->Button(CDlgAlarmOptions::kDeactivate)->LeadBitmap(), 709u);
  EXPECT_EQ(strip->Button(CDlgAlarmOptions::kManageTemplates)->LeadBitmap(), 0u);
  strip->SetAction(CDlgAlarmOptions::kDeactivate, [&] { ++deactivated; });
  strip->SetAction(CDlgAlarmOptions::kManageTemplates, [&] { ++managed; });
  strip->Button(CDlgAlarmOptions::kDeactivate)->click();
  strip->Button(CDlgAlarmOptions::kManageTemplates)->click();
  strip->Button(CDlgAlarmOptions::kManageTemplates)->click();
  EXPECT_EQ(deactivated, 1);
  EXPECT_EQ(managed, 2);
  strip->SetAction(CDlgAlarmOptions::kManageTemplates, {});
  EXPECT_FALSE(strip->Button(CDlgAlarmOptions::kManageTemplates)->isEnabled());
  SetControlServices(nullptr);
}

TEST(DlgListColours, AnExternalSearchTabTakesItsOwnSelectionLineAndPriorityColours) {
  struct ColourIds : CDefaultHitListSettings {
    COLORREF GetColor(int id) override { return static_cast<COLORREF>(id); }
  } settings;
  struct Case {
    bool external;
    std::vector<COLORREF> expected; // selection (back, text, no focus back, text), lines, priorities, preview, marker, 5+, fore
  } cases[] = {{false, {1, 2, 50, 52, 11, 12, 16, 17, 13, 14, 15, 18, 0}},
               {true, {67, 66, 69, 68, 71, 70, 73, 72, 13, 14, 15, 18, 0}}};
  for (const Case& c : cases) {
    const TLListColors k = ListColorsFromSettings(settings, c.external);
    EXPECT_EQ((std::vector<COLORREF>{k.selBack, k.selText, k.selBackNoFocus, k.selTextNoFocus, k.evenLine, k.oddLine,
                                     k.prio12, k.prio34, k.previewEvenLine, k.previewOddLine, k.marker, k.prio5up, k.fore}),
              c.expected)
        << c.external;
  }
}

class DlgListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    ASSERT_GT(hits, 40);
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  std::unique_ptr<CDlgList> MakePane(int type, bool create = true) {
    auto pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(type);
    if (create) pane->CreateDlg(nullptr);
    pane->resize(600, 400);
    return pane;
  }
  QString Title(LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    CComBSTR title;
    hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  }
  QString Key(LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    CComBSTR key;
    hit->get_m_MeldungsKey(&key);
    return QString::fromStdU16String(std::u16string(key.view()));
  }
  // A shown pane of the kind that holds the test's search.
  std::unique_ptr<CDlgList> BoundPane(int type) {
    auto pane = MakePane(type);
    pane->show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    return pane;
  }
  static WPARAM ListId(CDlgList& pane) { return static_cast<WPARAM>(zui::windowId(&pane.ListDialog())); }
  bool RowLoaded(CDlgList& pane, int row) {
    CTLControl* list = pane.ListDialog().ActiveList();
    return list && list->Rows().Has(row, kRowLoaded);
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
};

TEST_F(DlgListTest, OnlyAlertListsShowTheAlarmName) {
  for (int type : {0, 4, 5}) {
    auto pane = BoundPane(type);
    const CTLColumn* block = pane->ListDialog().List2().GetHeader()->GetColumnByKey(u"Alarmname"_qs);
    ASSERT_NE(block, nullptr) << type;
    EXPECT_EQ(block->m_visible, type == 4) << type;
    // The title list holds the column only in the layouts that name it.
    if (const CTLColumn* title = pane->ListDialog().List().GetHeader()->GetColumnByKey(u"Alarmname"_qs)) {
      EXPECT_EQ(title->m_visible, type == 4) << type;
    }
  }
}

TEST_F(DlgListTest, TheRowsInViewArriveByBlocksAndShowTheirHits) {
  const std::int64_t before = server->ServerCalls("r_GetTreffer");
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->HasHeader()); // news lists have columns
  EXPECT_EQ(list->GetTrefferCount(), hits);
  list->viewport()->repaint();
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    return RowLoaded(*pane, 0) && RowLoaded(*pane, list->LastVisibleIndex());
  }));
  EXPECT_EQ(list->GetTrefferEntry(0)->GetTitle(), Title(hits - 1)); // the newest on top
  // The number column shows each message's number, the one the server knows it by.
  for (const int row : {0, list->LastVisibleIndex()}) {
    const CTLTrefferItem* number = list->GetTrefferEntry(row)->FindItem(u"Meldung"_qs);
    ASSERT_NE(number, nullptr) << "a news list shows the column";
    EXPECT_FALSE(number->GetText().isEmpty()) << row;
    EXPECT_EQ(number->GetText(), Key(hits - 1 - row)) << row;
  }
  const int visible = list->LastVisibleIndex() + 1;
  // A block per 35 rows, not a call per row.
  EXPECT_LE(server->ServerCalls("r_GetTreffer") - before, (visible + 34) / 35 + 1);
}

// The alarm list opens while the poller holds its messages back (as it does
// while it delivers a burst of alarm hits): the list takes the hold only when
// it is free at once and shows its hits without it, instead of waiting out
// the 20 s a thread that waits for the lock would be kept.
// The message window refreshes its next/previous commands all the time: the
// answer comes from the list's count and focus, never from a hit fetched.
TEST_F(DlgListTest, AskingWhetherTheListCanMoveFetchesNoHit) {
  auto pane = BoundPane(0);
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return RowLoaded(*pane, 0) && RowLoaded(*pane, list->LastVisibleIndex()); }));
  const int last = static_cast<int>(hits) - 1;
  ASSERT_FALSE(RowLoaded(*pane, last)) << "the last row lies beyond the rows in view";
  // A block the list asked for on its own (a read-ahead) may still be on
  // its way after the rows in view arrived: the server's count is taken once
  // none is.
  ASSERT_TRUE(pumpUntil([&] {
    for (int first = 0; first <= last; first += CTrefferSource::kBlock)
      if (pane->Source().IsOnItsWay(first)) return false;
    return true;
  }));
  IListNavigation* navigation = pane.get();
  list->SetFocusIndex(0); // the relative offsets count from the focus
  ASSERT_EQ(list->GetFocusTrefferIndex(), 0);
  const std::int64_t before = server->ServerCalls("r_GetTreffer");
  const int requests = pane->Source().RequestCount();
  const struct {
    int offset;
    bool possible;
  } cases[] = {{INT_MAX, true}, {INT_MIN, true}, {1, true}, {-1, false}, {last + 1, false}};
  for (const auto& c : cases) EXPECT_EQ(navigation->CanMoveSelection(c.offset), c.possible) << c.offset;
  EXPECT_EQ(server->ServerCalls("r_GetTreffer"), before);
  EXPECT_EQ(pane->Source().RequestCount(), requests) << "a block was asked for";
  EXPECT_FALSE(RowLoaded(*pane, last));
}

// The largest pause of the event loop while it is watched: a timer that answers
// late shows the window stood still.
class LoopGaps {
 public:
  LoopGaps() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_largest = std::max(m_largest, m_clock.restart());
    });
    m_clock.start();
    m_timer.start(5);
  }
  qint64 Largest() const { return std::max(m_largest, m_clock.elapsed()); }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_largest = 0;
};

// The message window's next, previous, first and last article onto rows whose
// hits have not loaded: the window goes on while the block loads, and the move
// lands on the row asked for once it is here, a step asked meanwhile counting
// from that row.
// A long search keeps a window of loaded hits: walked to its end, the list's
// first rows lose their hits in the search, and scrolled back they ask for
// them again and show the same hits, in the same rows.
TEST_F(DlgListTest, RowsWhoseHitsTheSearchLetGoShowThemAgainWhenScrolledBack) {
  constexpr int kRows = 40 * CTrefferSource::kBlock;
  std::vector<std::string> titles;
  for (int i = 0; i < kRows; ++i) titles.push_back("Fenstermeldung " + std::to_string(i));
  server->AddMessages("dpa", titles);
  CComPtr<IZavSuche> many;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Fenstermeldung"), TitleOnly, Time, RTNormal, 0,
                             &errorPos, &many),
            S_OK);
  LONG count = 0;
  ASSERT_EQ(many->get_m_NrOfTreffer(&count), S_OK);
  ASSERT_EQ(count, kRows);
  CSucheCore* core = SucheOf(many);
  ASSERT_NE(core, nullptr);
  core->KeepTrefferAround(70);
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(many, nullptr, 0, nullptr, QString());
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  auto shown = [&](int top) {
    list->SetTopIndex(top);
    return pumpUntil([&] {
      list->viewport()->repaint();
      for (int row = list->GetTopIndex(); row <= list->LastVisibleIndex(); ++row) {
        const CTLTreffer* entry = list->GetTrefferEntry(row);
        if (!entry || entry->GetTitle().isEmpty()) return false;
      }
      return true;
    });
  };
  ASSERT_TRUE(shown(0));
  const int inView = list->LastVisibleIndex() + 1;
  std::vector<QString> first;
  for (int row = 0; row < inView; ++row) first.push_back(list->GetTrefferEntry(row)->GetTitle());
  // Down the list a view at a time, as Page Down walks it.
  for (int top = inView; top < kRows; top += inView) ASSERT_TRUE(shown(top)) << top;
  EXPECT_GT(core->DroppedTreffer(), 0u);
  CComPtr<IZavTreffer> gone;
  EXPECT_EQ(sucheaccess::LoadedTreffer(many, kRows - 1, gone), 0) << "the first row's hit was let go";
  LONG unfilled = 0;
  ASSERT_EQ(many->get_m_NrOfTrefferNotInitialised(&unfilled), S_OK);
  EXPECT_GT(unfilled, kRows / 2);

  ASSERT_TRUE(shown(0)) << "the first rows came back";
  for (int row = 0; row < inView; ++row) EXPECT_EQ(list->GetTrefferEntry(row)->GetTitle(), first[static_cast<std::size_t>(row)]) << row;
  EXPECT_TRUE(first.front().startsWith(u"Fenstermeldung "_qs));
  EXPECT_EQ(first.front(), u"Fenstermeldung %1"_qs.arg(kRows - 1)) << "the newest on top";
}

TEST_F(DlgListTest, MovingOntoARowNotLoadedWaitsForItsBlockWithoutHoldingTheWindow) {
  auto pane = BoundPane(0);
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return RowLoaded(*pane, 0) && RowLoaded(*pane, list->LastVisibleIndex()); }));
  const int last = static_cast<int>(hits) - 1;
  ASSERT_FALSE(RowLoaded(*pane, last));
  ASSERT_FALSE(RowLoaded(*pane, last - 1));
  IListNavigation* navigation = pane.get();
  const int focus = list->GetFocusTrefferIndex();
  server->SetFault("slow:1500:r_GetTreffer");
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  struct Landed {
    int calls = 0, row = -1;
    HitRef hit;
  } first, second;
  auto recordTo = [](Landed& landed) {
    return [&landed](const HitRef& hit, int row) {
      ++landed.calls;
      landed.row = row;
      landed.hit = hit;
    };
  };
  QElapsedTimer asked;
  asked.start();
  HitRef hit;
  int row = -7;
  ASSERT_TRUE(navigation->MoveSelection(INT_MAX, true, hit, row, recordTo(first))); // the last article
  EXPECT_EQ(row, last);
  EXPECT_FALSE(hit) << "no hit is fetched for the answer";
  ASSERT_TRUE(navigation->MoveSelection(-1, true, hit, row, recordTo(second))); // then the next one up
  EXPECT_EQ(row, last - 1) << "the step counts from the row the first move waits for";
  EXPECT_LT(asked.elapsed(), 1000) << "a move waited for the server";
  LoopGaps gaps;
  EXPECT_EQ(list->GetFocusTrefferIndex(), focus) << "nothing moves before the hit is here";
  ASSERT_TRUE(pumpUntil([&] { return second.calls > 0; }));
  EXPECT_LT(gaps.Largest(), 1000) << "the window stood still while the block loaded";
  EXPECT_EQ(first.calls, 0) << "the newer move overtook the first";
  EXPECT_EQ(second.row, last - 1);
  EXPECT_EQ(list->GetFocusTrefferIndex(), last - 1);
  CComPtr<IZavTreffer> shown = list->GetTreffer(last - 1, false);
  ASSERT_TRUE(shown);
  CComPtr<IUnknown> same;
  shown->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&same));
  EXPECT_EQ(second.hit.p, same.p) << "the move hands over the hit of its row";
}

// A move waiting for its block is dropped when the list turns to other hits,
// and a selecting one when the user has moved the focus meanwhile.
TEST_F(DlgListTest, AWaitingMoveIsDroppedByARefilledListAndByTheUsersOwnMove) {
  for (const bool refill : {true, false}) {
    SCOPED_TRACE(refill ? "refilled" : "user moved");
    CComPtr<IZavSuche> fresh; // a search of its own, none of its hits loaded by an earlier round
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &fresh),
              S_OK);
    auto pane = MakePane(0);
    pane->show();
    pane->SetSuche(fresh, nullptr, 0, nullptr, QString());
    CTLControl* list = pane->ListDialog().ActiveList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return RowLoaded(*pane, 0) && RowLoaded(*pane, list->LastVisibleIndex()); }));
    const int last = static_cast<int>(hits) - 1;
    ASSERT_FALSE(RowLoaded(*pane, last));
    int landed = 0;
    HitRef hit;
    int row = -1;
    ASSERT_TRUE(pane->MoveSelection(INT_MAX, true, hit, row, [&](const HitRef&, int) { ++landed; }));
    if (refill) pane->SetSuche(fresh, nullptr, 0, nullptr, QString());
    else list->SelectIndex(3);
    const int focus = list->GetFocusTrefferIndex();
    // Another look at the last row, asked after: once it has come, so has the block the first waited for.
    int looked = 0;
    HitRef look;
    ASSERT_TRUE(pane->MoveSelection(INT_MAX, false, look, row, [&](const HitRef&, int) { ++looked; }));
    ASSERT_TRUE(pumpUntil([&] { return look || looked > 0 || RowLoaded(*pane, last); }));
    EXPECT_EQ(landed, 0);
    EXPECT_EQ(list->GetFocusTrefferIndex(), focus) << "the focus stays where the list or the user put it";
  }
}

// The source keeps only its newest requests: a move waiting for its row's
// block still lands when rows drawn meanwhile push that block off the queue.
TEST_F(DlgListTest, AWaitingMoveLandsWhenNewerRequestsPushItsBlockOffTheQueue) {
  constexpr int kBlocks = 75; // more than the source queues
  std::vector<std::string> titles;
  for (int i = 0; i < kBlocks * CTrefferSource::kBlock; ++i) titles.push_back("Stapelmeldung " + std::to_string(i));
  server->AddMessages("dpa", titles);
  CComPtr<IZavSuche> many;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Stapelmeldung"), TitleOnly, Time, RTNormal, 0, &errorPos,
                             &many),
            S_OK);
  LONG count = 0;
  ASSERT_EQ(many->get_m_NrOfTreffer(&count), S_OK);
  ASSERT_GE(count, kBlocks * CTrefferSource::kBlock);
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(many, nullptr, 0, nullptr, QString());
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return RowLoaded(*pane, 0); }));
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  // The loader is held at the server with a block of the middle, so the move's block is queued behind it.
  server->SetFault("slow:1000:r_GetTreffer");
  const std::int64_t before = server->ServerCalls("r_GetTreffer");
  auto needData = [&](int index) { zui::sendAppMessage(pane.get(), WM_TL_NEEDDATA, ListId(*pane), index); };
  needData(static_cast<int>(count) / 2);
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetTreffer") > before; }));
  int landed = 0;
  HitRef hit;
  int row = -1;
  ASSERT_TRUE(pane->MoveSelection(INT_MAX, true, hit, row, [&](const HitRef&, int) { ++landed; }));
  ASSERT_FALSE(hit) << "the last row's block is not here yet";
  const int target = pane->ListDialog().TrefferFromRow(row);
  for (int block = 1; block < kBlocks; ++block) needData(block * CTrefferSource::kBlock + 1);
  ASSERT_FALSE(pane->Source().IsOnItsWay(target)) << "the queue let the move's request go";
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return landed == 1; }, 30000)) << "the move waited for good";
  EXPECT_EQ(list->GetFocusTrefferIndex(), row);
}

TEST_F(DlgListTest, TheAlarmListOpensWhileThePollerHoldsItsMessages) {
  auto pane = MakePane(4);
  pane->ListDialog().SetConnection(server->Connection());
  pane->show();
  std::promise<void> held, letGo;
  std::thread poller([&] {
    server->Connection()->PollerMessagesUnLock(PollerMessagesHold);
    held.set_value();
    letGo.get_future().wait();
    server->Connection()->PollerMessagesUnLock(PollerMessagesRelease);
  });
  held.get_future().wait();
  const auto start = std::chrono::steady_clock::now();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  const auto took = std::chrono::steady_clock::now() - start;
  letGo.set_value();
  poller.join();
  EXPECT_LT(took, std::chrono::seconds(5)) << "the list did not wait for the poller";
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetTrefferCount(), hits);
  EXPECT_EQ(server->Connection()->PollerMessagesUnLock(PollerMessagesTry), S_OK) << "no hold is left behind";
  server->Connection()->PollerMessagesUnLock(PollerMessagesRelease);
}

// The first hits a list shows are logged once, whether a block brought them
// or the search held them already (as when another pane loaded them first):
// the whole-program tests wait for the line.
TEST_F(DlgListTest, TheFirstHitsShownAreLoggedOnceAlsoWhenTheSearchHeldThem) {
  struct LoggingServices : CDefaultAppServices {
    void TimestampLog(const QString& text) override { logged << text; }
    QStringList logged;
  } services;
  SetAppServices(&services);
  for (int round = 1; round <= 2; ++round) { // the second pane finds its rows in the search
    auto pane = BoundPane(0);
    CTLControl* list = pane->ListDialog().ActiveList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
      list->viewport()->repaint();
      return RowLoaded(*pane, 0) && RowLoaded(*pane, list->LastVisibleIndex());
    }));
    pump();
    EXPECT_EQ(services.logged.count(u"Hit list got its first hits"_qs), round) << services.logged.join(u'\n').toStdString();
  }
  SetAppServices(nullptr);
}

TEST_F(DlgListTest, EachKindShowsItsListAndKeepsTheColumnsTheUserSet) {
  auto news = MakePane(0);
  news->show();
  news->SetSuche(suche, nullptr, 0, nullptr, QString());
  CTLHeader* header = news->ListDialog().List().GetHeader();
  EXPECT_EQ(header->Columns().front()->Key(), u"Typ"_qs);
  header->ToggleColumn(u"Meldung"_qs);
  EXPECT_TRUE(settings.GetListLayout(0, 1).startsWith(u"Typ;25;Status;40;Ressort;"_qs)) << "[" << settings.GetListLayout(0, 1).toStdString() << "]";
  auto again = MakePane(0);
  again->show();
  again->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_EQ(again->ListDialog().List().GetHeader()->GetColumnByKey(u"Meldung"_qs)->m_visible, false);

  auto archive = MakePane(1); // the archive shows block rows
  archive->show();
  archive->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_FALSE(archive->ListDialog().ActiveList()->HasHeader());
}

TEST_F(DlgListTest, NewHitsWaitForTheWindowAndArriveAsOneMessage) {
  auto pane = MakePane(0, false);
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  // The events name the search by its id where the search tells it.
  const int own = sucheaccess::RechercheId(suche);
  const auto id = static_cast<USHORT>(own > 0 ? own : 7);
  if (own > 0) {
    pane->OnNewTreffer(static_cast<USHORT>(own + 1), 5); // another search's
    EXPECT_EQ(pane->PendingCount(), 0u);
  }
  std::thread poller([&] {
    for (int i = 0; i < 20; ++i) pane->OnNewTreffer(id, 1);
  });
  poller.join();
  EXPECT_EQ(pane->PendingCount(), 20u);
  EXPECT_FALSE(pane->FetchTimerRequested()); // 20 wait, the 21st asks for the fetch
  pane->OnNewTreffer(id, 1);
  EXPECT_TRUE(pane->FetchTimerRequested());
  const int rows = pane->ListDialog().GetTrefferCount();
  pane->CreateDlg(nullptr);
  pane->show(); // showing posts the whole count at once
  EXPECT_EQ(pane->PendingCount(), 0u);
  // Only the new hits' messages count: the block the bound search began to
  // load announces itself whenever the server has answered.
  const HWND window = zui::windowId(pane.get());
  EXPECT_TRUE(zui::takeAppMessages(window, WM_NEWTREFFER_RECEIVED, WM_NEWTREFFER_RECEIVED).empty());
  std::vector<zui::AppMessage> arrivals =
      zui::takeAppMessages(window, WM_NEWTREFFER_RECEIVED_POLLER, WM_NEWTREFFER_RECEIVED_POLLER);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].wParam, 21u);
  zui::postAppMessage(window, arrivals[0].message, arrivals[0].wParam, arrivals[0].lParam, std::move(arrivals[0].payload));
  pump();
  ASSERT_EQ(pane->ListDialog().GetTrefferCount(), rows + 21);
  EXPECT_TRUE(pane->ListDialog().ActiveList()->Rows().Has(0, kRowNewHit)); // on top
}

TEST_F(DlgListTest, EventsFromAnotherThreadArePostedAndOfTheMonitoringStorageIgnored) {
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  const int rows = pane->ListDialog().GetTrefferCount();
  std::thread poller([&] { pane->OnNewTreffer(0, 3); });
  poller.join();
  EXPECT_EQ(pane->ListDialog().GetTrefferCount(), rows); // nothing happens off the pane's thread
  ASSERT_TRUE(pumpUntil([&] { return pane->ListDialog().GetTrefferCount() == rows + 3; }));
  pane->OnClusteringAvailable(0);
  pump();

  auto storage = MakePane(6);
  storage->show();
  storage->SetSuche(suche, nullptr, 0, nullptr, QString());
  const int storageRows = storage->ListDialog().GetTrefferCount();
  storage->OnNewTreffer(0, 2);
  pump();
  EXPECT_EQ(storage->ListDialog().GetTrefferCount(), storageRows);
}

TEST_F(DlgListTest, AStalePaneIsNeverCalledAndAnsweredBlocksOfAnOldSearchAreDropped) {
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  const HWND window = zui::windowId(pane.get());
  pane.reset(); // a message for it meets no window: its payload goes with it
  EXPECT_FALSE(zui::postAppMessage(window, WM_TL_BLOCKLOADED, 1, 0,
                                   std::make_unique<zui::PayloadOf<TLBlockLoaded>>(TLBlockLoaded{0, 34})));
  pump();
}

TEST_F(DlgListTest, FindInTheListAsksAtTheEndAndSaysWhenNothingIsFound) {
  auto pane = MakePane(0);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    return RowLoaded(*pane, 0);
  }));
  const QString first = Title(hits - 1); // the newest, in the first row
  ScriptedMessageBoxes boxes;
  // The search starts below the focus row (the first) and loads the rows on
  // its way: it reaches the end, and Yes goes on from the top.
  ASSERT_EQ(list->GetFocusTrefferIndex(), 0);
  boxes.answer(IDYES);
  pane->FindText(first, 1);
  ASSERT_TRUE(pumpUntil([&] { return boxes.shown().size() == 1u && !pane->ListDialog().TrefferLoadPending(); }, 30000));
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(652));
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  // A text in no hit: No at the end leaves the focus; Yes reports that nothing was found.
  boxes.answer(IDNO);
  EXPECT_FALSE(pane->FindText(u"xqzzyv"_qs, 1)) << "every row has loaded: the answer comes at once";
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  EXPECT_EQ(boxes.shown().size(), 2u) << "No ends the find";
  boxes.answer(IDYES);
  boxes.answer(IDOK);
  EXPECT_FALSE(pane->FindText(u"xqzzyv"_qs, 1));
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[3].text, zui::loadString(651));
}

TEST_F(DlgListTest, FindReachesAHitFarDownWhoseRowHasNotLoaded) {
  auto pane = BoundPane(0);
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  // The list's last row holds its oldest hit: its title, read through a
  // search of its own, so that this list's hits stay as the list loaded them.
  CComPtr<IZavSuche> other;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &other), S_OK);
  auto titleOf = [&](LONG index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR title;
    if (SUCCEEDED(other->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  };
  const QString wanted = titleOf(0);
  ASSERT_FALSE(wanted.isEmpty());
  const int lastRow = static_cast<int>(hits) - 1;
  ASSERT_FALSE(RowLoaded(*pane, lastRow));
  ASSERT_EQ(sucheaccess::IsTrefferLoaded(suche, 0), 0) << "the hit has not loaded";
  // The first row below the top rows whose hit has that title: the one the find must reach.
  int expected = -1;
  for (int row = 1; row <= lastRow && expected < 0; ++row)
    if (titleOf(lastRow - row) == wanted) expected = row;
  ASSERT_GT(expected, 40) << "a row far below the rows loaded first";
  ScriptedMessageBoxes boxes; // none may show: the text is in the list
  pane->FindText(wanted, 1);
  ASSERT_TRUE(pumpUntil([&] { return list->GetFocusTrefferIndex() == expected; }, 60000))
      << "the find stopped at row " << list->GetFocusTrefferIndex();
  EXPECT_FALSE(pane->ListDialog().TrefferLoadPending());
  EXPECT_TRUE(boxes.shown().empty());
  list->viewport()->repaint();
  EXPECT_LE(list->GetTopIndex(), expected);
  EXPECT_GE(list->LastVisibleIndex(), expected) << "the row found is in view";
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("hitlist-find-far-down-pane")).isEmpty());
}

// A find through rows not loaded shows its progress while they load, and
// when it reaches the list's end its question comes after that window has
// gone, not under it.
TEST_F(DlgListTest, AFindThroughRowsNotLoadedShowsItsProgressAndAsksOnlyOnceItHasGone) {
  auto pane = BoundPane(0);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CTLControl* list = dialog.ActiveList();
  ASSERT_NE(list, nullptr);
  LONG missing = 0;
  ASSERT_EQ(suche->get_m_NrOfTrefferNotInitialised(&missing), S_OK);
  ASSERT_GT(missing, CZavTrefferListeDlg::kLoadProgressAbove);
  std::vector<bool> progressUnderBox;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    progressUnderBox.push_back(dialog.LoadProgressWindow() != nullptr);
    return IDNO;
  });
  const auto restore = qScopeGuard([&] { zui::setMessageBoxHandler(previous); });
  pane->FindText(u"Kein Titel hat dieses Wort: Qxzvw"_qs, 1);
  ASSERT_NE(dialog.LoadProgressWindow(), nullptr) << "the rows load behind a progress window";
  EXPECT_TRUE(dialog.LoadProgressWindow()->isVisible());
  ASSERT_TRUE(pumpUntil([&] { return !progressUnderBox.empty(); }, 60000));
  EXPECT_EQ(progressUnderBox, std::vector<bool>{false}) << "asked once, with the progress window gone";
  EXPECT_FALSE(dialog.TrefferLoadPending());
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
}

TEST_F(DlgListTest, TheViewCommandsShowTheirStateAndTheGalleryStaysOffForTextSources) {
  auto pane = MakePane(0);
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  zui::CmdUI title(32773), film(32774), gallery(32775), find(57636);
  for (zui::CmdUI* ui : {&title, &film, &gallery, &find}) pane->OnUpdateCommand(ui);
  EXPECT_TRUE(title.enabled());
  EXPECT_EQ(title.check() + film.check(), 1) << "one of the two views is shown";
  EXPECT_TRUE(film.enabled());
  EXPECT_FALSE(gallery.enabled());
  EXPECT_TRUE(find.enabled());
  const int before = pane->GetListView();
  ASSERT_TRUE(pane->OnCommandEx(before == 2 ? 32773 : 32774));
  EXPECT_NE(pane->GetListView(), before);
  zui::CmdUI filmAgain(32774);
  pane->OnUpdateCommand(&filmAgain);
  EXPECT_EQ(filmAgain.check(), pane->GetListView() == 2 ? 1 : 0);
  // The list's own tool bar offers the views as the pane does, and its buttons switch them.
  zui::CmdUI listTitle(32773), listGallery(32775);
  pane->ListDialog().onUpdateCommand(listTitle);
  pane->ListDialog().onUpdateCommand(listGallery);
  EXPECT_TRUE(listTitle.enabled());
  EXPECT_FALSE(listGallery.enabled());
  const int shown = pane->GetListView();
  EXPECT_TRUE(pane->ListDialog().onCommand(shown == 2 ? 32773 : 32774));
  QCoreApplication::processEvents(); // the button's switch runs once the button has returned
  EXPECT_NE(pane->GetListView(), shown);
}

TEST_F(DlgListTest, OpeningTheFocusedHitNeedsOneAndAChainSearchNeedsAHitAndADocument) {
  auto pane = MakePane(0);
  pane->show();
  zui::CmdUI open(130);
  pane->OnUpdateCommand(&open);
  EXPECT_FALSE(open.enabled()); // no search, no hit to open
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  pane->ListDialog().SelectTreffer(3, false);
  zui::CmdUI focused(130);
  pane->OnUpdateCommand(&focused);
  EXPECT_TRUE(focused.enabled());
  EXPECT_EQ(focused.text().value_or(QString()), u"Treffer öffnen"_qs);
  EXPECT_TRUE(pane->OnCommandEx(130));
  EXPECT_EQ(pane->ListDialog().GetCurTrefferIndex(), 3);

  // Without a document to show the chain in, and for hits the search does not hold, nothing runs.
  const std::int64_t before = server->ServerCalls("r_DoRechercheKette");
  for (LPARAM index : {LPARAM(3), LPARAM(-1), LPARAM(hits)})
    EXPECT_EQ(zui::sendAppMessage(pane.get(), WM_TL_CHAINSEARCH, ListId(*pane), index), 0) << index;
  EXPECT_EQ(server->ServerCalls("r_DoRechercheKette"), before);
}

// A list without a search center to run the similar search in offers it only
// where it can say why not (alerts, folders); elsewhere the button did nothing.
TEST_F(DlgListTest, TheSimilarSearchIsOfferedOnlyWhereItRunsOrIsExplained) {
  for (const auto& [type, offered] : {std::pair{0, false}, std::pair{4, true}, std::pair{5, true}}) {
    auto pane = MakePane(type);
    pane->show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    pane->ListDialog().SelectTreffer(3, false);
    zui::CmdUI similar(33122);
    pane->ListDialog().onUpdateCommand(similar);
    EXPECT_EQ(similar.enabled(), offered) << "display mode " << type;
  }
}

// The station's list has no search center: it offers the similar documents
// while the main window runs them, and hands it the selected hit.
TEST_F(DlgListTest, TheStationsListHandsItsHitToTheMainWindowsSimilarSearch) {
  auto pane = std::make_unique<CDlgNevoListMain>();
  pane->CreateDlg(nullptr);
  pane->resize(600, 400);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  pane->ListDialog().SelectTreffer(3, false);
  zui::CmdUI offered(33122);
  pane->ListDialog().onUpdateCommand(offered);
  EXPECT_FALSE(offered.enabled()) << "no main window runs it: the button would do nothing";
  QStringList handed;
  QWidget* owner = nullptr;
  SetStationSimilarSearch([&](IUnknown* hit, QWidget* from) {
    CComQIPtr<IZavTreffer> treffer(hit);
    CComBSTR title;
    if (treffer) treffer->get_m_Titel(&title);
    handed << QString::fromStdU16String(std::u16string(title.view()));
    owner = from;
  });
  zui::CmdUI again(33122);
  pane->ListDialog().onUpdateCommand(again);
  EXPECT_TRUE(again.enabled());
  pane->ListDialog().onCommand(33122);
  // A row not loaded yet loads its hit first.
  EXPECT_TRUE(pumpUntil([&] { return !handed.isEmpty(); }));
  SetStationSimilarSearch({});
  EXPECT_EQ(handed, QStringList{Title(3)});
  EXPECT_EQ(owner, pane.get());
}

// The services of the areas beside the list are the program's: each test puts back what it set.
struct ServicesGuard {
  ~ServicesGuard() { ListPaneServices() = {}; }
};

TEST_F(DlgListTest, NotificationsOfAnotherDialogAreLeftAndTheResultsRunsGoToTheirServices) {
  ServicesGuard guard;
  auto pane = BoundPane(0);
  zui::CmdUI offered(tlcmd::Properties);
  pane->ListDialog().onUpdateCommand(offered);
  EXPECT_TRUE(offered.enabled()); // the hit's own properties dialog shows them
  EXPECT_EQ(zui::sendAppMessage(pane.get(), WM_TL_PROPERTIES, 0, 3), 0); // another dialog's

  // Saving and printing the result go to the main view's runs, or to a service set for the pane.
  EXPECT_EQ(zui::sendAppMessage(pane.get(), WM_TL_SAVERESULT, ListId(*pane), 0), 1);
  int printed = 0;
  ListPaneServices().printResult = [&](QWidget* from) { printed += from == pane.get(); };
  EXPECT_EQ(zui::sendAppMessage(pane.get(), WM_TL_PRINTRESULT, ListId(*pane), 0), 1);
  EXPECT_EQ(printed, 1);
}

TEST_F(DlgListTest, ToggledListOptionsAreStoredForEveryList) {
  auto pane = BoundPane(0);
  ASSERT_EQ(settings.GetOption(kOptionReadTicks), 1u);
  ASSERT_EQ(settings.GetOption(kOptionMarkNewMessages), 1u);
  EXPECT_TRUE(pane->ListDialog().onCommand(tlcmd::ShowRead));
  EXPECT_EQ(settings.GetOption(kOptionReadTicks), 0u);
  EXPECT_TRUE(pane->ListDialog().onCommand(tlcmd::MarkNew));
  EXPECT_EQ(settings.GetOption(kOptionMarkNewMessages), 0u);
  EXPECT_TRUE(pane->ListDialog().onCommand(tlcmd::JumpToNewest));
  EXPECT_EQ(settings.GetOption(kOptionJumpToNewMessage), 1u);
  // Another list takes them up when the options are applied.
  auto other = MakePane(0);
  other->ApplyListOptions();
  EXPECT_FALSE(other->ListDialog().GetShowReadTicks());
  EXPECT_FALSE(other->ListDialog().GetHighlightNewHits());
}

TEST_F(DlgListTest, AMailServiceOfThePaneTakesTheSelectedHits) {
  ServicesGuard guard;
  auto pane = BoundPane(0);
  // Without a mail service for the pane the list's own mail to the desktop's mail program runs;
  // a service set for the pane takes the selected hits instead.
  std::vector<QString> mailed;
  ListPaneServices().mailTreffer = [&](QWidget*, IUnknown* search, const std::vector<HitRef>& selected) {
    EXPECT_EQ(search, suche.get());
    for (const HitRef& hit : selected) {
      CComQIPtr<IZavTreffer> treffer(hit.get());
      CComBSTR title;
      treffer->get_m_Titel(&title);
      mailed.push_back(QString::fromStdU16String(std::u16string(title.view())));
    }
    return true;
  };
  zui::CmdUI after(tlcmd::SendByMail);
  pane->OnUpdateCommand(&after);
  EXPECT_TRUE(after.enabled());
  pane->ListDialog().SetSelection(-1, false);
  pane->ListDialog().SetSelection(1, true);
  pane->ListDialog().SetSelection(4, true);
  EXPECT_TRUE(pane->OnCommandEx(tlcmd::SendByMail));
  std::sort(mailed.begin(), mailed.end());
  std::vector<QString> expected{Title(1), Title(4)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(mailed, expected);
}

// Stands for the main window: it keeps what the inbox list tells it.
class CMainWindowStandIn : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == WM_INBOX_ROWCOUNT) rowCounts.push_back(static_cast<int>(message.lParam));
    return 0;
  }
  std::vector<int> rowCounts;
};

TEST_F(DlgListTest, RemovalsFromTheInboxTellTheMainWindowTheRowsLeftAndStopOutputStopsTheList) {
  for (int type : {0, 6}) {
    CMainWindowStandIn window;
    auto pane = MakePane(type);
    pane->setParent(&window);
    window.show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    const int rows = pane->ListDialog().GetTrefferCount();
    TLRemovedRanges removed{{{2, 4}}, nullptr};
    zui::sendAppMessage(pane.get(), WM_REMOVETREFFER_RECEIVED, 0, reinterpret_cast<LPARAM>(&removed));
    EXPECT_EQ(pane->ListDialog().GetTrefferCount(), rows - 3) << type;
    EXPECT_EQ(window.rowCounts, type == 6 ? std::vector<int>{rows - 3} : std::vector<int>{}) << type;

    EXPECT_FALSE(pane->ListDialog().ExportCancelled());
    pane->MarkCancelled(); // the main view's stop of a running output
    EXPECT_TRUE(pane->ListDialog().ExportCancelled()) << type;
    pane->setParent(nullptr);
  }
}

// Keeps the messages it is sent.
class CMessageRecorder : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    messages.push_back(message.message);
    return 1;
  }
  std::vector<UINT> messages;
};

// The loader is in the middle of a slow block when its list turns to another
// search or goes. On the application's table the source goes at once: the
// loader ends alone, announces no block and lets its search go before the
// table is done. On a thread of its own, which nobody else waits for, the
// source waits for the hit and holds no search any more once gone (the
// fixture ends the connection right after, where a late release from the
// loader was a use-after-free).
TEST_F(DlgListTest, ASourceGoneMidLoadAnnouncesNothingAndLetsItsSearchesGo) {
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  server->SetFault("slow:600:r_GetTreffer");
  const long live = CSucheCore::Live();
  for (const bool onTable : {true, false}) {
    for (const bool rebound : {false, true}) {
      SCOPED_TRACE(testing::Message() << "table " << onTable << " rebound " << rebound);
      CComPtr<IZavSuche> loading;
      USHORT errorPos = 0;
      ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos,
                                 &loading),
                S_OK);
      const std::int64_t before = server->ServerCalls("r_GetTreffer");
      CMessageRecorder window;
      auto source =
          std::make_unique<CTrefferSource>(onTable ? &table : nullptr, zui::windowId(&window), WM_TL_BLOCKLOADED);
      source->Bind(loading, 1);
      source->RequestBlock(hits - 1);
      ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetTreffer") > before; }));
      if (rebound) source->Bind(suche, 2);
      loading.Release();
      QElapsedTimer going;
      going.start();
      source.reset();
      if (onTable) {
        EXPECT_LT(going.elapsed(), 400) << "the source waited for the hit at the server";
        EXPECT_TRUE(table.WaitForAll());
      }
      EXPECT_EQ(CSucheCore::Live(), live) << "every search of the source is let go";
      pump(20);
      EXPECT_TRUE(window.messages.empty()) << "the late block found no owner";
    }
  }
}

// The list loses rows above a block while the block is at the server: the
// loader's indexes are the old ones. The rows the block was loading for are
// asked for again by their new indexes (none stays marked as on its way with
// nobody loading it), and the late block, naming other rows now, is not served.
TEST_F(DlgListTest, RowsThatMovedWhileTheirBlockLoadedAreAskedForAgain) {
  for (const bool removal : {true, false}) {
    SCOPED_TRACE(removal ? "removal" : "insertion");
    server->SetFault("slow:600:r_GetTreffer");
    CComPtr<IZavSuche> loading;
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &loading),
              S_OK);
    CMessageRecorder window;
    CTrefferSource source(nullptr, zui::windowId(&window), WM_TL_BLOCKLOADED);
    source.Bind(loading, 1);
    const std::int64_t before = server->ServerCalls("r_GetTreffer");
    source.RequestBlock(CTrefferSource::kBlock);
    // The loader is held at the server with the block's first hit.
    ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetTreffer") > before; }));
    const unsigned layout = source.Layout();
    if (removal) source.OnRemoved({{0, 4}});
    else source.OnInserted(0, 2);
    EXPECT_NE(source.Layout(), layout);
    server->ClearFaults();
    // Every row of the block, by its new index, is loaded in the end.
    const int first = CTrefferSource::kBlock + (removal ? -5 : 2);
    const int last = std::min<int>(first + CTrefferSource::kBlock, static_cast<int>(hits) - (removal ? 5 : 0)) - 1;
    EXPECT_TRUE(pumpUntil([&] {
      for (int index = first; index <= last; ++index)
        if (!source.IsDone(index)) {
          source.RequestBlock(index); // as its row asks when drawn
          return false;
        }
      return true;
    }, 10000)) << "rows left marked as on their way";
  }
}

// A search tab closed while a block of its rows is at the server: the pane
// goes at once, and the block, when it comes, finds no list.
TEST_F(DlgListTest, ClosingAListWhileABlockIsAtTheServerReturnsAtOnce) {
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  struct Loaders { // the lists load on the test's table, as on the application's
    explicit Loaders(CAppThreadHandler* t) { SetHitListThreads(t); }
    ~Loaders() { SetHitListThreads(nullptr); }
  } loaders{&table};
  const long live = CSucheCore::Live();
  auto pane = BoundPane(0);
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    return RowLoaded(*pane, 0);
  }));
  const std::int64_t before = server->ServerCalls("r_GetTreffer");
  server->SetFault("slow:2000:r_GetTreffer");
  const int lastRow = static_cast<int>(hits) - 1;
  list->EnsureVisible(lastRow);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    return server->ServerCalls("r_GetTreffer") > before;
  })) << "a block of the list's end is at the server";
  ASSERT_FALSE(RowLoaded(*pane, lastRow));
  QElapsedTimer closing;
  closing.start();
  pane.reset();
  EXPECT_LT(closing.elapsed(), 1000) << "closing the list waited for the block at the server";
  EXPECT_TRUE(table.WaitForAll());
  pump(20);
  EXPECT_EQ(CSucheCore::Live(), live) << "the loader let the list's search go";
  server->ClearFaults();
}

TEST_F(DlgListTest, TheSelectedHitsComeWithTheirScope) {
  auto pane = BoundPane(0);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.SelectTreffer(hits - 4, true); // the fourth row, a hit of one edition
  pump();
  // Readied as a run readies the list: the selection's hits loaded first.
  COutputOptions selection;
  selection.TLSelection = 1;
  std::optional<bool> ready;
  pane->PrepareOutput(kPartHitMessages, selection, [&](bool answer) { ready = answer; });
  ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }));
  ASSERT_TRUE(*ready);
  const auto selected = pane->GetSelectedTrefferList(1);
  ASSERT_EQ(selected.size(), 1u);
  CComPtr<IZavTreffer> third;
  ASSERT_EQ(suche->get_m_Treffer(hits - 4, 0, &third), S_OK);
  CComBSTR a, b;
  selected[0]->get_m_MeldungsKey(&a);
  third->get_m_MeldungsKey(&b);
  EXPECT_EQ(std::u16string(a.view()), std::u16string(b.view()));
}

// A display request names its message by key: the list compares the hits at
// both ends of the new result, loading those not here on its worker, selects
// the one named and tells the main window the request is served, all without
// holding the window while the hits come.
TEST_F(DlgListTest, ThePendingRequestsMessageKeySelectsItsHitWhenTheResultArrives) {
  struct RequestServices : CDefaultAppServices {
    QString PendingRequestMessageKey() override { return key; }
    QString key;
  } services;
  const auto restore = qScopeGuard([&] {
    SetAppServices(nullptr);
    server->ClearFaults();
  });
  const struct {
    QString key;
    bool found;
  } cases[] = {{Key(4), true}, {u"kein Schlüssel"_qs, false}};
  ASSERT_FALSE(cases[0].key.isEmpty());
  server->SetFault("slow:1500:r_GetTreffer");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    CComPtr<IZavSuche> fresh; // none of its hits loaded yet
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &fresh),
              S_OK);
    RecordingWindow frame; // the main window, told when the request is served
    frame.resize(600, 400);
    auto pane = MakePane(0);
    pane->setParent(&frame);
    frame.show();
    pane->show();
    services.key = c.key;
    SetAppServices(&services);
    QElapsedTimer binding;
    binding.start();
    pane->SetSuche(fresh, nullptr, 0, nullptr, QString());
    EXPECT_LT(binding.elapsed(), 1000) << "the list waited for the hits it compares";
    LoopGaps gaps;
    auto served = [&] {
      return std::any_of(frame.records.begin(), frame.records.end(),
                         [](const RecordingWindow::Record& r) { return r.message == 0xA1D3; });
    };
    ASSERT_TRUE(pumpUntil(served));
    EXPECT_LT(gaps.Largest(), 1000) << "the window stood still while the hits loaded";
    EXPECT_EQ(pane->ListDialog().GetCurTrefferIndex() == 4, c.found);
    SetAppServices(nullptr);
  }
}

// A new result: the row the list selects is the hit it shows, marked as the current row
// while the keyboard is elsewhere; a click moves the mark, a cleared message display drops it.
TEST_F(DlgListTest, TheShownHitsRowIsTheCurrentRowOfTheList) {
  auto pane = BoundPane(0);
  CTLControl* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->FocusRowIndex(), 0);
  EXPECT_EQ(list->CurrentRowIndex(), list->FocusRowIndex());
  EXPECT_EQ(pane->ListDialog().GetCurSelTreffer(), pane->ListDialog().GetCurTrefferIndex());

  TLTrefferAction show;
  show.values[0] = 5;
  show.values[3] = 1;
  zui::sendAppMessage(pane.get(), WM_TL_TREFFERACTION, ListId(*pane), reinterpret_cast<LPARAM>(&show));
  EXPECT_EQ(pane->ListDialog().GetCurSelTreffer(), 5);
  EXPECT_EQ(pane->ListDialog().GetCurTrefferIndex(), 5);

  zui::sendAppMessage(pane.get(), WM_TL_ACTIVATED, ListId(*pane), 1); // no hit shown any more
  EXPECT_EQ(list->CurrentRowIndex(), -1);
}

// The list takes the keyboard with its search, as the pane's first control, and the
// window's commands follow at once, also while the window waits to be active again.
TEST_F(DlgListTest, ANewSearchGivesTheListTheKeyboardAndUpdatesTheWindowsCommands) {
  constexpr UINT kCopy = 57634;
  QWidget window;
  zui::CommandRouter router(&window);
  struct ListCommands : zui::CommandTarget {
    bool onCommand(UINT) override { return false; }
    bool onUpdateCommand(zui::CmdUI& ui) override {
      if (!pane) return false;
      pane->OnUpdateCommand(&ui);
      return true;
    }
    CDlgList* pane = nullptr;
  } target;
  router.setChain([&] { return std::vector<zui::CommandTarget*>{&target}; });
  auto pane = std::make_unique<CDlgList>(&window);
  pane->SetDisplayMode(0);
  pane->CreateDlg(&window);
  target.pane = pane.get();
  window.resize(600, 400);
  pane->resize(600, 400);
  window.show();
  QAction* copy = router.action(kCopy);
  router.updateActions();
  EXPECT_FALSE(copy->isEnabled()); // no search, nothing to copy

  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_TRUE(copy->isEnabled());
  // The list's own tool bar as well.
  QAction* listCopy = nullptr;
  for (QAction* action : pane->ListDialog().Toolbar2()->actions())
    if (action->data().toUInt() == tlcmd::Copy) listCopy = action;
  ASSERT_NE(listCopy, nullptr);
  EXPECT_TRUE(listCopy->isEnabled());
  QWidget* list = pane->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(pumpUntil([&] {
    QApplication::setActiveWindow(&window);
    pump(10);
    return QApplication::focusWidget() != nullptr;
  }));
  EXPECT_EQ(QApplication::focusWidget(), list);
  target.pane = nullptr;
}

TEST_F(DlgListTest, WhileTheImageTaggingToolRunsANewSearchRecallsTheExportPlugin) {
  struct Bridge : CTavexCaller {
    void Recall(LPARAM, bool, std::function<void()> ended) override {
      ++*recalls;
      ended();
    }
    void Shutdown() override {}
    std::shared_ptr<int> recalls = std::make_shared<int>(0);
  };
  auto bridge = std::make_unique<Bridge>();
  const std::shared_ptr<int> recalls = bridge->recalls;
  CTavexCaller::SetInstance(std::move(bridge));
  auto pane = MakePane(0);
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_EQ(*recalls, 0) << "no tool: no recall";

  QFile lockFile(ImageTaggingLockPath());
  ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(lockFile.handle(), LOCK_EX | LOCK_NB), 0); // the tool holds its lock
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_EQ(*recalls, 1);
  ::flock(lockFile.handle(), LOCK_UN);
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_EQ(*recalls, 1) << "the tool ended";
  EXPECT_FALSE(IsImageTaggingRunning());
  lockFile.close();
  QFile::remove(ImageTaggingLockPath());
  CTavexCaller::DestroyTavexInst();
}

// The bulk selection is the search's, shared with the works of every window on
// it: a work that put its hits there keeps them while a list is given the
// search again, and the list's clear comes in its turn once that work is done,
// the window waiting for neither.
TEST_F(DlgListTest, AListGivenItsSearchAgainClearsTheSelectionOnlyInItsTurn) {
  auto pane = BoundPane(0);
  auto selected = [&] {
    LONG count = -1;
    EXPECT_EQ(suche->get_m_NrOfSelectedTL(&count), S_OK);
    return count;
  };
  ASSERT_TRUE(pumpUntil([&] { return !selectionhold::Held(suche) && selected() == 0; }));
  std::promise<void> added, go;
  std::future<void> addedSignal = added.get_future();
  std::shared_future<void> goSignal = go.get_future().share();
  std::atomic<LONG> seenByWork{-1};
  std::thread worker;
  auto release = qScopeGuard([&] {
    go.set_value();
    if (worker.joinable()) worker.join();
  });
  const CComPtr<IZavSuche> held = suche;
  const bool started = selectionhold::Run(
      suche,
      [&worker](std::function<void()> body) {
        worker = std::thread(std::move(body));
        return true;
      },
      [held, &added, goSignal, &seenByWork](bool run) {
        if (run) held->AddSelectedTL(0, 2);
        added.set_value();
        goSignal.wait();
        LONG count = -1;
        held->get_m_NrOfSelectedTL(&count);
        seenByWork = count;
      });
  ASSERT_TRUE(started);
  ASSERT_EQ(addedSignal.wait_for(std::chrono::seconds(30)), std::future_status::ready);

  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_EQ(selected(), 3) << "the work's hits stay on the search while it runs";
  release.dismiss();
  go.set_value();
  worker.join();
  EXPECT_EQ(seenByWork, 3);
  EXPECT_TRUE(pumpUntil([&] { return selected() == 0 && !selectionhold::Held(suche); }))
      << "the new binding's clear runs after the work";
  // With nothing at the search, the clear runs at once on its worker.
  ASSERT_EQ(suche->AddSelectedTL(0, 1), S_OK);
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  EXPECT_TRUE(pumpUntil([&] { return selected() == 0 && !selectionhold::Held(suche); }));
  pump(); // what the clears held goes on this thread
}

} // namespace

namespace {

// The extra-features hint points into the first tab, not at the middle of a
// wide control; a control without tabs keeps its middle.
TEST(ExtraFeaturesHint, PointsHalfTheFirstTabsWidthPlusTwentyIn) {
  QTabWidget tabs;
  tabs.resize(800, 200);
  tabs.addTab(new QWidget, u"Zeitverlauf"_qs); // owned by the tabs
  tabs.addTab(new QWidget, u"Cluster"_qs);
  tabs.show();
  zuitest::pump();
  const QRect first = tabs.tabBar()->tabRect(0);
  const int left = tabs.tabBar()->mapTo(&tabs, first.topLeft()).x();
  EXPECT_EQ(ExtraFeaturesHintAnchor(tabs), QPoint(left + first.width() / 2 + 20, 0));
  EXPECT_LT(ExtraFeaturesHintAnchor(tabs).x(), 800 / 2 + 20);
  QTabWidget none;
  none.resize(300, 100);
  EXPECT_EQ(ExtraFeaturesHintAnchor(none), QPoint(170, 0));
}

} // namespace
