// The search input controls on a virtual X display, handled with real X
// input as a user would: the band with dragged handles and a handle's menu,
// the calendar, the related-terms balloon with its connector menu against
// zavserver, and the tag cloud. The screenshots are saved as artefacts to be
// looked at. The test runs this binary again under Xvfb (the parent test)
// for the part that needs the display (the child test).
#include "ConceptSession.h"
#include "FixedClock.h"
#include "SearchControls/DlgTopBegriffe.h"
#include "SearchControls/DragButton.h"
#include "SearchControls/RelatedTermsPresenter.h"
#include "SearchControls/ZavDateTimeCtrl.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/trees/TreeCtrls.h"
#include "TermEdit.h"
// The screens are grabbed here, not by the program tests' grabber.
#ifndef ZAV_XGRAB
#define ZAV_XGRAB "zav_xgrab"
#endif
#include "program/XDisplay.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QMenu>
#include <QWindow>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>

namespace {

using zuitest::pump;

constexpr const char* kChildSwitch = "ZAV_SEARCHCONTROLS_ON_X";

bool InChild() { return std::getenv(kChildSwitch) != nullptr; }

TEST(SearchControlsScreens, HandledOnAVirtualDisplay) {
  if (InChild()) GTEST_SKIP() << "the child runs the screens itself";
  ASSERT_TRUE(programtest::XDisplay::ToolsInstalled());
  programtest::XDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb did not serve a display";
  std::map<std::string, std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) environment[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  environment["DISPLAY"] = display.Name();
  environment["QT_QPA_PLATFORM"] = "xcb";
  environment[kChildSwitch] = "1";
  zavtest::SpawnRequest request;
  request.argv = {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=SearchControlsOnX.*"};
  request.environment = &environment;
  const pid_t child = zavtest::Spawn(request);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's tests failed: " << status;
}

// --- the child: on the X display --------------------------------------------------------

void Xdo(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The keyboard is with the widget or one of its children.
bool HasFocusWithin(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == widget || widget->isAncestorOf(focus));
}

std::string ScreenPos(QPoint global) { return std::to_string(global.x()) + " " + std::to_string(global.y()); }

// The screen once two grabs in a row agree: what the program was asked to
// draw is on it. Bounded by grabs, not by time.
QImage SettledScreen() {
  QImage last;
  for (int grab = 0; grab < 100; ++grab) {
    pump();
    QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

void Shot(const char* name) { zuitest::saveArtefact(SettledScreen(), QString::fromLatin1(name)); }

// Runs act on the first menu that pops up, from within the menu's own loop,
// as soon as it shows; a menu still open after the limit is closed, so that
// no failure leaves the test hanging in its loop.
class CWhenMenuShows {
 public:
  explicit CWhenMenuShows(std::function<void(QMenu&)> act) : m_act(std::move(act)) {
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      m_poll.stop();
      m_act(*menu);
      m_done = true;
    });
    m_poll.start();
    m_limit.setSingleShot(true);
    QObject::connect(&m_limit, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    m_limit.start(10000);
  }
  bool Done() const { return m_done; }

 private:
  std::function<void(QMenu&)> m_act;
  QTimer m_poll;
  QTimer m_limit;
  bool m_done = false;
};

// The window alone, twice as large, to look at the details.
void Zoomed(QWidget* widget, const char* name) {
  pump();
  const QImage image = widget->grab().toImage();
  zuitest::saveArtefact(image.scaled(image.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation), QString::fromLatin1(name));
}

// A pointer that goes there in steps, the program's events handled between
// them: each step waits until the pointer is there.
void MoveTo(QPoint from, QPoint to, int steps = 10) {
  for (int i = 1; i <= steps; ++i) {
    const QPoint step = from + (to - from) * i / steps;
    Xdo("mousemove --sync " + ScreenPos(step));
    pump();
  }
}

using searchcontrolstest::TermEdit;

class SearchControlsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InChild()) GTEST_SKIP() << "needs the virtual display of SearchControlsScreens";
  }
  void Place(QWidget& window, QRect where) {
    window.setGeometry(where);
    window.show();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
    window.activateWindow();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.isActiveWindow(); }));
  }
  // The band of the search center's full height: the session's presets, today to now.
  void FillBand(CZavZeitbandCtrlDlg& band) {
    std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
    for (const char16_t* k : {u"BEGIN", u"LE90T", u"LE30T", u"LE7TA", u"GESTV", u"HEUTE"})
      presets.emplace_back(searchcontrolstest::At(source, k), true);
    for (const char16_t* k : {u"GESTB", u"JETZT", u"ZULET"}) presets.emplace_back(searchcontrolstest::At(source, k), false);
    band.SetTimePresets(presets);
    band.SetBeginn(QStringLiteral("2015"));
    band.SetZeit(searchcontrolstest::At(source, u"LE7TA"), searchcontrolstest::At(source, u"JETZT"));
  }
  std::shared_ptr<searchcontrolstest::Clock> clock = std::make_shared<searchcontrolstest::Clock>();
  SuchzeitSource source = searchcontrolstest::FixedSource(clock);
};

TEST_F(SearchControlsOnX, TheBandsHandlesMenuAndCalendar) {
  zuitest::RecordingWindow window;
  window.setWindowTitle(QStringLiteral("Zeitband"));
  auto* band = new CZavZeitbandCtrlDlg(&window, source);
  band->SetColors(RGB(255, 255, 255), RGB(0, 0, 0), SelectionColors{}, RGB(120, 120, 120), RGB(0, 0, 160),
                  RGB(255, 0, 0), 1);
  FillBand(*band);
  Place(window, QRect(40, 60, 1000, band->sizeHint().height() + 20));
  band->setGeometry(10, 10, 980, band->sizeHint().height());
  Shot("searchcontrols-band");
  Zoomed(band, "searchcontrols-band-zoom");

  // The from handle dragged a long way back, held: the tip names the day.
  const QRect track = band->Layout().track;
  const QPoint grip = band->FromHandle()->mapToGlobal(band->FromHandle()->rect().center());
  const QPoint target = band->mapToGlobal(QPoint(track.left() + track.width() / 5, track.center().y()));
  Xdo("mousemove --sync " + ScreenPos(grip));
  Xdo("mousedown 1");
  MoveTo(grip, target);
  Shot("searchcontrols-band-dragging");
  Xdo("mouseup 1");
  zuitest::pumpUntil([&] { return SuchzeitIsAbsolute(band->GetVonzeit()); });
  EXPECT_TRUE(SuchzeitIsAbsolute(band->GetVonzeit()));
  EXPECT_LT(ReadSuchzeitFields(band->GetVonzeit()).year, 2024);

  // The to handle past the right end: "last, with updates".
  const QPoint toGrip = band->ToHandle()->mapToGlobal(band->ToHandle()->rect().center());
  const QPoint beyond = band->mapToGlobal(QPoint(track.left() + track.width() + 14, track.center().y()));
  Xdo("mousemove --sync " + ScreenPos(toGrip));
  Xdo("mousedown 1");
  MoveTo(toGrip, beyond, 4);
  Xdo("mouseup 1");
  zuitest::pumpUntil([&] { return SuchzeitKuerzel(band->GetBiszeit()) == "ZULET"; });
  EXPECT_EQ(SuchzeitKuerzel(band->GetBiszeit()), "ZULET");
  Shot("searchcontrols-band-dragged");
  Zoomed(band, "searchcontrols-band-dragged-zoom");

  // The to handle's menu at the chosen entry; it closes without a choice.
  bool menuSeen = false;
  CWhenMenuShows handleMenu([&](QMenu& menu) {
    menuSeen = menu.objectName() == QStringLiteral("ToHandleMenu");
    Shot("searchcontrols-band-menu");
    menu.close();
  });
  Xdo("mousemove " + ScreenPos(band->ToHandle()->mapToGlobal(band->ToHandle()->rect().center())));
  Xdo("click 3");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return handleMenu.Done() && !QApplication::activePopupWidget(); }));
  EXPECT_TRUE(menuSeen);

  // The calendar of the from date, opened by its button; a day clicked in it.
  Xdo("mousemove " + ScreenPos(band->FromCalendarButton()->mapToGlobal(band->FromCalendarButton()->rect().center())));
  Xdo("click 1");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() != nullptr; }));
  Shot("searchcontrols-band-calendar");
  band->FromPicker()->GetMonthCalendar()->setSelectedDate(QDate(2024, 7, 15));
  band->FromPicker()->CloseUp(false);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return band->FromPicker()->GetMonthCalendar() == nullptr; }));
  EXPECT_EQ(band->FromDateEdit()->text().toStdString(), "15.07.2024");
  Shot("searchcontrols-band-picked");
}

TEST_F(SearchControlsOnX, TheRelatedTermsBalloonJoinsAChoice) {
  std::unique_ptr<CConceptSession> session = CConceptSession::Start();
  ASSERT_TRUE(session->SignedIn());
  zuitest::RecordingWindow pane;
  pane.setWindowTitle(QStringLiteral("Suchbegriff"));
  auto* edit = new TermEdit(&pane);
  edit->setGeometry(12, 12, 420, 26);
  auto* presenter = new CRelatedTermsPresenter(&pane, source);
  presenter->SetRecherche(session->Recherche());
  Place(pane, QRect(80, 200, 460, 60));
  edit->setText(QStringLiteral("Streik bei der Bahn"));
  Xdo("mousemove " + ScreenPos(edit->mapToGlobal(QPoint(edit->width() - 40, edit->height() / 2))));
  Xdo("click 1");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return HasFocusWithin(edit); }));
  edit->setCursorPosition(17);
  CZavTextInputCtrl* control = nullptr;
  int start = -1, end = -1;
  const QString word = presenter->GetCaretWord(control, start, end);
  ASSERT_EQ(word.toStdString(), "Bahn");
  presenter->ShowRelatedTerms(word, control, start, end);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return presenter->GetRelatedBalloon() != nullptr; }));
  Shot("searchcontrols-related-balloon");

  // A line chosen with the keyboard; the connector menu; Enter takes UND.
  CWhenMenuShows connectors([](QMenu&) {
    Shot("searchcontrols-related-connectors");
    Xdo("key Return");
  });
  Xdo("key Down Down space");
  zuitest::pumpUntil([&] { return edit->text().contains(QStringLiteral(" UND ")); });
  EXPECT_TRUE(edit->text().startsWith(QStringLiteral("Streik bei der Bahn UND "))) << edit->text().toStdString();
  Shot("searchcontrols-related-joined");
}

TEST_F(SearchControlsOnX, TheTagCloudOfTopTerms) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Top-Begriffe"));
  auto* layout = new QHBoxLayout(&window);
  CDlgTopBegriffe topics, persons;
  persons.SetPersonMode(true);
  for (CDlgTopBegriffe* pane : {&topics, &persons}) {
    pane->CreateDlg(&window);
    layout->addWidget(pane);
  }
  topics.SetTitle(QStringLiteral("Top-Themen"));
  persons.SetTitle(QStringLiteral("Top-Personen"));
  Place(window, QRect(60, 320, 900, 220));
  const std::vector<CTagCloudItem> themes = {
      {"Bundesregierung", 96}, {"Klimaziele", 80}, {"Streik", 77},  {"Haushalt", 60},   {"Zinswende", 55},
      {"Windkraft", 49},       {"Tempolimit", 40}, {"Fusion", 36},  {"Steuerreform", 30}, {"Bahnhof", 22},
      {"Ausstellung", 18},     {"Trainerwechsel", 12}, {"Rekordbilanz", 9}, {"Kontrollen", 5}};
  const std::vector<CTagCloudItem> people = {
      {"Anna Berger", 40}, {"Jonas Keller", 31}, {"Mira Sommer", 22}, {"Paul Hartmann", 15}, {"Lena Vogt", 8}};
  topics.SetMinWeight(5);
  topics.SetMaxWeight(96);
  topics.SetItems(themes);
  persons.SetMinWeight(8);
  persons.SetMaxWeight(40);
  persons.SetItems(people);
  SettledScreen(); // the terms laid out where the pointer goes
  // Pointing at a term underlines it.
  Xdo("mousemove " + ScreenPos(topics.Cloud()->viewport()->mapToGlobal(QPoint(30, 12))));
  zuitest::pumpUntil([&] { return topics.Cloud()->HoverRange().first != -1; });
  EXPECT_NE(topics.Cloud()->HoverRange().first, -1);
  Shot("searchcontrols-tagcloud");
  topics.SetDisabled(true);
  persons.SetDisabled(true);
  Shot("searchcontrols-tagcloud-startpage-grey");
}

// Sources chosen by a click on a topic's check box and by a quick search typed
// into the field, as the source selection shows them.
TEST_F(SearchControlsOnX, SourcesChosenInTheTreeAndByQuickSearch) {
  auto source = [](const char* code, const char* name) {
    auto r = std::make_shared<QuelleRecord>();
    r->kuerzel = QString::fromUtf8(code);
    r->name = QString::fromUtf8(name);
    r->berechtigt = true;
    r->typ = 'T';
    return QuelleRef(r);
  };
  const QuelleRef dpa = source("DPA", "Deutsche Presse-Agentur"), afp = source("AFP", "Agence France-Presse"),
                  rtr = source("RTR", "Reuters"), ftb = source("FTB", "Frankfurter Tagesblatt"),
                  nwz = source("NWZ", "Nordwest-Zeitung");
  auto root = std::make_shared<SourceTopic>();
  SourceTopic agencies, papers;
  agencies.name = QStringLiteral("Agenturen");
  agencies.sources = {dpa, afp, rtr};
  papers.name = QStringLiteral("Zeitungen");
  papers.sources = {ftb, nwz};
  root->topics = {agencies, papers};
  QWidget window;
  window.setWindowTitle(QStringLiteral("Quellenauswahl"));
  auto* dlg = new CZavThemenQuellenAuswahlDlg(&window);
  dlg->Load(root, nullptr, false);
  Place(window, QRect(40, 60, 900, 380));
  dlg->setGeometry(0, 0, 900, 380);
  SettledScreen(); // the tree laid out, its rows where the pointer goes
  // A click on the check box of the newspapers' node.
  QTreeWidgetItem* node = dlg->NodeOf(dlg->Model().Root().GetBundle(1));
  ASSERT_TRUE(node);
  const QRect r = dlg->Tree()->visualItemRect(node);
  Xdo("mousemove --sync " + ScreenPos(dlg->Tree()->viewport()->mapToGlobal(QPoint(r.left() + 7, r.center().y()))));
  Xdo("click 1");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dlg->GetSelectedSourceCount() == 2; }));
  Shot("searchcontrols-sources-tree");
  // "reut" typed into the quick search, then Enter selects what it found.
  Xdo("mousemove " + ScreenPos(dlg->SearchField()->mapToGlobal(QPoint(10, 8))));
  Xdo("click 1");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return HasFocusWithin(dlg->SearchField()); }));
  Xdo("type --delay 40 reut");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dlg->Model().SearchResult() != nullptr; }));
  Xdo("key Return");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dlg->GetSelectedSourceCount() == 3; }));
  Shot("searchcontrols-sources-quicksearch");
}

} // namespace
