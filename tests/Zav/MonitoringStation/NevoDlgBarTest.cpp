// The button bar offscreen over settings in memory: the stored buttons fill
// the pool of 100, a tall bar shows at most 100 of them, a second button of
// one receiver goes with string 81, the panes' reports make one pass of the
// button states per turn of the event loop, the online tint follows the
// middleware's cache, and Ctrl shows the digits beside the first ten.
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "FrameManager/FormatText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>

#include <map>
#include <set>

namespace {

class BarMemoryStore : public INevoButtonSettings {
 public:
  QString GetText(const QString& key) override { return texts[key]; }
  void PutText(const QString& key, const QString& text) override { texts[key] = text; }
  long GetOption(int id) override { return options[id]; }
  void PutOption(int id, long value) override { options[id] = value; }
  std::map<QString, QString> texts;
  std::map<int, long> options;
};

// Counts the paint events of the widgets it is installed on.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints[watched];
      regions[watched] += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  int Of(QObject* widget) const { return paints.count(widget) ? paints.at(widget) : 0; }
  int Total() const {
    int total = 0;
    for (const auto& [widget, count] : paints) total += count;
    return total;
  }
  std::map<QObject*, int> paints;
  std::map<QObject*, QRegion> regions;
};

NevoReceiver User(const QString& key) {
  NevoReceiver r;
  r.SetKind(1);
  r.m_strKey = key;
  r.m_strFullName = key.toUpper();
  return r;
}

struct BarFixture : ::testing::Test {
  BarFixture() { zui::setLanguage(zui::Language::German); }
  void Store(int count) {
    NevoButtonConfigList list({&station, &user, false}, true, false);
    for (int i = 0; i < count; ++i) list.Append({1, 0, {}, i, User(u"user%1"_qs.arg(i))});
    list.Save();
  }
  std::unique_ptr<CNevoDlgBar> Make(int height) {
    NevoBarHost host;
    host.stores = {&station, &user, false};
    host.selection = [this] { return selection; };
    host.showStatus = [this](const QString& text) { status = text; };
    host.send = [this](const NevoReceiver& r, int, bool ctrl) {
      sent.push_back(r.m_strKey);
      ctrls.push_back(ctrl);
    };
    host.addPolling = [this](const QString& key, int) { polled.insert(key); };
    host.userOnline = [this](const QString& key, int) -> LONG { return online.count(key) ? 1 : 0; };
    host.option = [this](int id) -> LONG { return options.count(id) ? options[id] : (id == 13 ? 45 : id == 14 ? 55 : 0); };
    host.regionPicture = [this](const QString& address) { return regions.count(address) ? regions[address] : 0; };
    auto bar = std::make_unique<CNevoDlgBar>(nullptr, host);
    bar->resize(65, height);
    bar->CreateButtons();
    bar->RefreshButtons(false);
    return bar;
  }
  BarMemoryStore station, user;
  nevo_bar::Selection selection;
  QString status;
  std::vector<QString> sent;
  std::vector<bool> ctrls;
  std::set<QString> polled, online;
  std::map<int, LONG> options;
  std::map<QString, int> regions;
};

TEST_F(BarFixture, TheStoredButtonsFillThePoolAndATallBarShowsAtMostAHundred) {
  Store(120);
  auto bar = Make(150 * 50);
  EXPECT_EQ(bar->SendButtons().size(), 100u) << "the pool keeps 100";
  EXPECT_EQ(bar->ConfiguredSendButtons(), 100) << "entries outside the pool are dropped";
  EXPECT_EQ(bar->VisibleSendButtons().size(), 100u);
  EXPECT_EQ(polled.size(), 100u);
  EXPECT_EQ(bar->SendButtons()[7]->text(), u"USER7"_qs);
  // Fixed: delete, note, Zorb, e-mail above; print and the second delete below.
  ASSERT_EQ(bar->FixedButtons().size(), 6u);
  EXPECT_EQ(bar->FixedButtons()[4]->m_nId, CNevoDlgBar::ID_PRINT);
  const QRect last = bar->SendButtons()[99]->geometry();
  EXPECT_LT(last.bottom(), bar->FixedButtons()[4]->geometry().top()) << "print follows the send buttons";

  auto shortBar = Make(300);
  EXPECT_TRUE(shortBar->VisibleSendButtons().empty()) << "too short for any send button";
  options[24] = options[25] = 1;
  auto noFoot = Make(600);
  EXPECT_EQ(noFoot->FixedButtons().back()->m_nId, CNevoDlgBar::ID_EMAIL) << "nothing follows the send buttons";
}

TEST_F(BarFixture, ASecondButtonOfOneReceiverGoes) {
  Store(2);
  auto bar = Make(600);
  CNevoButtonDrop* added = bar->AssignReceiver(nullptr, User(u"user1"_qs), 1);
  ASSERT_TRUE(added);
  EXPECT_EQ(status, zui::FormatText(zui::loadString(81), u"user1"_qs));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return bar->ConfiguredSendButtons() == 2; }));
  EXPECT_EQ(bar->SendButtons().size(), 100u) << "a free place takes its place";
  EXPECT_EQ(bar->SendButtons()[1]->text(), u"USER1"_qs) << "the older button stays";
  bar->AssignReceiver(nullptr, User(u"user9"_qs), 1);
  zuitest::pump(20);
  EXPECT_EQ(bar->ConfiguredSendButtons(), 3) << "a new receiver stays";
}

// An address button shows its region's picture when the address is a
// region's recipient, else the plain letter.
TEST_F(BarFixture, ARegionsAddressShowsTheRegionsPicture) {
  regions[u"wien@x.at"_qs] = 1038;
  NevoButtonConfigList list({&station, &user, false}, true, false);
  for (const QString& address : {u"wien@x.at"_qs, u"jemand@x.at"_qs}) {
    NevoReceiver mail;
    mail.SetKind(nevo_bar::kTypeEMail);
    mail.m_strEMail = address;
    list.Append({nevo_bar::kTypeEMail, 0, {}, static_cast<int>(list.Entries().size()), mail});
  }
  list.Save();
  auto bar = Make(600);
  ASSERT_EQ(bar->ConfiguredSendButtons(), 2);
  EXPECT_EQ(bar->SendButtons()[0]->CurrentImage().bitmap, 1038);
  EXPECT_EQ(bar->SendButtons()[1]->CurrentImage().bitmap, CNevoButtonDrop::kBitmapEMail);
}

TEST_F(BarFixture, PanesReportingMakeOnePassPerTurn) {
  Store(3);
  auto bar = Make(600);
  selection = {nevo_bar::Selection::kList, 2};
  const int before = bar->StatePasses();
  for (int pane = 0; pane < 5; ++pane) bar->UpdateButtonStates();
  EXPECT_EQ(bar->StatePasses(), before) << "nothing before the turn";
  zuitest::pump(20);
  EXPECT_EQ(bar->StatePasses(), before + 1);
  EXPECT_TRUE(bar->SendButtons()[0]->isEnabled());
  EXPECT_FALSE(bar->SendButtons()[3]->isEnabled()) << "a free place does nothing";
  EXPECT_EQ(status, zui::FormatText(zui::loadString(6), 2));
  selection.taskSelected = true;
  bar->ApplyButtonStates();
  EXPECT_FALSE(bar->SendButtons()[0]->isEnabled()) << "a colleague takes no editorial task";
  bar->ApplyAccelerator(u'1');
  EXPECT_TRUE(sent.empty()) << "a disabled button sends nothing";
  selection.taskSelected = false;
  bar->ApplyAccelerator(u'2');
  EXPECT_EQ(sent, std::vector<QString>{u"user1"_qs});

  // Ctrl at the click, read from the click itself.
  bar->show();
  CNevoButtonDrop* button = bar->SendButtons()[2];
  for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
    QTest::mouseClick(button, Qt::LeftButton, modifiers);
  }
  ASSERT_EQ(ctrls.size(), 3u);
  EXPECT_TRUE(ctrls[1]) << "a Ctrl click asks for the dialog";
  EXPECT_FALSE(ctrls[2]);
  EXPECT_FALSE(ctrls[0]) << "Ctrl with a digit sends at once";
}

TEST_F(BarFixture, TheTintFollowsTheCacheAndCtrlShowsTheDigits) {
  Store(12);
  auto bar = Make(1200);
  CNevoButtonDrop* first = bar->SendButtons()[0];
  EXPECT_TRUE(first->m_bPolled);
  EXPECT_FALSE(bar->UpdateOnlineStates());
  const qint64 offlinePicture = first->icon().cacheKey();
  EXPECT_FALSE(bar->UpdateOnlineStates());
  EXPECT_EQ(first->icon().cacheKey(), offlinePicture) << "a poll that changes nothing draws no picture";
  online.insert(u"user0"_qs);
  EXPECT_TRUE(bar->UpdateOnlineStates());
  EXPECT_EQ(first->m_nOnline, 1);
  EXPECT_NE(first->icon().cacheKey(), offlinePicture) << "the picture follows the state";
  // The tint: the button's middle drawn greener online.
  first->resize(45, 40);
  const QColor on = first->grab().toImage().pixelColor(22, 30);
  online.clear();
  bar->UpdateOnlineStates();
  const QColor off = first->grab().toImage().pixelColor(22, 30);
  EXPECT_GT(on.green() - on.red(), off.green() - off.red());

  EXPECT_EQ(bar->DigitPoints().size(), 10u) << "only the first ten carry digits";
  bar->SetShowDigits(true);
  EXPECT_TRUE(bar->DigitsShown());
  online.insert(u"user1"_qs);
  bar->UpdateOnlineStates();
  selection = {nevo_bar::Selection::kList, 1};
  bar->ApplyButtonStates();
  // A caption of one long word breaks within the button.
  ASSERT_TRUE(bar->AssignReceiver(bar->SendButtons()[2], User(u"nachrichtenredaktion"_qs), 1));
  bar->resize(65, 700);
  bar->RefreshButtons(false);
  zuitest::saveArtefact(bar->grab().toImage(), u"nevo-bar-digits"_qs);
}

// The online timer's pass repaints the buttons whose state changed, not the
// column around them.
TEST_F(BarFixture, AnOnlinePassRepaintsOnlyTheButtonsWhoseStateChanged) {
  Store(12);
  auto bar = Make(1200);
  bar->StopTimer();
  bar->show();
  PaintCounter counter;
  bar->installEventFilter(&counter);
  for (CNevoButtonDrop* button : bar->SendButtons()) button->installEventFilter(&counter);
  CNevoButtonDrop* second = bar->SendButtons()[1];
  const auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  // The first pass gives every polled button its state's picture.
  bar->OnOnlineTimer();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return counter.Of(second) > 0; })) << "the bar was never drawn";
  settle();

  counter.paints.clear();
  bar->OnOnlineTimer();
  settle();
  EXPECT_EQ(counter.Total(), 0) << "a pass that changes nothing draws nothing";

  online.insert(u"user1"_qs);
  bar->OnOnlineTimer();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return counter.Of(second) > 0; })) << "the changed button was not drawn";
  settle();
  // The bar shows through the button's corners: it is drawn under that button only.
  EXPECT_EQ(counter.Total() - counter.Of(second) - counter.Of(bar.get()), 0) << "other buttons were drawn again";
  EXPECT_TRUE(QRegion(second->geometry()).contains(counter.regions[bar.get()].boundingRect()))
      << "the bar was drawn beyond the changed button";
}

// A button dragged along the bar shows a black insertion mark in the gap above
// the button it would go before. The screen, not a fresh grab, must lose the
// mark at the release: the bar repaints only what changed, so nothing else
// draws over that gap. Both a move and a release back over its own place.
TEST_F(BarFixture, TheInsertionMarkLeavesTheScreenWhenTheButtonIsReleased) {
  struct Case {
    const char* name;
    bool moves;
  };
  for (const Case& c : {Case{"moved above the first", true}, Case{"released over its own place", false}}) {
    SCOPED_TRACE(c.name);
    Store(3);
    auto bar = Make(700);
    bar->StopTimer();
    bar->move(0, 0);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    CNevoButtonDrop* first = bar->SendButtons()[0];
    CNevoButtonDrop* third = bar->SendButtons()[2];
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, third->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(third, &event);
    };
    // The rows of the bar drawn dark from edge to edge: only the mark is.
    const auto markRows = [&] {
      const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      std::vector<int> rows;
      for (int y = 0; y < bar->height(); ++y) {
        int dark = 0;
        for (int x = 0; x < bar->width(); ++x)
          if (screen.pixelColor(bar->mapToGlobal(QPoint(x, y))).lightness() < 40) ++dark;
        if (dark == bar->width()) rows.push_back(y);
      }
      return rows;
    };
    const QPoint start = third->rect().center();
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseMove, start - QPoint(0, 30), Qt::LeftButton);
    const QPoint above = third->mapFromGlobal(first->mapToGlobal(first->rect().center())) - QPoint(0, 10);
    mouse(QEvent::MouseMove, above, Qt::LeftButton);
    const int markY = first->geometry().top() - 6;
    ASSERT_TRUE(zuitest::pumpUntil([&] { return markRows() == std::vector<int>{markY, markY + 1}; }))
        << "no mark above the first button while dragging";
    const QPoint end = c.moves ? above : start;
    if (!c.moves) {
      mouse(QEvent::MouseMove, start, Qt::LeftButton);
      ASSERT_TRUE(zuitest::pumpUntil([&] {
        const std::vector<int> rows = markRows();
        return rows.size() == 2 && rows[0] != markY;
      })) << "the mark did not follow the button back";
    }
    mouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
    EXPECT_EQ(bar->SendButtons()[0] == third, c.moves);
    EXPECT_TRUE(zuitest::pumpUntil([&] { return markRows().empty(); }))
        << markRows().size() << " rows of the mark are still on the screen";
  }
}

} // namespace
