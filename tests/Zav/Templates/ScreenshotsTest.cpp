// Pictures of the template dialogs as a user sees them (build/artefacts):
// the save dialog in the alarm and the digest layout, the digest schedule
// with its calendar open, and the administration with its change and error
// marks.
#include "TemplatesFixture.h"
#include "Controls/list/CheckEditCell.h"
#include "Controls/list/ListControl.h"
#include "Templates/DlgSVAlarmControl.h"
#include "Templates/DlgSVDigestControl.h"
#include "Templates/SVAdminDlg.h"
#include "Templates/SVSaveDlg.h"
#include "Templates/SvDigestSettingsControl.h"
#include "MainFrame/ProgramResources.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

using tpltest::TemplatesTest;
using zuitest::grabWidget;
using zuitest::pump;
using zuitest::saveArtefact;

class ScreenshotsTest : public TemplatesTest {};

TEST_F(ScreenshotsTest, SaveDialogInBothLayoutsAndTheScheduleWithItsCalendar) {
  {
    // The block ends the first dialog before the second one is built, so the two pictures do not
    // influence each other.
    CComPtr<IZavSuchvorlage> search = session->AgencyTemplate(agentur, u"wahl").get();
    CSVSaveDlg dlg(agentur, 0, search, QString(), QStringLiteral("demo"), nullptr);
    dlg.NameCombo()->setEditText(QStringLiteral("Wahl"));
    dlg.AlarmControl().SetAlarmAktiv(true);
    dlg.show();
    // Lets the event loop run for layout and painting; a picture taken straight after show() could
    // miss parts of the dialog.
    pump(50);
    EXPECT_FALSE(saveArtefact(grabWidget(&dlg), QStringLiteral("templates_save_alarm")).isEmpty());
  }
  CComPtr<IZavSuchvorlage> search = session->CrossTemplate(cross, u"klima").get();
  CSVSaveDlg dlg(cross, 1, search, QString(), QStringLiteral("demo"), nullptr);
  dlg.NameCombo()->setEditText(QStringLiteral("Klima"));
  // E-mail first, then collected delivery, then the interval, in the order a user would go. The
  // schedule has to be enabled by these steps, or its calendar button could not be clicked below.
  dlg.AlarmControl().EmailBox()->click();
  dlg.DigestControl()->GesammeltButton()->click();
  dlg.DigestControl()->Settings().SetInterval(1);
  dlg.show();
  pump(50);
  EXPECT_FALSE(saveArtefact(grabWidget(&dlg), QStringLiteral("templates_save_digest")).isEmpty());
  CSvDigestSettingsControl& schedule = dlg.DigestControl()->Settings();
  ASSERT_TRUE(schedule.CalendarButton()->isEnabled());
  schedule.CalendarButton()->click();
  pump(50);
  // The open calendar sits in a top-level window of its own, so a picture of the dialog would not
  // contain it and the popup is grabbed separately.
  QWidget* popup = schedule.Calendar()->window();
  ASSERT_TRUE(popup->isVisible());
  // The program's language, not the desktop's: German unless the settings name another.
  EXPECT_EQ(schedule.Calendar()->locale().language(), QLocale::German);
  EXPECT_FALSE(saveArtefact(grabWidget(popup), QStringLiteral("templates_digest_calendar")).isEmpty());
  schedule.Calendar()->setSelectedDate(QDate(2026, 3, 5));
  // setSelectedDate() does not emit clicked, so the signal is sent by hand. It is what makes the
  // schedule take over the date and close the popup.
  emit schedule.Calendar()->clicked(QDate(2026, 3, 5));
  EXPECT_EQ(schedule.StartDate(), QDate(2026, 3, 5));
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(ScreenshotsTest, AdministrationWithItsMarks) {
  RegisterProgramResources(); // the icon beside the delete button
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  // Saved directly from an all-sources search, so the administration also has a template outside
  // the agency group.
  CComPtr<IZavSuchvorlage> made = session->CrossTemplate(cross, u"klima").get();
  zav::com::Check(InfoOf(made)->put_m_Name(ToBstr(QStringLiteral("Klima"))));
  ErrorLevel level = StopOp;
  zav::com::Check(made->Save(0, &level));
  CSVAdminDlg dlg(nullptr);
  auto name = [&](const QString& text) {
    // The row is looked up by its text, so the test does not depend on the order in which the list
    // shows the templates.
    const int row = dlg.FindRow(CSVAdminDlg::kAgenturen, text);
    return dynamic_cast<CZavListEntryItemCheckEditDialog*>(dlg.Cell(CSVAdminDlg::kAgenturen, row, CSVAdminDlg::kName));
  };
  CZavListEntryItemCheckEditDialog* sport = name(QStringLiteral("Sport"));
  sport->SetEditText(QStringLiteral("Wahl"), false); // a duplicate: both red
  // The text was set by code, so the dialog is told of the change by hand; this has it check the
  // names again and mark both "Wahl" rows.
  dlg.CellChanged(sport);
  dlg.show();
  // The marks and icons must be painted before the picture is taken.
  pump(100);
  EXPECT_FALSE(saveArtefact(grabWidget(&dlg), QStringLiteral("templates_administration")).isEmpty());
}

} // namespace
