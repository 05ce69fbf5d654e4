/*
 * Edits a time-out held in seconds as two number fields, hours and minutes. The constructor splits
 * the seconds into the fields, and accept() parses them back, checks the total against the
 * caller's limits and only then replaces the stored value. Until that succeeds, and also after
 * Cancel, GetSeconds() gives the value the dialog was opened with.
 */
#include "Dialogs/TimeoutDlg.h"

#include "Controls/common/ControlServices.h"
#include "FrameManager/FormatText.h"
#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

constexpr UINT IDS_TIMEOUT_CAPTION = 19120, IDS_TIMEOUT_AFTER = 19121, IDS_TIMEOUT_HOURS = 19122,
               IDS_TIMEOUT_MINUTES = 19123, IDS_TIMEOUT_OK = 19104, IDS_TIMEOUT_CANCEL = 19105,
               IDS_TIMEOUT_HELP = 19106, IDS_TIMEOUT_RANGE = 636, IDS_TIMEOUT_NOT_A_NUMBER = 19124;
constexpr UINT IDOK_TIMEOUT = 1, IDCANCEL_TIMEOUT = 2, ID_HELP_TIMEOUT = 57670;

// The constructor casts the controls by id without a check, so the kind given here must go on
// matching the cast: Edit for the two fields, push buttons for the other three.
constexpr zui::DialogItem kTimeoutItems[] = {
    {zui::ControlKind::Static, 0, IDS_TIMEOUT_AFTER, 7, 9, 110, 8},
    {zui::ControlKind::Edit, CTimeoutDlg::IDC_HOURS, 0, 120, 7, 24, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Static, 0, IDS_TIMEOUT_HOURS, 148, 9, 34, 8},
    {zui::ControlKind::Edit, CTimeoutDlg::IDC_MINUTES, 0, 184, 7, 24, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Static, 0, IDS_TIMEOUT_MINUTES, 212, 9, 40, 8},
    {zui::ControlKind::DefPushButton, IDOK_TIMEOUT, IDS_TIMEOUT_OK, 88, 32, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, IDCANCEL_TIMEOUT, IDS_TIMEOUT_CANCEL, 145, 32, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, ID_HELP_TIMEOUT, IDS_TIMEOUT_HELP, 202, 32, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kTimeoutTemplate{CTimeoutDlg::IDD, IDS_TIMEOUT_CAPTION, "MS Sans Serif", 8, 259, 53,
                                               kTimeoutItems};

// A whole number of at most nine digits, an optional sign first; anything else is none.
std::optional<long> WholeNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  // The length counts a sign too; toLong then refuses what is left over, such as "1.5", "2 0" or a
  // lone "-".
  if (trimmed.isEmpty() || trimmed.size() > 10) return std::nullopt;
  bool ok = false;
  const long value = trimmed.toLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

} // namespace

CTimeoutDlg::CTimeoutDlg(int seconds, int minSeconds, int maxSeconds, QWidget* parent)
    : QDialog(parent), m_nSeconds(seconds), m_minSeconds(minSeconds), m_maxSeconds(maxSeconds) {
  // Whole minutes only: 5430 seconds give 1 hour and 5430 / 60 - 60 = 30 minutes. The odd 30
  // seconds are not shown, so OK on untouched fields stores 5400.
  m_nHours = seconds / 3600;
  m_nMinutes = seconds / 60 - m_nHours * 60;
  const auto controls = zui::buildDialog(kTimeoutTemplate, this);
  m_edtHours = static_cast<QLineEdit*>(controls.at(IDC_HOURS));
  m_edtMinutes = static_cast<QLineEdit*>(controls.at(IDC_MINUTES));
  m_edtHours->setObjectName(QStringLiteral("timeoutHours"));
  m_edtMinutes->setObjectName(QStringLiteral("timeoutMinutes"));
  for (QLineEdit* edit : {m_edtHours, m_edtMinutes}) {
    edit->setMaxLength(10);
    edit->setAlignment(Qt::AlignRight);
  }
  m_edtHours->setText(QString::number(m_nHours));
  m_edtMinutes->setText(QString::number(m_nMinutes));
  auto* ok = static_cast<QPushButton*>(controls.at(IDOK_TIMEOUT));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CTimeoutDlg::accept);
  connect(static_cast<QPushButton*>(controls.at(IDCANCEL_TIMEOUT)), &QPushButton::clicked, this, &QDialog::reject);
  connect(static_cast<QPushButton*>(controls.at(ID_HELP_TIMEOUT)), &QPushButton::clicked, this,
          [this] { ShowContextHelp(this, kHelpContext); });
}

void CTimeoutDlg::accept() {
  // Not a whole number: the field is named and selected for correcting.
  for (QLineEdit* edit : {m_edtHours, m_edtMinutes}) {
    // An empty field counts as no number, not as zero. Hours are stored before minutes are parsed,
    // so a bad minutes entry leaves m_nHours changed but m_nSeconds untouched.
    const std::optional<long> value = WholeNumber(edit->text());
    if (!value) {
      zui::messageBox(this, zui::loadString(IDS_TIMEOUT_NOT_A_NUMBER), {}, MB_OK | MB_ICONEXCLAMATION);
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
      return;
    }
    (edit == m_edtHours ? m_nHours : m_nMinutes) = *value;
  }
  // Widened before multiplying: 999999999 hours is about 3.6 million million seconds, too much for
  // a 32-bit long.
  const long long total = static_cast<long long>(m_nHours) * 3600 + static_cast<long long>(m_nMinutes) * 60;
  // Both limits are inclusive. Minutes above 59 are refused even when the total would fit: 90
  // minutes must be entered as 1 and 30. The upper limit is an int, so the cast below loses
  // nothing.
  if (m_nHours >= 0 && m_nMinutes >= 0 && m_nMinutes <= 59 && total >= m_minSeconds && total <= m_maxSeconds) {
    m_nSeconds = static_cast<int>(total);
    QDialog::accept();
    return;
  }
  // QDialog::accept is not reached here, so the dialog stays open. Limits of 300 and 30600 seconds
  // fill the text with 5, 8 and 30.
  zui::messageBox(this,
                  zui::FormatText(zui::loadString(IDS_TIMEOUT_RANGE), m_minSeconds / 60, m_maxSeconds / 3600,
                                  (m_maxSeconds / 60) % 60),
                  {}, MB_OK | MB_ICONINFORMATION);
}

bool CTimeoutDlg::event(QEvent* event) {
  // A key press that the focused child ignores travels up to the dialog, so F1 also arrives here
  // from the fields.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return true;
  }
  return QDialog::event(event);
}
