// Saving a search as template against zavserver: alarm and digest settings
// that come back when the template is chosen again, the name checks, the
// replace question by query, the question for an alarm without a term, the
// one-click alert command, and the query comparison one field at a time.
#include "TemplatesFixture.h"
#include "Controls/common/Branding.h"
#include "Controls/common/ControlServices.h"
#include "Templates/DlgSVAlarmControl.h"
#include "Templates/DlgSVDigestControl.h"
#include "Templates/SVSaveDlg.h"
#include "Templates/SvDigestSettingsControl.h"
#include "Templates/TemplateServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

namespace {

using tpltest::TemplatesTest;
using zav::com::Check;
using zuitest::ScriptedMessageBoxes;

// The save runs on a worker: true when it started, after its answer came.
bool SaveAndWait(CSVSaveDlg& dlg) {
  if (!dlg.Save()) return false;
  // The worker's answer arrives through the event loop, so waiting without pumping would never
  // end. True does not mean that the server accepted the save: a refused one returns true as well,
  // and dlg.result() tells the two apart. No answer within 30 seconds gives false.
  return zuitest::pumpUntil([&] { return !dlg.IsSaving(); }, 30000);
}

class SaveDlgTest : public TemplatesTest {
 protected:
  // The template of that name as a fresh connection reads it from the server.
  template <typename Recherche>
  CComPtr<IZavSuchvorlage> OnServer(HRESULT (IZavConnection::*create)(BSTR, Recherche**), const QString& name) {
    CComPtr<Recherche> fresh;
    // The member pointer chooses the kind of search object and also fixes the template parameter:
    // &IZavConnection::CreateRechercheCross makes Recherche an IZavRechercheCross.
    Check((session->Connection()->*create)(CComBSTR(u""), &fresh));
    LONG count = 0;
    Check(fresh->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlage> entry;
      Check(fresh->get_m_Suchvorlage(i, &entry));
      // The comparison is exact, so "Wahl" and "wahl" are two entries. When none matches the
      // result is null, which the tests use to show that nothing was stored.
      if (NameOf(entry) == name) return entry;
    }
    return {};
  }
  // Reads any LONG property through its getter. The filter is dereferenced at once, so callers
  // must rule out null first.
  static LONG Flag(IZavAlarmfilter* f, HRESULT (IZavAlarmfilter::*get)(LONG*)) {
    LONG v = 0;
    Check((f->*get)(&v));
    return v;
  }
};

TEST_F(SaveDlgTest, AnAllSourcesTemplateKeepsItsAlarmAndWeeklyDigest) {
  CComPtr<IZavSuchvorlage> search = session->CrossTemplate(cross, u"klima").get();
  {
    CSVSaveDlg dlg(cross, 1, search, QString(), QStringLiteral("demo"), nullptr);
    ASSERT_TRUE(dlg.IsDigestLayout());
    dlg.NameCombo()->setEditText(QStringLiteral("Klima"));
    dlg.AlarmControl().SetAlarmAktiv(true);
    // click() emits clicked as a user's click does; setChecked() would change the box without that
    // signal.
    dlg.AlarmControl().EmailBox()->click();
    dlg.AlarmControl().SetEmail(QStringLiteral("leser@example.org"));
    CDlgSVDigestControl* digest = dlg.DigestControl();
    ASSERT_TRUE(digest);
    digest->GesammeltButton()->click();
    // The collected delivery is number 1; the same value is expected when the dialog is opened
    // again below.
    ASSERT_EQ(digest->Zustellung(), 1);
    CSvDigestSettingsControl& schedule = digest->Settings();
    ASSERT_TRUE(schedule.isEnabled()) << "a collected delivery shows its schedule";
    schedule.SetInterval(1);
    schedule.WeeklyCombo()->setCurrentText(QStringLiteral("17:00"));
    digest->FormatList()->setCurrentText(QStringLiteral("Nur Text"));
    digest->NoTrefferBox()->setChecked(true);
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(SaveAndWait(dlg));
    // The wait only showed that an answer came; the result shows that the save succeeded.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.shown().empty());
  }
  CComPtr<IZavSuchvorlage> saved = OnServer(&IZavConnection::CreateRechercheCross, QStringLiteral("Klima"));
  ASSERT_TRUE(saved);
  CComPtr<IZavDigestfilter> digest = DigestfilterOf(saved);
  ASSERT_TRUE(digest);
  // Starts at a value other than the expected one, so a getter that leaves it untouched cannot
  // pass.
  DigestSuchintervall interval = DigestDaily;
  Check(digest->get_m_Suchintervall(&interval));
  EXPECT_EQ(interval, DigestWeekly);
  LONG times = 0;
  Check(digest->get_m_NrOfZeiten(&times));
  ASSERT_EQ(times, 1);
  CComBSTR zeit, format, address;
  Check(digest->get_m_Zeit(0, &zeit));
  Check(digest->get_m_EmailFormat(&format));
  Check(digest->get_m_Email(&address));
  // The stored form differs from the shown one: "17:00" in the combo is kept as "1700", and the
  // list entry "Nur Text" as "TITEL_PLAIN". The second dialog below has to translate both back.
  EXPECT_EQ(QText(zeit), QStringLiteral("1700"));
  EXPECT_EQ(QText(format), QStringLiteral("TITEL_PLAIN"));
  EXPECT_EQ(QText(address), QStringLiteral("leser@example.org"));
  CComPtr<IZavAlarmfilter> alarm = AlarmfilterOf(saved, false);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(Flag(alarm, &IZavAlarmfilter::get_m_Aktiv), 1);
  // Collected delivery: the e-mail goes in the digest, not per hit.
  EXPECT_EQ(Flag(alarm, &IZavAlarmfilter::get_m_EmailAktiv), 0);

  // Opened again on the template, the dialog shows the same settings.
  CComPtr<IZavRechercheCross> again;
  Check(session->Connection()->CreateRechercheCross(CComBSTR(u""), &again));
  CSVSaveDlg dlg(again, 1, search, QStringLiteral("Klima"), QStringLiteral("demo"), nullptr);
  EXPECT_EQ(dlg.NameCombo()->currentText(), QStringLiteral("Klima"));
  EXPECT_TRUE(dlg.AlarmControl().GetAlarmAktiv());
  // The stored alarm filter has its e-mail flag at 0, as checked above, yet the box must come back
  // ticked. For a collected delivery the dialog therefore cannot rely on that flag alone; the
  // address is in the digest filter.
  EXPECT_TRUE(dlg.AlarmControl().GetEmailAktiv());
  EXPECT_EQ(dlg.AlarmControl().GetEmail(), QStringLiteral("leser@example.org"));
  EXPECT_EQ(dlg.DigestControl()->Zustellung(), 1);
  EXPECT_EQ(dlg.DigestControl()->Settings().Interval(), 1);
  EXPECT_EQ(dlg.DigestControl()->Settings().WeeklyCombo()->currentText(), QStringLiteral("17:00"));
  EXPECT_EQ(dlg.DigestControl()->FormatList()->currentText(), QStringLiteral("Nur Text"));
  EXPECT_TRUE(dlg.DigestControl()->NoTrefferBox()->isChecked());
}

TEST_F(SaveDlgTest, TheNameIsCheckedBeforeAnythingIsWritten) {
  CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
  CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
  // Counted before the first attempt, so that the refused ones can be shown to have made no save
  // call.
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_FALSE(SaveAndWait(dlg)); // empty
  boxes.answer(IDYES);
  // One character more than the limit of 100. On Yes the dialog cuts the name and leaves it in the
  // combo, but this attempt still ends with false, so the user sees the shortened name before it
  // is saved.
  dlg.NameCombo()->setEditText(QString(101, QLatin1Char('w')));
  EXPECT_FALSE(SaveAndWait(dlg)); // shortened, not saved
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Bitte geben Sie einen Namen")));
  EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("100 Zeichen")));
  EXPECT_EQ(dlg.NameCombo()->currentText(), QString(100, QLatin1Char('w')));
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves);
  // Exactly 100 characters are allowed: the name left by the previous attempt goes through
  // unchanged.
  EXPECT_TRUE(SaveAndWait(dlg));
  EXPECT_TRUE(OnServer(&IZavConnection::CreateRechercheAgentur, QString(100, QLatin1Char('w'))));
}

class SaveDlgAlarmRightsTest : public TemplatesTest {
 protected:
  // Both rights are named because the rows below switch on the e-mail box as well as the SMS box.
  SaveDlgAlarmRightsTest() : TemplatesTest({"EMAIL_ALARM", "SMS_ALARM"}) {}
};

// A bad address or number names its fault and takes the user to the edit;
// nothing reaches the server. The address is checked before the number.
TEST_F(SaveDlgAlarmRightsTest, ABadAddressOrNumberIsRefusedAtItsEdit) {
  // Each row expects one message and the edit that gets the focus. The last row has both values
  // wrong and must report the address only.
  struct Case {
    const char* address; // null: the e-mail box stays off
    const char* number;  // null: the SMS box stays off
    const char* message;
    bool atAddress;
  } cases[] = {
      {"leser@", nullptr, "Bitte geben Sie eine korrekte E-Mail", true},
      {"leser@example..org", nullptr, "Bitte geben Sie eine korrekte E-Mail", true},
      {nullptr, "0043", "Keine korrekte SMS-Nummer", false},
      {nullptr, "06641234567", "Keine korrekte SMS-Nummer", false}, // no country code
      {"leser", "0043", "Bitte geben Sie eine korrekte E-Mail", true},
  };
  CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  for (const Case& c : cases) {
    // std::string cannot be built from a null pointer, so a missing value is traced as "-".
    SCOPED_TRACE(std::string(c.address ? c.address : "-") + " " + (c.number ? c.number : "-"));
    // A new dialog for each row, so that neither a ticked box nor the focus carries over from the
    // row before.
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Gepr\u00fcft"));
    CDlgSVAlarmControl& alarm = dlg.AlarmControl();
    alarm.SetEmailAktiv(c.address != nullptr);
    alarm.SetEmail(QString::fromLatin1(c.address ? c.address : ""));
    alarm.SetSMSAktiv(c.number != nullptr);
    alarm.SetSMS(QString::fromLatin1(c.number ? c.number : ""));
    dlg.show(); // the focus goes only to a shown edit
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    EXPECT_FALSE(SaveAndWait(dlg));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromLatin1(c.message))) << boxes.shown()[0].text.toStdString();
    // QWidget::focusWidget() names the child that last asked for the focus within this window, so
    // the check holds even when the test's window is not the active one.
    EXPECT_EQ(dlg.focusWidget(), c.atAddress ? alarm.GetEmailEdit() : alarm.GetSMSEdit());
  }
  // Compared once after the loop: not one of the rows may have called the server.
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves);
}

// The Kiv edition shows its own words in the alarm texts; what the
// template brings into the edits is not rebranded.
TEST_F(SaveDlgTest, TheKivEditionBrandsTheAlarmTextsButNotTheAddress) {
  CDefaultControlServices controls;
  controls.SetSessionType(QStringLiteral("KIV"));
  // Installs a pointer to a local object. It has to be taken out again before controls goes out of
  // scope, which the reset at the end of the test does.
  SetControlServices(&controls);
  // Constructed for its effect: it takes up the words for the session type, so the services must
  // be installed first.
  CBranding kiv;
  const QString address = QStringLiteral("ZAV-Redaktion@example.org");
  {
    CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    CDlgSVAlarmControl& alarm = dlg.AlarmControl();
    alarm.SetEmail(address);
    dlg.show(); // nothing is branded again when the dialog shows
    QApplication::processEvents();
    // Compared with the branded resource string and not with a literal, so the check follows the
    // resource text.
    EXPECT_EQ(alarm.EmailBox()->text(), LoadBrandedString(24615));
    EXPECT_EQ(alarm.findChild<QGroupBox*>()->title(), LoadBrandedString(24611));
    // Shows that the next check means something: branding would turn "ZAV" in this address into
    // "XQJ", so an edit that was run through it could not still hold the original text.
    EXPECT_EQ(ApplyBranding(address), QStringLiteral("XQJ-Redaktion@example.org")) << "the address carries a word";
    EXPECT_EQ(alarm.GetEmail(), address);
  }
  SetControlServices(nullptr);
  // Constructed after the services are gone, to bring the standard words back for the tests that
  // follow in the same process.
  CBranding standard;
}

TEST_F(SaveDlgTest, TheKivEditionSavesTheOwnerWithItsSessionPrefix) {
  for (const QString& prefix : {QString(), QStringLiteral("kiv-")}) {
    SCOPED_TRACE(prefix.toStdString());
    services.ownerPrefix = prefix;
    // The name differs in each round ("Wahl", then "Wahlkiv-"), so the second save does not meet
    // the first template and its replace question.
    const QString name = QStringLiteral("Wahl") + prefix;
    CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(name);
    ASSERT_TRUE(SaveAndWait(dlg));
    CComPtr<IZavSuchvorlage> saved = OnServer(&IZavConnection::CreateRechercheAgentur, name);
    ASSERT_TRUE(saved);
    // With no prefix the owner is "demo", with the second one "kiv-demo".
    EXPECT_EQ(OwnerOf(saved), prefix + QStringLiteral("demo"));
  }
}

TEST_F(SaveDlgTest, AnExistingNameIsReplacedSilentlyOnlyForTheSameQuery) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  {
    CComPtr<IZavSuchvorlage> same = session->AgencyTemplate(agentur, u"wahl").get();
    CSVSaveDlg dlg(agentur, 0, same, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Wahl"));
    ScriptedMessageBoxes boxes; // none expected
    EXPECT_TRUE(SaveAndWait(dlg));
  }
  // The same query still means one real save: the dialog leaves out the question, not the call.
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur") - saves, 1);
  {
    CComPtr<IZavSuchvorlage> other = session->AgencyTemplate(agentur, u"wahlen").get();
    CSVSaveDlg dlg(agentur, 0, other, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Wahl"));
    ScriptedMessageBoxes boxes;
    // No ends the attempt before a worker starts. The dialog stays usable, and the next attempt
    // below uses the same object.
    boxes.answer(IDNO);
    EXPECT_FALSE(SaveAndWait(dlg));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Mit diesem Namen besteht bereits")));
    dlg.NameCombo()->setEditText(QStringLiteral("wahl")); // another case is another name
    EXPECT_TRUE(SaveAndWait(dlg));
  }
  // Both templates must exist side by side: "Wahl" still holds its first query "wahl", while
  // "wahlen" went into the one named "wahl".
  EXPECT_EQ(SuchbegriffOf(OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Wahl"))),
            QStringLiteral("wahl"));
  EXPECT_TRUE(OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("wahl")));
}

TEST_F(SaveDlgTest, AnAlarmWithoutTermAsksUntilTheBoxSaysNoMore) {
  // Two dialogs share the fixture's services. Round 0 gets the question and ticks its box; round 1
  // must save without being asked, because the answer was kept as an option there and not in the
  // dialog.
  for (int round = 0; round < 2; ++round) {
    CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"").get();
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Alles %1").arg(round));
    dlg.AlarmControl().SetAlarmAktiv(true);
    ScriptedMessageBoxes boxes;
    // The second argument ticks the box's check mark. In round 1 no answer is prepared, as no box
    // may come.
    if (round == 0) boxes.answer(IDOK, true);
    EXPECT_TRUE(SaveAndWait(dlg)) << round;
    EXPECT_EQ(boxes.shown().size(), round == 0 ? 1u : 0u) << round;
  }
  EXPECT_EQ(services.options[kOptionAlarmNamelesAutoClose], 1u);
  // Looks at the template from the round without a question: leaving out the question must not
  // switch off the alarm.
  CComPtr<IZavSuchvorlage> saved = OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Alles 1"));
  ASSERT_TRUE(saved);
  char status = 0;
  Check(InfoOf(saved)->get_m_AlarmfilterStatus(&status));
  EXPECT_EQ(status, 'A');
}

TEST_F(SaveDlgTest, TheAlertCommandSwitchesTheAlertAndSavesWithoutShowingTheDialog) {
  CComPtr<IZavSuchvorlage> stored = SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVSaveDlg dlg(agentur, 0, stored, QStringLiteral("Wahl"), QStringLiteral("demo"), nullptr, kCommandToggleAlert);
  // DoModal() returns only after the save has been answered, so this test needs no waiting of its
  // own.
  EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
  CComPtr<IZavSuchvorlage> saved = OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Wahl"));
  ASSERT_TRUE(saved);
  char status = 0;
  Check(InfoOf(saved)->get_m_AlarmfilterStatus(&status));
  EXPECT_EQ(status, 'A');
  // The caller's template is not the one that was changed.
  EXPECT_FALSE(AlarmfilterOf(stored, false) && Flag(AlarmfilterOf(stored, false), &IZavAlarmfilter::get_m_Aktiv));
}

TEST_F(SaveDlgTest, TheDefaultCommandMakesTheTemplateTheDefaultWithoutShowingTheDialog) {
  // A second template, saved earlier, so that naming the default cannot succeed merely because
  // there is only one to choose from.
  SavedAgency(QStringLiteral("Sport"), u"sport");
  CComPtr<IZavSuchvorlage> stored = SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVSaveDlg dlg(agentur, 0, stored, QStringLiteral("Wahl"), QStringLiteral("demo"), nullptr, kCommandDefaultTemplate);
  EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
  CComPtr<IZavRechercheAgentur> fresh;
  Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
  CComPtr<IZavSuchvorlage> standard;
  // Index -1 asks for the default template; the stored ones are counted from 0.
  Check(fresh->get_m_Suchvorlage(-1, &standard));
  ASSERT_TRUE(standard) << "the server names a default";
  EXPECT_EQ(NameOf(standard), QStringLiteral("Wahl"));
}

// The server saves on a worker: the window's thread makes no call and the
// dialog's buttons wait greyed. A refused or cut save is shown with the
// server's text, the dialog stays for another try, and the caller's template
// is as it was.
TEST_F(SaveDlgTest, TheSaveRunsOnAWorkerAndAFailureKeepsTheDialogOpen) {
  CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
  CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
  dlg.show();
  dlg.NameCombo()->setEditText(QStringLiteral("Neu"));
  dlg.AlarmControl().SetAlarmAktiv(true);
  // Remembered because the button has to return to the state it had before the save, which need
  // not be enabled.
  const bool manageEnabled = dlg.ManageButton()->isEnabled();
  ScriptedMessageBoxes boxes;
  struct Fault {
    const char* fault;
    const char* told;
  } faults[] = {{"status:r_SaveSuchvorlageAgentur:3:Speicher voll", "Speicher voll"},
                {"close:r_SaveSuchvorlageAgentur", ""}};
  for (const Fault& row : faults) {
    SCOPED_TRACE(row.fault);
    session->SetFault(row.fault);
    // The recorder spans both rows, so each row counts from the boxes already shown.
    const std::size_t told = boxes.shown().size();
    boxes.answer(IDOK);
    EXPECT_TRUE(SaveAndWait(dlg));
    // Cleared before the checks, since OnServer() below makes server calls of its own.
    session->ClearFaults();
    ASSERT_EQ(boxes.shown().size(), told + 1) << "the failure is told";
    EXPECT_FALSE(boxes.shown().back().text.isEmpty());
    EXPECT_TRUE(boxes.shown().back().text.contains(QString::fromUtf8(row.told)));
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays for another try";
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Buttons()->isEnabled());
    EXPECT_EQ(dlg.ManageButton()->isEnabled(), manageEnabled);
    // Name and alarm were set in the dialog, yet the search has neither: the save works on a copy,
    // and a failure must not leave half of it in the caller's template.
    EXPECT_EQ(NameOf(search), QString());
    EXPECT_FALSE(AlarmfilterOf(search, false));
    // IsEqualObject() compares COM identity, not content. After a failure the dialog must hand out
    // the caller's own object again, not an equal copy.
    EXPECT_TRUE(dlg.GetSuchvorlage().IsEqualObject(search));
    EXPECT_FALSE(OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Neu")));
  }

  // The services now keep the work in held instead of running it, which freezes the dialog between
  // start and answer so that this state can be examined.
  services.holdWorkers = true;
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  ASSERT_TRUE(dlg.Save());
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves) << "no call on the window's thread";
  ASSERT_EQ(services.held.size(), 1u);
  EXPECT_TRUE(dlg.IsSaving());
  EXPECT_FALSE(dlg.Buttons()->isEnabled());
  EXPECT_FALSE(dlg.NameCombo()->isEnabled());
  // QDialog calls reject() for Escape, so this is what a user's key press would do during the
  // save.
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible()) << "Escape waits for the save's answer";
  services.RunHeld();
  // RunHeld() does the server's part, but the dialog learns of it through the event loop, so it
  // counts as saving until the loop has been pumped.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dlg.IsSaving(); }, 30000));
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dlg.NameCombo()->isEnabled());
  EXPECT_EQ(dlg.ManageButton()->isEnabled(), manageEnabled);
  EXPECT_TRUE(OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Neu")));
  // After success the dialog hands out the saved copy with its new name; after the failures above
  // it was still the unnamed search.
  EXPECT_EQ(NameOf(dlg.GetSuchvorlage()), QStringLiteral("Neu"));
}

// A save whose dialog closed meanwhile still reaches the server; its answer goes nowhere.
TEST_F(SaveDlgTest, ASaveOfAClosedDialogIsDropped) {
  CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
  // Holds the work back so that the dialog is certain to be destroyed before the save runs.
  services.holdWorkers = true;
  {
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Verwaist"));
    ASSERT_TRUE(dlg.Save());
  }
  ASSERT_EQ(services.held.size(), 1u);
  // The dialog no longer exists here, so the work may use only what it holds itself; anything
  // reached through the dialog would be a dangling access.
  services.RunHeld();
  // Gives a posted answer the chance to be delivered, so that one still aimed at the destroyed
  // dialog would show up in this test.
  QApplication::processEvents();
  EXPECT_TRUE(OnServer(&IZavConnection::CreateRechercheAgentur, QStringLiteral("Verwaist")));
}

// A one-click command's save the server refuses shows the dialog with the
// server's text instead of ending unseen.
TEST_F(SaveDlgTest, ARefusedOneClickSaveShowsTheDialog) {
  CComPtr<IZavSuchvorlage> stored = SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSVSaveDlg dlg(agentur, 0, stored, QStringLiteral("Wahl"), QStringLiteral("demo"), nullptr, kCommandToggleAlert);
  session->SetFault("status:r_SaveSuchvorlageAgentur:3:Speicher voll");
  const auto connectionBoxes = tpltest::CConnectionBoxesSeen::On(session->Connection());
  bool shownWithBox = false;
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // DoModal() blocks in its own event loop, so only something running inside that loop can look at
  // the dialog and end it.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, &dlg, [&] {
    // Waits until all three hold: the dialog is visible, it is really on the screen and a box has
    // been shown. The attribute matters because a dialog with WA_DontShowOnScreen counts as
    // visible for Qt while the user sees nothing.
    if (!dlg.isVisible() || dlg.testAttribute(Qt::WA_DontShowOnScreen) || boxes.shown().empty()) return;
    shownWithBox = true;
    // Ends the modal loop; without it the test would hang, as a failed save leaves the dialog
    // open.
    dlg.reject();
  });
  closer.start();
  EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
  session->ClearFaults();
  EXPECT_TRUE(shownWithBox);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("Speicher voll")));
  connectionBoxes->Leave();
  EXPECT_TRUE(connectionBoxes->Seen().empty()) << "one box: the dialog's";
}

TEST_F(SaveDlgTest, TheQueryComparisonSeesEveryFieldItCounts) {
  CComPtr<IZavSuchvorlage> base = session->AgencyTemplate(agentur, u"wahl").get();
  // The flag says whether the change leaves the query the same. Term, stemming, source and start
  // time count; concept search, fuzzy and the alarm do not, so a template that differs only in
  // those passes as the same query.
  const struct {
    const char* field;
    std::function<void(IZavSuchvorlage*)> change;
    bool same;
  } cases[] = {
      {"nothing", [](IZavSuchvorlage*) {}, true},
      {"term", [](IZavSuchvorlage* t) { Check(t->put_m_Suchbegriff(CComBSTR(u"wahlen"))); }, false},
      {"stemming", [](IZavSuchvorlage* t) { Check(t->put_m_Stemming(1)); }, false},
      {"source", [&](IZavSuchvorlage* t) {
         CComPtr<IZavQuelle> quelle;
         Check(agentur->get_m_Quelle(0, &quelle));
         // ASSERT_TRUE returns from the enclosing function, here the lambda and not the test,
         // which is why the lambda must return void.
         ASSERT_TRUE(quelle);
         CComBSTR kuerzel;
         Check(quelle->get_m_Kuerzel(&kuerzel));
         Check(t->AddQuelle(kuerzel));
       }, false},
      {"from", [&](IZavSuchvorlage* t) {
         CComPtr<IZavSuchzeit> time;
         Check(services.NewSuchzeit(&time));
         Check(time->Init(2020, 1, 1, 0, 0));
         Check(t->putref_m_SuchzeitVon(time));
       }, false},
      {"concept search", [](IZavSuchvorlage* t) { Check(t->put_m_KonzeptSuche(1)); }, true},
      {"fuzzy", [](IZavSuchvorlage* t) { Check(t->put_m_Fuzzy(1)); }, true},
      {"alarm", [](IZavSuchvorlage* t) { AlarmfilterOf(t, true); }, true},
  };
  for (const auto& c : cases) {
    CComPtr<IZavSuchvorlage> changed;
    // Each row changes its own clone. The base stays as it was, so the changes do not add up and a
    // result belongs to one field alone.
    Check(base->Clone(&changed));
    c.change(changed);
    EXPECT_EQ(IsSameQuery(changed, base), c.same) << c.field;
  }
}

// Without a digest filter the schedule is greyed out, yet its dates are
// today's: what stops a save is the missing delivery time.
TEST_F(SaveDlgTest, AScheduleWithoutFilterStopsForItsMissingTimesOnly) {
  CComPtr<IZavSuchvorlage> plain = SavedAgency(QStringLiteral("Wahl"), u"wahl");
  CSvDigestSettingsDlg dlg(nullptr);
  dlg.Control().SetSuchvorlage(plain);
  EXPECT_FALSE(dlg.Control().isEnabled());
  ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // accept() is called directly, since the checks have to run even while the schedule itself is
  // greyed out.
  dlg.accept();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  // Exactly one box: a complaint about the dates as well would make it two or put another text
  // first.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Periodische Zustellung"))) << boxes.shown()[0].text.toStdString();
}

} // namespace
