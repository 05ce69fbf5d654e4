/*
 * Shows the alarm channels as check boxes and edits over a set of member values. User input runs
 * through Changed, which reads the controls into the values and then calls onChanged; the setters
 * go the other way through ToControls and report nothing. The controls exist only after Create, so
 * values set earlier wait in the members until Create shows them at its end.
 */
#include "Controls/list/AlarmSettingsDlg.h"

#include "Controls/common/Branding.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QResizeEvent>

CAlarmSettingsDlg::CAlarmSettingsDlg(QWidget* parent, int value, AlarmChannelRights rights)
    : QWidget(parent), m_rights(rights), m_nValue(value) {
  setObjectName(u"alarmSettings"_qs);
}

namespace {
// The panel's texts (resources/alarms.tsv).
constexpr UINT kSettingsAlarm = 34840; // "&Alarm im Zav"
constexpr UINT kSettingsEmail = 34841; // "&E-Mail"
constexpr UINT kSettingsSms = 34842;   // "S&MS"
constexpr UINT kSettingsPush = 34843;  // "Push-Alarm in Zav-App"
} // namespace

void CAlarmSettingsDlg::Create() {
  // Dialog units of the panel's font as pixels: 2 across, 2 down (its 144 × 53 units).
  auto box = [this](UINT text, int x, int y, int w) {
    auto* check = new QCheckBox(zui::loadString(text), this); // owned by this panel
    check->setGeometry(x * 2, y * 2, w * 2, 20);
    // clicked comes from the user, not from setChecked; likewise textEdited below does not come
    // from setText.
    connect(check, &QCheckBox::clicked, this, [this] { Changed(); });
    return check;
  };
  auto edit = [this](int x, int y, int w) {
    auto* line = new QLineEdit(this); // owned by this panel
    line->setGeometry(x * 2, y * 2, w * 2, 26);
    connect(line, &QLineEdit::textEdited, this, [this] { Changed(); });
    return line;
  };
  m_alarm = box(kSettingsAlarm, 0, 0, 144);
  m_email = box(kSettingsEmail, 0, 14, 30);
  // In pixels this is x 68, y 20 and width 216.
  m_emailEdit = edit(34, 10, 108);
  m_sms = box(kSettingsSms, 0, 28, 29);
  m_smsEdit = edit(34, 24, 108);
  m_push = box(kSettingsPush, 0, 42, 144);
  resize(288, 106);
  for (QWidget* control : {static_cast<QWidget*>(m_alarm), static_cast<QWidget*>(m_sms), static_cast<QWidget*>(m_smsEdit),
                           static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_emailEdit)}) {
    control->setVisible(m_bShowChannels);
    control->setEnabled(m_bShowChannels);
  }
  m_push->setVisible(m_bShowChannels);
  // The loop above enabled these regardless of the rights, so the rights must be applied after it.
  m_email->setEnabled(m_bShowChannels && m_rights.email);
  m_emailEdit->setEnabled(m_bShowChannels && m_rights.email);
  m_sms->setEnabled(m_bShowChannels && m_rights.sms);
  m_smsEdit->setEnabled(m_bShowChannels && m_rights.sms);
  // The Kiv edition names its own product in the texts.
  if (CBranding::IsKivEdition()) ApplyBrandingToWindow(this);
  ToControls();
}

QWidget* CAlarmSettingsDlg::Control(int id) const {
  switch (id) {
    case 1090: return m_alarm;
    case 1095: return m_email;
    case 1097: return m_emailEdit;
    case 1096: return m_sms;
    case 1098: return m_smsEdit;
    case 1099: return m_push;
    default: return nullptr;
  }
}

namespace {

// A narrow edit shows a new text from its start; an unchanged one keeps the caret.
void ShowText(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  edit->setText(text);
  edit->setCursorPosition(0);
}

} // namespace

void CAlarmSettingsDlg::ToControls() {
  // A null m_alarm means Create has not run, and then no other control exists either.
  if (!m_alarm) return;
  m_exchanging = true;
  m_alarm->setChecked(m_bAlarm);
  m_email->setChecked(m_bEmail);
  ShowText(m_emailEdit, m_strEmail);
  m_sms->setChecked(m_bSms);
  ShowText(m_smsEdit, m_strSms);
  m_push->setChecked(m_bPush);
  m_exchanging = false;
}

void CAlarmSettingsDlg::FromControls() {
  if (!m_alarm) return;
  m_bAlarm = m_alarm->isChecked();
  m_bEmail = m_email->isChecked();
  m_strEmail = m_emailEdit->text();
  m_bSms = m_sms->isChecked();
  m_strSms = m_smsEdit->text();
  m_bPush = m_push->isChecked();
}

void CAlarmSettingsDlg::Changed() {
  // While ToControls is filling the controls they must not be read back, or values not yet shown
  // would be overwritten with old ones.
  if (m_exchanging) return;
  FromControls();
  // The getters already give the new values here. An unset callback is skipped, as calling it
  // would throw.
  if (onChanged) onChanged(*this);
}

// With exchange all values go to the controls, not just this one, so a text left by
// SetEmailAddress appears too. The other three switches work alike.
void CAlarmSettingsDlg::SetAlarm(bool on, bool exchange) {
  m_bAlarm = on;
  if (exchange) ToControls();
}
void CAlarmSettingsDlg::SetEmail(bool on, bool exchange) {
  m_bEmail = on;
  if (exchange) ToControls();
}
void CAlarmSettingsDlg::SetSms(bool on, bool exchange) {
  m_bSms = on;
  if (exchange) ToControls();
}
void CAlarmSettingsDlg::SetPush(bool on, bool exchange) {
  m_bPush = on;
  if (exchange) ToControls();
}

void CAlarmSettingsDlg::FocusControl(int id) {
  if (QWidget* control = Control(id)) control->setFocus(Qt::OtherFocusReason);
}

// The rights cap the flag: enable with rights.sms false still leaves the SMS part off. Visibility,
// alarm and push stay as they are, and a call before Create is not remembered.
void CAlarmSettingsDlg::EnableChannels(bool enable) {
  if (!m_email) return;
  m_email->setEnabled(enable && m_rights.email);
  m_emailEdit->setEnabled(enable && m_rights.email);
  m_sms->setEnabled(enable && m_rights.sms);
  m_smsEdit->setEnabled(enable && m_rights.sms);
}

// The left edges stay: at width 288 an edit at x 68 becomes 218 wide, and from 70 down its width
// is 0.
void CAlarmSettingsDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both edits reach 2 pixels inside the panel's right edge.
  for (QLineEdit* line : {m_emailEdit, m_smsEdit})
    if (line) line->setGeometry(line->x(), line->y(), std::max(0, width() - 2 - line->x()), line->height());
}
