// The resizable dialog base, the check-edit cell dialog (alone and in the
// typed-cell list), the cost-centre administration against a stand-in of the
// connection, the service dialogs and the banner pane.
#include "Controls/dialogs/BannerDlg.h"
#include "Controls/list/AlarmSetCell.h"
#include "Controls/list/CheckEditCell.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "Controls/dialogs/DesktopNotifier.h"
#include "Controls/dialogs/DialogX.h"
#include "Controls/common/Hyperlink.h"
#include "Controls/dialogs/KSAdministrationDlg.h"
#include "Controls/list/ListControl.h"
#include "Controls/dialogs/ServiceDialogs.h"
#include "ControlsFixture.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>

#include <stdexcept>

namespace {

using controlstest::Host;
using zuitest::pump;

// ---- resizable dialog -------------------------------------------------------------

struct AnchoredDialog : CDialogX {
  // Places the three controls at the first size and shows the dialog before anchoring them, so
  // their growth is measured from 200 x 100. The four anchor numbers are the percentages of that
  // growth added to the left, top, right and bottom edges. Equal left and right values move a
  // control without stretching it.
  AnchoredDialog() {
    resize(200, 100);
    list = new QWidget(this);
    list->setGeometry(10, 10, 100, 50);
    button = new QWidget(this);
    button->setGeometry(80, 70, 40, 20);
    corner = new QWidget(this);
    corner->setGeometry(170, 5, 20, 10);
    show();
    pump();
    EXPECT_TRUE(AddAnchor(list, 0, 0, 100, 100));
    EXPECT_TRUE(AddAnchor(button, 50, 100, 50, 100));
    EXPECT_TRUE(AddAnchor(corner, 100, 0, 100, 0));
  }
  // Children of the dialog, which deletes them with itself.
  QWidget *list, *button, *corner;
};

TEST(DialogX, AnchorsFollowFromTheFirstSizeAndTheDialogKeepsIt) {
  AnchoredDialog dlg;
  EXPECT_FALSE(dlg.AddAnchor(4711u, 0, 0, 100, 100)); // no such control
  EXPECT_EQ(dlg.minimumSize(), QSize(200, 100));
  ASSERT_TRUE(dlg.GetSizeGrip()->isVisible());
  // QRect's right and bottom are inclusive, so the last pixel of a 200 x 100 dialog is (199, 99).
  EXPECT_EQ(dlg.GetSizeGrip()->geometry().bottomRight(), QPoint(199, 99));

  dlg.resize(261, 140); // width +61, height +40
  pump();
  // Left and top stay at 0 percent while right and bottom take the full growth: 100 + 61 wide, 50
  // + 40 high.
  EXPECT_EQ(dlg.list->geometry(), QRect(10, 10, 161, 90));
  EXPECT_EQ(dlg.button->geometry(), QRect(80 + 30, 110, 40, 20)); // 61 * 50 / 100 truncates to 30, no stretch
  // 100 percent on both horizontal edges gives 170 + 61 = 231; 0 percent on the vertical ones
  // keeps the control at the top.
  EXPECT_EQ(dlg.corner->geometry(), QRect(231, 5, 20, 10));
  EXPECT_EQ(dlg.GetSizeGrip()->geometry().bottomRight(), QPoint(260, 139));

  // Truncation must not add up over several resizes: the button moved 30 pixels instead of 30.5
  // and still has to land on 80 again.
  dlg.resize(200, 100); // back to the first size: every control exactly where it was
  pump();
  EXPECT_EQ(dlg.list->geometry(), QRect(10, 10, 100, 50));
  EXPECT_EQ(dlg.button->geometry(), QRect(80, 70, 40, 20));
  EXPECT_EQ(dlg.corner->geometry(), QRect(170, 5, 20, 10));

  dlg.resize(150, 50); // never smaller than the first size
  pump();
  EXPECT_GE(dlg.width(), 200);
  EXPECT_GE(dlg.height(), 100);
}

// ---- check-edit dialog --------------------------------------------------------------

TEST(CheckEditDlg, OptionsDecideVisibilityColoursAndSize) {
  // Walks one dialog through its options in sequence, so each step starts from the options left by
  // the one before.
  Host host;
  CCheckEditDlg dlg(&host, CCheckEditDlg::kNoMail, nullptr);
  dlg.show();
  pump();
  EXPECT_FALSE(dlg.FormatList()->isVisible());
  EXPECT_FALSE(dlg.EmptyMailCheck()->isVisible());
  // The inclusive bottom plus 2 gives a height that leaves one free pixel row below the text
  // field.
  EXPECT_EQ(dlg.height(), dlg.Edit()->geometry().bottom() + 2);
  const int narrow = dlg.width();

  // The first argument selects the options to change and the second gives their new values: here
  // the no-mail option is cleared and the right check box switched on.
  dlg.SetOptions(CCheckEditDlg::kNoMail | CCheckEditDlg::kRightCheck, CCheckEditDlg::kRightCheck);
  pump();
  EXPECT_TRUE(dlg.FormatList()->isVisible());
  EXPECT_TRUE(dlg.RightCheck()->isVisible());
  EXPECT_EQ(dlg.height(), dlg.FormatList()->geometry().bottom() + 2);
  EXPECT_GT(dlg.width(), narrow);
  // The right check box ends one pixel left of the right edge, the edit two left of it.
  EXPECT_EQ(dlg.RightCheck()->geometry().right(), dlg.width() - 2);
  // With inclusive edges, a difference of 3 leaves two free pixel columns between the text field
  // and the check box.
  EXPECT_EQ(dlg.Edit()->geometry().right(), dlg.RightCheck()->geometry().left() - 3);

  dlg.AddOptions(CCheckEditDlg::kEditHighlight | CCheckEditDlg::kEditWrong | CCheckEditDlg::kCheckHighlight |
                 CCheckEditDlg::kReadOnly);
  EXPECT_EQ(dlg.Edit()->palette().color(QPalette::Base), zui::toQColor(CCheckEditDlg::kWrong)); // wrong beats highlight
  // The check highlight colours the left box only; the right one keeps no background colour of its
  // own.
  EXPECT_EQ(dlg.Check()->m_imageBkColor, CCheckEditDlg::kHighlight);
  EXPECT_EQ(dlg.RightCheck()->m_imageBkColor, CLR_NONE);
  // Both edit colours were set, so taking away the wrong mark uncovers the highlight without
  // setting it again.
  dlg.RemoveOptions(CCheckEditDlg::kEditWrong);
  EXPECT_EQ(dlg.Edit()->palette().color(QPalette::Base), zui::toQColor(CCheckEditDlg::kHighlight));
  dlg.SetOptions(CCheckEditDlg::kReadOnly, CCheckEditDlg::kReadOnly);
  // The no-mail option was cleared earlier, so setting it here really changes the layout.
  dlg.SetOptions(CCheckEditDlg::kNoMail, CCheckEditDlg::kNoMail); // a layout change applies read-only
  EXPECT_TRUE(dlg.Edit()->isReadOnly());
}

// Follows the values through both directions of the exchange, from the cell into the controls and
// back, then checks which controls the rights leave enabled.
TEST(AlarmSetCell, HandsItsValuesThroughAndEnablesByRights) {
  Host host;
  auto* list = new CZavListControl(&host); // owned by the host
  list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Alarm"), 1, 300, 100, 1, true));
  const int row = list->AddRow();
  // The 7 comes back as the panel's value. The rights allow e-mail and refuse SMS, which the
  // enabling checks at the end depend on.
  auto cell = std::make_shared<CZavListEntryItemAlarmSetDialog>(1, list, 7, AlarmChannelRights{true, false});
  list->GetEntry(row)->SetCell(1, cell);
  CAlarmSettingsDlg* panel = cell->GetDlg();
  // The cast is unchecked, so an id passed here must belong to a check box, and one passed to the
  // next helper to a line edit.
  auto box = [&](int id) { return static_cast<QCheckBox*>(panel->Control(id)); };
  auto edit = [&](int id) { return static_cast<QLineEdit*>(panel->Control(id)); };
  EXPECT_EQ(panel->Value(), 7);
  // Without update the values wait for the next exchange into the controls.
  cell->SetAlertCheck(true, false);
  cell->SetEmailCheck(true, false);
  cell->SetEmailAddress(QStringLiteral("anna@example.de"));
  cell->SetSmsNumber(QStringLiteral("0171"));
  EXPECT_FALSE(box(1090)->isChecked());
  // False copies the cell's values into the controls, true reads the controls back into the cell.
  EXPECT_TRUE(cell->UpdateData(false));
  EXPECT_TRUE(box(1090)->isChecked() && box(1095)->isChecked());
  EXPECT_EQ(edit(1097)->text(), QStringLiteral("anna@example.de"));
  EXPECT_EQ(edit(1098)->text(), QStringLiteral("0171"));
  cell->SetPushCheck(true); // with update at once
  EXPECT_TRUE(box(1099)->isChecked());
  // Edited in the controls, read back by the other exchange.
  box(1090)->setChecked(false);
  edit(1098)->setText(QStringLiteral("0172"));
  EXPECT_TRUE(cell->UpdateData(true));
  EXPECT_FALSE(cell->GetAlertCheck());
  EXPECT_EQ(cell->GetSmsNumber(), QStringLiteral("0172"));
  // E-mail and push were not touched in the controls and survive the read-back; SMS was never
  // switched on.
  EXPECT_TRUE(cell->GetEmailCheck() && cell->GetPushCheck() && !cell->GetSmsCheck());
  // The user may send e-mail alarms, not SMS alarms; the flag switches both off.
  cell->EnableByRights(true);
  // A channel is enabled only if both the flag and its own right allow it. The check box and its
  // text field change together.
  EXPECT_TRUE(box(1095)->isEnabled() && edit(1097)->isEnabled());
  EXPECT_FALSE(box(1096)->isEnabled() || edit(1098)->isEnabled());
  cell->EnableByRights(false);
  EXPECT_FALSE(box(1095)->isEnabled() || edit(1097)->isEnabled());
  cell->FocusControl(4711); // no such control: nothing happens
}

// Separates changes made in the controls, which are reported to the list's owner, from filling and
// setters used by the program, which are not.
TEST(CheckEditDlg, ChangesReachTheListOwnerWithTheCell) {
  Host host;
  auto* list = new CZavListControl(&host); // owned by the host
  list->setGeometry(0, 0, 380, 200);
  list->show();
  list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("E-Mail"), 1, 360, 100, 1, true));
  const int row = list->AddRow();
  auto cell = std::make_shared<CZavListEntryItemCheckEditDialog>(1, list, 0, QStringLiteral("anna@example.de"), true);
  list->GetEntry(row)->SetCell(1, cell);
  // Visibility and row height are checked only after the list has painted and pending events have
  // run.
  list->viewport()->repaint();
  pump();
  EXPECT_TRUE(host.Messages(WM_LISTCELL_CHANGED).empty()); // filling it reported nothing
  EXPECT_TRUE(cell->GetCheck());
  EXPECT_EQ(cell->GetEditText(), QStringLiteral("anna@example.de"));
  EXPECT_EQ(cell->GetFormat(), QStringLiteral("HTML"));
  EXPECT_TRUE(cell->GetDlg()->isVisible());
  EXPECT_EQ(list->GetRow(row)->GetRect().Height(), cell->GetDlg()->height() + 1); // the dialog plus the gap

  cell->SetEditText(QStringLiteral("anna@example.de"), false); // unchanged: no report
  EXPECT_TRUE(host.Messages(WM_LISTCELL_CHANGED).empty());
  // Three changes through the controls, the text, the empty-mail check and the format, must give
  // exactly one message apiece.
  cell->GetDlg()->Edit()->setText(QStringLiteral("bernd@example.de"));
  zuitest::click(cell->GetDlg()->EmptyMailCheck(), QPoint(5, 5));
  cell->GetDlg()->FormatList()->setCurrentIndex(1);
  const auto messages = host.Messages(WM_LISTCELL_CHANGED);
  ASSERT_EQ(messages.size(), 3u);
  // The message carries the cell's address, so the owner can tell which cell changed.
  for (const auto& m : messages) EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(cell.get()));
  EXPECT_TRUE(cell->GetEmptyMailCheck());
  EXPECT_EQ(cell->GetFormat(), QStringLiteral("Nur Text"));
  cell->SetFormat(QStringLiteral("HTML")); // set by the program: no report
  EXPECT_EQ(host.Messages(WM_LISTCELL_CHANGED).size(), 3u);
}

// ---- cost centres -------------------------------------------------------------------

// The connection's cost centres as the server keeps them.
struct CostCentreStandIn : ICostCentres {
  std::vector<QString> names;
  // A level other than 0 makes every deletion fail with that value and leaves the names as they
  // are.
  long deleteLevel = 0;
  std::vector<QString> added;
  long GetCount() override { return static_cast<long>(names.size()); }
  QString GetName(long index) override { return names.at(static_cast<std::size_t>(index)); }
  // Each call is recorded, even for a name already listed, so a test can tell a call that changed
  // nothing from no call at all.
  long Add(const QString& name) override {
    added.push_back(name);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return 0;
  }
  // The index counts the server's names from 0 and must refer to an existing one; the dialog's
  // extra first entry is not part of it.
  long Delete(long index) override {
    if (deleteLevel != 0) return deleteLevel;
    names.erase(names.begin() + index);
    return 0;
  }
};

// Gives each test its own services and server. The services are registered globally by address, so
// they must be unregistered before the fixture is destroyed.
class CostCentres : public ::testing::Test {
 protected:
  void SetUp() override { SetControlServices(&services); }
  void TearDown() override { SetControlServices(nullptr); }
  QStringList Entries(const CKSAdministrationDlg& dlg) {
    QStringList out;
    for (int i = 0; i < dlg.List()->count(); ++i) out << dlg.List()->itemText(i);
    return out;
  }
  CDefaultControlServices services;
  CostCentreStandIn server;
};

TEST_F(CostCentres, AddDeleteAndTheAddButton) {
  server.names = {QStringLiteral("Redaktion"), QStringLiteral("Archiv")};
  // An empty active name makes the dialog show the text for no cost centre, which it also puts
  // first in the list.
  CKSAdministrationDlg dlg(server, QString());
  const QString none = dlg.NoCostCentreText();
  EXPECT_EQ(none, QStringLiteral("-- Verbrauchsdaten ohne Kostenstelle --"));
  EXPECT_EQ(Entries(dlg), (QStringList{none, QStringLiteral("Redaktion"), QStringLiteral("Archiv")}));
  EXPECT_EQ(dlg.ActiveLabel()->text(), none);
  EXPECT_FALSE(dlg.AddButton()->isEnabled()); // the no-cost-centre entry is shown

  // Cleared first, so that the keys typed next form the whole name instead of extending the text
  // already there.
  dlg.List()->lineEdit()->setText(QString());
  zuitest::typeText(dlg.List()->lineEdit(), QStringLiteral("Sport"));
  EXPECT_TRUE(dlg.AddButton()->isEnabled());
  dlg.List()->setEditText(QStringLiteral("1234567890123456789012345678901")); // 31 characters
  dlg.OnAdd();
  ASSERT_EQ(server.added.size(), 1u);
  // The name is cut to 30 characters before it reaches the server, so the final 1 is lost.
  EXPECT_EQ(server.added[0], QStringLiteral("123456789012345678901234567890"));
  // The entry for no cost centre plus three names from the server.
  EXPECT_EQ(dlg.List()->count(), 4);
  dlg.List()->setEditText(none); // adding the no-cost-centre text does nothing
  dlg.OnAdd();
  EXPECT_EQ(server.added.size(), 1u);

  dlg.List()->setEditText(QStringLiteral("Unbekannt")); // not listed: only refills
  dlg.OnDelete();
  EXPECT_EQ(server.names.size(), 3u);

  services.SetActiveCostCentre(QStringLiteral("Archiv"));
  dlg.List()->setEditText(QStringLiteral("Archiv"));
  // Archiv is entry 2 of the list but index 1 on the server, because the list starts with the
  // entry for no cost centre. Passing the list position unchanged would remove the newly added
  // name instead.
  dlg.OnDelete();
  EXPECT_EQ(Entries(dlg), (QStringList{none, QStringLiteral("Redaktion"), QStringLiteral("123456789012345678901234567890")}));
  // Deleting the active cost centre makes the one for no cost centre active.
  EXPECT_EQ(services.GetActiveCostCentre(), none);
}

TEST_F(CostCentres, AFailedDeletionIsReportedAndTheCostCentreStaysActive) {
  server.names = {QStringLiteral("Redaktion")};
  server.deleteLevel = 3;
  services.SetActiveCostCentre(QStringLiteral("Redaktion"));
  CKSAdministrationDlg dlg(server, QStringLiteral("Redaktion"));
  EXPECT_EQ(dlg.ActiveLabel()->text(), QStringLiteral("Redaktion"));
  zuitest::ScriptedMessageBoxes boxes;
  // The answer is queued beforehand because the message box opens inside the deletion call.
  boxes.answer(IDOK);
  dlg.List()->setEditText(QStringLiteral("Redaktion"));
  dlg.OnDelete();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Das L\u00F6schen der Kostenstelle ist fehlgeschlagen"));
  // The type also holds the button bits, so the mask picks out the icon for the comparison.
  EXPECT_EQ(boxes.shown()[0].type & MB_ICONMASK, MB_ICONWARNING);
  // The cost centre still exists on the server, so the fallback that follows a successful deletion
  // must not happen.
  EXPECT_EQ(services.GetActiveCostCentre(), QStringLiteral("Redaktion"));
}

TEST_F(CostCentres, ActivatingAnEmptyTextActivatesNoCostCentreAndCloses) {
  // The server has no names here; the active name handed in need not be among them.
  CKSAdministrationDlg dlg(server, QStringLiteral("Alt"));
  dlg.List()->setEditText(QString());
  dlg.OnActivate();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(services.GetActiveCostCentre(), dlg.NoCostCentreText());
  EXPECT_EQ(dlg.ActiveLabel()->text(), dlg.NoCostCentreText());
}

TEST_F(CostCentres, ServerFailuresReachTheCaller) {
  struct Failing : CostCentreStandIn {
    long GetCount() override { throw std::runtime_error("connection lost"); }
  } failing;
  // The constructor already asks for the count while filling the list, so the exception must leave
  // the constructor and not be swallowed there.
  EXPECT_THROW({ CKSAdministrationDlg dlg(failing, QString()); }, std::runtime_error);
}

// ---- service dialogs -----------------------------------------------------------------

TEST(InformationWnd, LongTextsScrollShortOnesDoNotAndTheDesktopHearsOfThem) {
  std::vector<QString> notified;
  // The sink is global and captures a local vector by reference, so it has to be cleared before
  // the test returns.
  SetDesktopNotificationSink([&](const QString&, const QString& text) {
    notified.push_back(text);
    return NotificationRoute::Freedesktop;
  });
  Host host;
  // QPointer turns null when its object is destroyed, which lets the test observe the deletion
  // without touching a dangling pointer.
  QPointer<CInformationWnd> wnd = new CInformationWnd(QStringLiteral("Wartung heute Abend."), &host); // deletes itself
  pump();
  EXPECT_TRUE(wnd->isVisible());
  EXPECT_TRUE(wnd->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(wnd->TextField()->verticalScrollBar()->isVisible());
  QString longText;
  for (int i = 0; i < 60; ++i) longText += QStringLiteral("Zeile %1 der Systemmeldung\n").arg(i);
  wnd->ShowText(longText); // the open window takes the new text
  pump();
  EXPECT_EQ(wnd->TextField()->toPlainText(), longText);
  EXPECT_TRUE(wnd->TextField()->verticalScrollBar()->isVisible());
  EXPECT_EQ(wnd->TextField()->verticalScrollBar()->value(), 0); // starts at the top
  // The first two characters of the new text are selected, which matches the view standing at its
  // beginning.
  EXPECT_EQ(wnd->TextField()->textCursor().selectedText(), QStringLiteral("Ze"));
  // One notification for the text given to the constructor and one for the replacement.
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[1], longText);
  zuitest::saveArtefact(zuitest::grabWidget(wnd), QStringLiteral("information-window"));
  wnd->accept();
  // Lets pending events run, so a deferred deletion is done before the pointer is checked.
  pump();
  EXPECT_TRUE(wnd.isNull()); // closing deletes the window
  SetDesktopNotificationSink({});
}

TEST(EMailAddressWnd, SyntaxIsCheckedAndAnEmptyAddressPasses) {
  CEMailAddressWnd dlg;
  int accepted = 0;
  QObject::connect(&dlg, &QDialog::accepted, [&] { ++accepted; });
  dlg.m_address = QStringLiteral("alt@example.de");
  dlg.InitDialog();
  EXPECT_EQ(dlg.AddressField()->selectedText(), QStringLiteral("alt@example.de"));
  // The dialog is never shown, so isVisible would be false for all its children; isHidden tells
  // which of them were hidden explicitly.
  EXPECT_FALSE(dlg.CancelButton()->isHidden());
  dlg.AddressField()->setText(QStringLiteral("anna@example"));
  dlg.accept();
  EXPECT_EQ(accepted, 0); // stays open
  EXPECT_FALSE(dlg.WrongSyntaxLabel()->isHidden());
  dlg.AddressField()->setText(QString());
  dlg.accept();
  EXPECT_EQ(accepted, 1);
  // The empty field replaced the old address in the member on accepting.
  EXPECT_TRUE(dlg.m_address.isEmpty());

  CEMailAddressWnd required;
  required.m_required = true;
  required.m_explain = true;
  // The width is set before initialising, because the OK button is centred in it once Cancel is
  // hidden.
  required.resize(400, 200);
  required.InitDialog();
  EXPECT_TRUE(required.CancelButton()->isHidden());
  EXPECT_EQ(required.OkButton()->x(), (required.width() - required.OkButton()->width()) / 2);
  EXPECT_TRUE(required.ExplainLabel()->text().startsWith(QStringLiteral("Falls Sie Ihr Kennwort vergessen haben")));
}

TEST(DumpFinishDlg, OpenFolderIsOnAndTheChoicesAreRead) {
  CDumpFinishDlg dlg;
  EXPECT_TRUE(dlg.OpenFolderBox()->isChecked());
  EXPECT_FALSE(dlg.CopyPathBox()->isChecked());
  // Both boxes are turned to the opposite of their defaults, so the checks below fail if accepting
  // does not read them.
  dlg.CopyPathBox()->setChecked(true);
  dlg.OpenFolderBox()->setChecked(false);
  dlg.accept();
  EXPECT_TRUE(dlg.m_copyPath);
  EXPECT_FALSE(dlg.m_openFolder);
}

// ---- banner -------------------------------------------------------------------------

struct BannerStandIn : IBannerSource {
  QImage picture;
  QString text, url;
  bool signedIn = true;
  bool fail = false;
  QImage Picture(long) override {
    // Simulates a failed call; the text and address stay available.
    if (fail) throw std::runtime_error("no banner");
    return picture;
  }
  QString Text() override { return text; }
  QString Url() override { return url; }
  bool IsSignedIn() override { return signedIn; }
};

TEST(BannerDlg, ReloadShowsThePictureAndAClickOpensTheAddress) {
  std::vector<QString> opened;
  // The opener is global too: the test records links instead of opening them and puts the previous
  // opener back at the end.
  const HyperlinkOpener previous = SetHyperlinkOpener([&](const QString& link) {
    opened.push_back(link);
    return 33;
  });
  BannerStandIn source;
  source.picture = QImage(120, 60, QImage::Format_RGB32);
  source.picture.fill(qRgb(200, 30, 30));
  source.text = QStringLiteral("Ihr Kundenbanner");
  source.url = QStringLiteral("  https://banner.example/  ");
  CBannerDlg banner(source);
  // The banner is not shown yet, so this asks whether the button would be visible if its parent
  // were.
  EXPECT_TRUE(banner.OkButton()->isVisibleTo(&banner)); // signed in: OK and the check box
  EXPECT_TRUE(banner.Reload());
  pump();
  EXPECT_FALSE(banner.OkButton()->isVisible()); // a reload hides them
  // The 120 x 60 picture gets one extra pixel on each side.
  EXPECT_EQ(banner.size(), QSize(122, 62));
  // The surrounding spaces of the source's address are trimmed, and the click below opens the
  // trimmed form.
  EXPECT_EQ(banner.Link(), QStringLiteral("https://banner.example/"));
  ASSERT_EQ(banner.TextLines().size(), 1u);
  const QImage shot = zuitest::grabWidget(&banner);
  zuitest::saveArtefact(shot, QStringLiteral("banner"));
  // The picture's fill as hex: 200 is C8 and 30 is 1E.
  EXPECT_EQ(zuitest::pixel(shot, 60, 50), 0xC81E1Eu);
  zuitest::click(&banner, QPoint(60, 40));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QStringLiteral("https://banner.example/"));

  source.fail = true; // a failing call keeps the picture
  // The exception stays inside the reload, which still reports true while the old picture remains.
  EXPECT_TRUE(banner.Reload());
  EXPECT_EQ(banner.Picture().size(), QSize(120, 60));
  SetHyperlinkOpener(previous);
}

} // namespace
