/*
 * Drives the options sheet with fake pages and checks which pages it adds, how it saves and resets
 * them, and which help it opens. The fixture replaces the global page factory, so the sheet builds
 * pages that log their calls to a shared recorder. Recorded numbers are values of the page
 * enumeration, while the active page is a position among the pages added.
 */
#include "FrameSupport/ZavPropertySheet.h"
#include "StubPanes.h"
#include "support/UiTest.h"

#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

// Pages that record when they are saved and reset.
struct Recorder {
  QStringList events;
  bool ftpSaves = true;
};

class RecordingPage : public IOptionPage {
 public:
  RecordingPage(OptionPage page, Recorder& recorder) : m_page(page), m_recorder(recorder) {}
  QWidget* Widget() override { return &m_widget; }
  QString Title() override { return QString::number(static_cast<int>(m_page)); }
  // The event is recorded before the answer, so a refused save appears in the list too.
  bool Save() override {
    m_recorder.events << QStringLiteral("save %1").arg(static_cast<int>(m_page));
    return m_page != OptionPage::Ftp || m_recorder.ftpSaves;
  }
  // True for the monitoring page alone, so the sheet's answer shows whose result it passed on.
  bool Reset(int) override {
    m_recorder.events << QStringLiteral("reset %1").arg(static_cast<int>(m_page));
    return m_page == OptionPage::Nevo;
  }

 private:
  OptionPage m_page;
  Recorder& m_recorder;
  QWidget m_widget;
};

// The factory captures this object, so it must stay where it was built and outlive the sheet under
// test.
struct Sheet {
  Sheet() {
    previous = SetOptionPageFactory([this](OptionPage page) { return std::make_unique<RecordingPage>(page, recorder); });
  }
  ~Sheet() { SetOptionPageFactory(previous); }
  // Picks the events of one verb and joins their page numbers: save 0, reset 1, save 7 gives 0,7
  // for save.
  QString Order(const char* verb) const {
    QStringList order;
    for (const QString& e : recorder.events)
      if (e.startsWith(QLatin1String(verb))) order << e.section(QLatin1Char(' '), 1);
    return order.join(QLatin1Char(','));
  }
  stubs::ScopedServices services;
  Recorder recorder;
  OptionPageFactory previous;
};

using P = OptionPage;

// The first ten pages are the same in the three cases. FTP comes with its ini switch or for an
// internal user, design with its switch, monitoring with the entitlement.
TEST(PropertySheet, PagesFollowTheEntitlementsAndSwitches) {
  struct Case {
    bool nevo, internal;
    const char* ftp;
    const char* design;
    std::vector<OptionPage> pages;
  } cases[] = {
      {false, false, "0", "0",
       {P::General, P::Start, P::Trefferliste, P::TrefferlisteDisplay, P::Message, P::Alarm, P::Fonts, P::Ablage,
        P::Colors, P::DragDrop}},
      {true, false, "1", "1",
       {P::General, P::Start, P::Trefferliste, P::TrefferlisteDisplay, P::Message, P::Alarm, P::Fonts, P::Ablage,
        P::Colors, P::DragDrop, P::Ftp, P::Design, P::Nevo}},
      {false, true, "0", "0",
       {P::General, P::Start, P::Trefferliste, P::TrefferlisteDisplay, P::Message, P::Alarm, P::Fonts, P::Ablage,
        P::Colors, P::DragDrop, P::Ftp}},
  };
  for (const Case& c : cases) {
    Sheet s;
    s.services.app.nevoErlaubt = c.nevo;
    s.services.app.internal = c.internal;
    s.services.settings.SetIniString(QStringLiteral("USERTYPE"), QStringLiteral("FTPTRANSFER"), QString::fromLatin1(c.ftp));
    s.services.settings.SetIniString(QStringLiteral("DESIGN"), QStringLiteral("OPTIONS"), QString::fromLatin1(c.design));
    CZavPropertySheet sheet(396);
    EXPECT_TRUE(sheet.AddPages());
    EXPECT_EQ(sheet.AddedPages(), c.pages);
    EXPECT_EQ(sheet.windowTitle(), zui::loadString(396));
  }
}

TEST(PropertySheet, OkSavesEveryPageInOrderAndRemembersTheActivePage) {
  Sheet s;
  s.services.app.nevoErlaubt = true;
  {
    CZavPropertySheet sheet(396);
    sheet.AddPages();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.SetActivePage(2);
    sheet.OnOK();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  // Thirteen saves although the FTP and design switches are not set here: pages without a tab are
  // saved too. FTP, number 10, comes last, so its refusal cannot keep the others from being saved.
  EXPECT_EQ(s.Order("save"), QStringLiteral("0,1,2,3,7,4,6,5,8,11,9,12,10"));
  EXPECT_EQ(s.services.settings.GetDWORD(kOptionLastProperty), 2u);
  CZavPropertySheet next(396);
  next.AddPages();
  EXPECT_EQ(next.GetActiveIndex(), 2);
}

TEST(PropertySheet, ARefusingFtpPageKeepsTheSheetOpenAndCancelSavesNothing) {
  Sheet s;
  s.recorder.ftpSaves = false;
  CZavPropertySheet sheet(396);
  sheet.AddPages();
  sheet.OnOK();
  EXPECT_NE(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(s.Order("save").split(QLatin1Char(',')).size(), 12); // all but monitoring, FTP last
  s.recorder.events.clear();
  sheet.reject();
  EXPECT_TRUE(s.recorder.events.isEmpty());
}

TEST(PropertySheet, ResetGoesThroughEveryPageAndAnswersTheLastOnesResult) {
  // With the entitlement, monitoring (12) is reset last and its true becomes the answer; without
  // it, page 9 is last and answers false.
  for (bool nevo : {false, true}) {
    Sheet s;
    s.services.app.nevoErlaubt = nevo;
    CZavPropertySheet sheet(396);
    sheet.AddPages();
    EXPECT_EQ(sheet.ResetAllPages(), nevo); // the recording pages: only monitoring answers true
    EXPECT_EQ(s.Order("reset"), nevo ? QStringLiteral("0,1,2,3,7,4,6,5,8,10,11,9,12") : QStringLiteral("0,1,2,3,7,4,6,5,8,10,11,9"));
  }
}

TEST(PropertySheet, HelpOpensTheActivePagesContext) {
  class HelpApp : public stubs::StubApp {
   public:
    std::vector<int> contexts;
    QStringList logged;
    void ShowHelpContext(int context) override { contexts.push_back(context); }
    void TimestampLog(const QString& text) override { logged << text; }
  };
  Sheet s;
  HelpApp app;
  SetAppServices(&app);
  s.services.settings.SetIniString(QStringLiteral("DESIGN"), QStringLiteral("OPTIONS"), QStringLiteral("1"));
  CZavPropertySheet sheet(396);
  sheet.AddPages();
  sheet.SetActivePage(6); // fonts
  zuitest::pressKey(&sheet, Qt::Key_F1);
  // Position 10 is the design page because the FTP page, which would come before it, is not added
  // here.
  sheet.SetActivePage(10); // design
  sheet.OnHelpCommand();
  EXPECT_EQ(app.contexts, (std::vector<int>{135187, 135182}));
  // With the help switch the context is shown and logged first.
  s.services.settings.SetIniString(QStringLiteral("DEBUG"), QStringLiteral("HELP"), QStringLiteral("1"));
  // The last context recorded is the design page's, so going back to fonts lets the final check
  // prove a new call.
  sheet.SetActivePage(6);
  zuitest::ScriptedMessageBoxes boxes;
  // The answer is queued first, because the message box opens inside OnHelpCommand.
  boxes.answer(IDOK);
  sheet.OnHelpCommand();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("HtmlHelp 15 (0xf), 135187 (0x21013)\n"));
  EXPECT_EQ(app.logged, QStringList{boxes.shown()[0].text});
  EXPECT_EQ(app.contexts.back(), 135187);
  // The local app is destroyed before the fixture, so the fixture's own app must be current again.
  SetAppServices(&s.services.app);
}

TEST(PropertySheet, AStoredPageBeyondThoseAddedSelectsNone) {
  Sheet s;
  // Ten pages are added here, positions 0 to 9, so 12 matches none of them.
  s.services.settings.PutDWORD(kOptionLastProperty, 12);
  CZavPropertySheet sheet(396);
  EXPECT_FALSE(sheet.AddPages());
  EXPECT_EQ(sheet.GetActiveIndex(), -1);
}

TEST(PropertySheet, WithoutAConnectionTheEntitlementRaisesTheComError) {
  Sheet s;
  SetAppServices(nullptr); // the defaults: no connection
  CZavPropertySheet sheet(396);
  EXPECT_THROW(sheet.AddPages(), _com_error);
}

} // namespace
