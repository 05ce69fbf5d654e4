/*
 * Builds the panel with a template's sharing and alarm settings and gives its state out through
 * getters and setters over the widgets. The switches given at construction decide which rows show,
 * and the connection's permission flags decide whether e-mail and SMS can be used. The e-mail and
 * SMS handlers hang on signals that only user input raises, so the setters do not run them. A
 * dialog that sets the e-mail box from code must therefore call OnEmailClicked or
 * UpdateVolltextEnable afterwards. The group name is kept in a member of its own beside the list.
 */
#include "Templates/DlgSVAlarmControl.h"

#include "Controls/common/Branding.h"
#include "Templates/TemplateRules.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateStrings.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr UINT IDS_GENERAL = 24610, IDS_ZAV_ALERT = 24612, IDS_PUSH = 24613;
constexpr UINT IDS_SMS = 24614, IDS_EMAIL = 24615, IDS_FULL_TEXT = 24616, IDS_AGENCIES_ONLY = 24617;
constexpr UINT IDS_GROUP = 24618;

} // namespace

CDlgSVAlarmControl::CDlgSVAlarmControl(const Switches& switches, QWidget* parent)
    : QWidget(parent), m_switches(switches) {
  setObjectName(QStringLiteral("AlarmControl"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  m_firstRow = new QWidget(this);
  auto* row = new QHBoxLayout(m_firstRow);
  row->setContentsMargins(0, 0, 0, 0);
  m_allgemein = new QCheckBox(zui::loadString(IDS_GENERAL), m_firstRow);
  m_groupLabel = new QLabel(zui::loadString(IDS_GROUP), m_firstRow);
  m_groups = new QComboBox(m_firstRow);
  m_groupLabel->setBuddy(m_groups);
  row->addWidget(m_allgemein);
  row->addStretch();
  row->addWidget(m_groupLabel);
  row->addWidget(m_groups);
  layout->addWidget(m_firstRow);

  m_frame = new QGroupBox(zui::loadString(tplstr::kAlertSettings), this);
  auto* grid = new QGridLayout(m_frame);
  m_alarm = new QCheckBox(zui::loadString(IDS_ZAV_ALERT), m_frame);
  m_push = new QCheckBox(zui::loadString(IDS_PUSH), m_frame);
  m_smsBox = new QCheckBox(zui::loadString(IDS_SMS), m_frame);
  m_sms = new QLineEdit(m_frame);
  m_sms->setObjectName(QStringLiteral("SmsNumber"));
  m_emailBox = new QCheckBox(zui::loadString(IDS_EMAIL), m_frame);
  m_email = new QLineEdit(m_frame);
  m_email->setObjectName(QStringLiteral("EmailAddress"));
  m_volltext = new QCheckBox(zui::loadString(IDS_FULL_TEXT), m_frame);
  m_note = new QLabel(zui::loadString(IDS_AGENCIES_ONLY), m_frame);
  grid->addWidget(m_alarm, 0, 0, 1, 2);
  grid->addWidget(m_push, 0, 2, 1, 2);
  grid->addWidget(m_smsBox, 1, 0);
  grid->addWidget(m_sms, 1, 1, 1, 2);
  grid->addWidget(m_emailBox, 2, 0);
  grid->addWidget(m_email, 2, 1, 1, 2);
  grid->addWidget(m_volltext, 2, 3);
  grid->addWidget(m_note, 3, 0, 1, 4);
  layout->addWidget(m_frame);
  layout->addStretch();
  // Branded while the edits are still empty: an address or number the user
  // typed is never rewritten.
  if (CBranding::IsKivEdition()) ApplyBrandingToWindow(this);

  // The group list starts with an empty entry: no group.
  m_groups->addItem(QString());
  const bool showGroup = m_switches.showGroup;
  // Without a connection or a user the list holds just the empty entry.
  if (showGroup && TemplateServices().Connection() && TemplateServices().HasUser()) m_groups->addItems(UserGroups());
  m_groupLabel->setVisible(showGroup);
  m_groups->setVisible(showGroup);
  m_allgemein->setVisible(m_switches.showAllgemein);
  // With neither general nor group the first row is left out and the rest moves up.
  m_firstRow->setVisible(m_switches.showAllgemein || showGroup);

  const bool alarm = m_switches.showAlarm;
  m_frame->setVisible(alarm);
  m_volltext->setVisible(m_switches.showVolltext);
  // Stays off until OnEmailClicked or UpdateVolltextEnable finds the e-mail box checked.
  m_volltext->setEnabled(false);
  m_push->setEnabled(false); // shows the template's push state only
  // emailAlwaysEnabled outweighs both a hidden alarm part and a missing e-mail permission. SMS
  // below has no such exception.
  const bool emailEnabled = (alarm && ConnectionFlag(&IZavConnection::get_m_EmailErlaubt)) ||
                            m_switches.emailAlwaysEnabled;
  m_emailBox->setEnabled(emailEnabled);
  m_email->setEnabled(emailEnabled);
  const bool smsEnabled = alarm && ConnectionFlag(&IZavConnection::get_m_SMSErlaubt);
  m_smsBox->setEnabled(smsEnabled);
  m_sms->setEnabled(smsEnabled);
  m_note->setVisible(false);

  connect(m_emailBox, &QCheckBox::clicked, this, &CDlgSVAlarmControl::OnEmailClicked);
  connect(m_smsBox, &QCheckBox::clicked, this, [this] {
    if (m_smsBox->isChecked()) m_sms->setFocus(Qt::OtherFocusReason);
  });
  connect(m_sms, &QLineEdit::textEdited, this, &CDlgSVAlarmControl::OnSMSNumberEdited);
  // Connected after the list is filled, so building it does not run the handler. An index of -1,
  // as after clearing the list, gives an empty name.
  connect(m_groups, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_groupName = index >= 0 ? m_groups->itemText(index) : QString();
  });
}

bool CDlgSVAlarmControl::GetAllgemein() const { return m_allgemein->isChecked(); }
void CDlgSVAlarmControl::SetAllgemein(bool on) { m_allgemein->setChecked(on); }

void CDlgSVAlarmControl::SetGroupName(const QString& name) {
  // Stored before the search, so a group that is not in the list is not lost: GetGroupName returns
  // it although the list shows another entry, until the selection changes.
  m_groupName = name;
  for (int i = 0; i < m_groups->count(); ++i)
    if (m_groups->itemText(i) == name) {
      // Unlike clicked and textEdited, currentIndexChanged is also raised by changes from code;
      // the blocker keeps this one from looking like the user's choice.
      const QSignalBlocker quiet(m_groups);
      m_groups->setCurrentIndex(i);
      return;
    }
}

bool CDlgSVAlarmControl::GetAlarmAktiv() const { return m_alarm->isChecked(); }
void CDlgSVAlarmControl::SetAlarmAktiv(bool on) { m_alarm->setChecked(on); }
bool CDlgSVAlarmControl::GetEmailVolltext() const { return m_volltext->isChecked(); }
void CDlgSVAlarmControl::SetEmailVolltext(bool on) { m_volltext->setChecked(on); }
bool CDlgSVAlarmControl::GetEmailAktiv() const { return m_emailBox->isChecked(); }
void CDlgSVAlarmControl::SetEmailAktiv(bool on) { m_emailBox->setChecked(on); }
bool CDlgSVAlarmControl::GetSMSAktiv() const { return m_smsBox->isChecked(); }
void CDlgSVAlarmControl::SetSMSAktiv(bool on) { m_smsBox->setChecked(on); }
QString CDlgSVAlarmControl::GetEmail() const { return m_email->text(); }
void CDlgSVAlarmControl::SetEmail(const QString& address) { m_email->setText(address); }
QString CDlgSVAlarmControl::GetSMS() const { return m_sms->text(); }
// setText raises no textEdited, so a number set here appears as given, without passing the digit
// filter.
void CDlgSVAlarmControl::SetSMS(const QString& number) { m_sms->setText(number); }
bool CDlgSVAlarmControl::GetPushAktiv() const { return m_push->isChecked(); }
void CDlgSVAlarmControl::SetPushAktiv(bool on) { m_push->setChecked(on); }

// SMS needs both the permission and a template with agencies only. With onlyAgencies false the
// fields are disabled in either layout, but the note explaining it shows only outside the digest
// layout. A number or check mark already there is kept.
void CDlgSVAlarmControl::UpdateSMSAvailability(bool onlyAgencies, bool digestLayout) {
  const bool sms = ConnectionFlag(&IZavConnection::get_m_SMSErlaubt) && onlyAgencies;
  m_smsBox->setEnabled(sms);
  m_sms->setEnabled(sms);
  m_note->setVisible(!onlyAgencies && !digestLayout);
}

// Changes only whether the box can be used and keeps its check mark, whereas OnEmailClicked also
// clears the mark when e-mail is off.
void CDlgSVAlarmControl::UpdateVolltextEnable() {
  m_volltext->setEnabled(m_switches.showVolltext && GetEmailAktiv());
}

// Only the look changes: m_switches stays as it was, and GetEmailVolltext still reports the hidden
// box.
void CDlgSVAlarmControl::MakeCompact() {
  m_frame->setTitle(QString());
  m_frame->setFlat(true);
  m_volltext->hide();
}

void CDlgSVAlarmControl::OnEmailClicked() {
  if (m_switches.showVolltext) {
    if (GetEmailAktiv()) {
      m_volltext->setEnabled(true);
    } else {
      m_volltext->setEnabled(false);
      // Cleared as well as disabled, so that no full-text setting is read back for e-mail that is
      // switched off.
      m_volltext->setChecked(false);
    }
  }
  // Checking the box with no address proposes the user's own.
  if (m_emailBox->isChecked() && m_email->text().isEmpty()) m_email->setText(ConnectionEmail());
  // Sent last, so a receiver already finds the proposed address and the full-text box in their
  // final state.
  emit EmailChanged(m_emailBox->isChecked());
}

void CDlgSVAlarmControl::OnSMSNumberEdited() {
  const QString text = m_sms->text();
  // Without a selection both ends are the cursor position, so the filter handles one pair of
  // positions in either case.
  int start = m_sms->cursorPosition(), end = start;
  if (m_sms->hasSelectedText()) {
    start = m_sms->selectionStart();
    end = m_sms->selectionEnd();
  }
  const FilteredNumber filtered = FilterSmsDigits(text, start, end);
  // Set only when something was filtered out, because setText clears the undo history and moves
  // the cursor to the end. It raises no textEdited, so this handler does not call itself.
  if (filtered.text != text) m_sms->setText(filtered.text);
  // Puts the cursor or selection back; otherwise an edit in the middle of the number would throw
  // the user to its end.
  if (filtered.start == filtered.end) m_sms->setCursorPosition(filtered.start);
  else m_sms->setSelection(filtered.start, filtered.end - filtered.start);
}
