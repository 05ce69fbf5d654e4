/*
 * Builds three dialogs from constant templates and wires their controls, which are fetched by id
 * from the map that buildDialog returns. The notification window shows itself from its constructor
 * and takes later texts through ShowText(). The other two hand their answers back in public
 * members, which accept() fills from the controls. The timing of those members differs: the
 * address dialog reads its settings in InitDialog(), so they are set between construction and
 * exec(), while the dump dialog copies its members to the boxes in the constructor.
 */
#include "Controls/dialogs/ServiceDialogs.h"

#include "Controls/common/Branding.h"
#include "Controls/common/ControlServices.h"
#include "Controls/dialogs/DesktopNotifier.h"
#include "Controls/edits/EmailAddressCheck.h"
#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr UINT IDOK_ = 1, IDCANCEL_ = 2;
constexpr UINT IDC_ICON = 1031;
constexpr UINT IDS_INFO_CAPTION = 18330, IDS_OK = 18331;
constexpr UINT IDS_MAIL_CAPTION = 18332, IDS_MAIL_TEXT = 18333, IDS_MAIL_LABEL = 18334, IDS_MAIL_WRONG = 18335,
               IDS_CANCEL = 18336, IDS_HELP = 18342, IDS_MAIL_EXPLAIN = 707;
constexpr UINT IDS_DUMP_CAPTION = 18337, IDS_DUMP_TEXT = 18338, IDS_DUMP_COPY = 18339, IDS_DUMP_OPEN = 18340,
               IDS_DUMP_EXIT = 18341;

constexpr zui::DialogItem kInfoItems[] = {
    {zui::ControlKind::Static, IDC_ICON, 0, 7, 7, 21, 20},
    {zui::ControlKind::Edit, CInformationWnd::IDC_TEXT, 0, 35, 7, 200, 60, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY},
    {zui::ControlKind::DefPushButton, IDOK_, IDS_OK, 96, 74, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kInfoTemplate{CInformationWnd::IDD, IDS_INFO_CAPTION, "MS Sans Serif", 8, 242, 95, kInfoItems};

// The wrong-syntax text has style 0, without WS_VISIBLE, because accept() shows it once an address
// has failed the check.
constexpr zui::DialogItem kMailItems[] = {
    {zui::ControlKind::Static, CEMailAddressWnd::IDC_EXPLAIN, IDS_MAIL_TEXT, 7, 7, 230, 34},
    {zui::ControlKind::Static, 0, IDS_MAIL_LABEL, 7, 46, 70, 8},
    {zui::ControlKind::Edit, CEMailAddressWnd::IDC_ADDRESS, 0, 80, 44, 157, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Static, CEMailAddressWnd::IDC_WRONG, IDS_MAIL_WRONG, 7, 60, 230, 16, 0},
    {zui::ControlKind::DefPushButton, IDOK_, IDS_OK, 75, 80, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, IDCANCEL_, IDS_CANCEL, 131, 80, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CEMailAddressWnd::IDC_HELP, IDS_HELP, 187, 80, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kMailTemplate{CEMailAddressWnd::IDD, IDS_MAIL_CAPTION, "MS Sans Serif", 8, 244, 101, kMailItems};

constexpr zui::DialogItem kDumpItems[] = {
    {zui::ControlKind::Static, 0, IDS_DUMP_TEXT, 7, 7, 180, 8},
    {zui::ControlKind::CheckBox, CDumpFinishDlg::IDC_COPY_PATH, IDS_DUMP_COPY, 7, 22, 180, 10, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::CheckBox, CDumpFinishDlg::IDC_OPEN_FOLDER, IDS_DUMP_OPEN, 7, 36, 180, 10, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::DefPushButton, IDOK_, IDS_DUMP_EXIT, 70, 54, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kDumpTemplate{CDumpFinishDlg::IDD, IDS_DUMP_CAPTION, "MS Sans Serif", 8, 194, 75, kDumpItems};

// An id that is not in the template makes at() throw; the cast itself is unchecked, so the id must
// belong to a push button.
QPushButton* Button(const std::map<UINT, QWidget*>& controls, UINT id) { return static_cast<QPushButton*>(controls.at(id)); }

} // namespace

// ---- system notification window ------------------------------------------------

CInformationWnd::CInformationWnd(const QString& text, QWidget* parent) : QDialog(parent) {
  // Closing deletes the window, so it has to be created with new, and a pointer to it must not be
  // used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  const auto controls = zui::buildDialog(kInfoTemplate, this);
  static_cast<QLabel*>(controls.at(IDC_ICON))
      ->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  m_text = static_cast<QPlainTextEdit*>(controls.at(IDC_TEXT));
  m_text->setReadOnly(true);
  m_text->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  connect(Button(controls, IDOK_), &QPushButton::clicked, this, &QDialog::accept);
  connect(this, &QDialog::finished, this, &QWidget::close);
  ShowText(text);
}

// Serves the first text, from the constructor, and each replacement, so the window is centred,
// raised and announced on the desktop again every time.
void CInformationWnd::ShowText(const QString& text) {
  if (!m_text) {
    zui::messageBox(parentWidget(), text, windowTitle(), MB_OK);
    return;
  }
  if (QWidget* p = parentWidget()) {
    // The parent may be a child widget, whose own position is relative; its top-level window gives
    // screen coordinates. With a frame at left 100 and 800 wide, a window 400 wide goes to 100 +
    // (800 - 400) / 2 = 300.
    const QRect outer = p->window()->frameGeometry();
    move(outer.left() + (outer.width() - width()) / 2, outer.top() + (outer.height() - height()) / 2);
  }
  m_text->setPlainText(text);
  // The scroll bar shows only when the text does not fit; the text starts at the top.
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Selects the first two characters: the first call sets the anchor at 0, the second moves the
  // position and keeps the anchor. The minimum keeps the position inside a shorter text, so one
  // character selects one and an empty text selects nothing.
  QTextCursor cursor = m_text->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(std::min<int>(2, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
  m_text->setTextCursor(cursor);
  m_text->verticalScrollBar()->setValue(0);
  // Qt hides a visible widget when its window flags change, so show() has to come after this.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  show();
  // The parent's window is raised first, so that this one ends up above it.
  if (QWidget* p = parentWidget()) p->window()->raise();
  raise();
  ShowDesktopNotification(windowTitle(), text);
}

// ---- e-mail address request ----------------------------------------------------

CEMailAddressWnd::CEMailAddressWnd(QWidget* parent) : QDialog(parent) {
  const auto controls = zui::buildDialog(kMailTemplate, this);
  m_edit = static_cast<QLineEdit*>(controls.at(IDC_ADDRESS));
  // The limit also applies to setText(), so a longer m_address arrives in the field cut to 100
  // characters.
  m_edit->setMaxLength(kMaxAddressLength);
  m_wrong = static_cast<QLabel*>(controls.at(IDC_WRONG));
  m_wrong->setWordWrap(true);
  m_explainLabel = static_cast<QLabel*>(controls.at(IDC_EXPLAIN));
  m_explainLabel->setWordWrap(true);
  m_ok = Button(controls, IDOK_);
  m_cancel = Button(controls, IDCANCEL_);
  connect(m_ok, &QPushButton::clicked, this, &CEMailAddressWnd::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button(controls, IDC_HELP), &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpContext); });
}

// Carries the public members into the controls. Values set after this has run do not reach the
// field, the text or the buttons.
void CEMailAddressWnd::InitDialog() {
  if (ControlServices().GetSessionType() == QLatin1String("KIV")) {
    CBranding branding;
    ApplyBrandingToWindow(this);
  }
  // m_explain changes the text and also removes Cancel; m_required does the latter alone.
  if (m_explain) m_explainLabel->setText(LoadBrandedString(IDS_MAIL_EXPLAIN));
  if (m_explain || m_required) {
    m_cancel->hide();
    // With Cancel gone, OK moves to the middle: in template units (244 - 50) / 2 = 97 instead of
    // 75.
    m_ok->move((width() - m_ok->width()) / 2, m_ok->y());
  }
  m_edit->setText(m_address);
  m_edit->selectAll();
}

// QDialog::exec() returns only when the dialog has ended, so the controls have to be filled before
// it.
int CEMailAddressWnd::exec() {
  InitDialog();
  return QDialog::exec();
}

// An empty field skips the syntax check and closes the dialog. A text that fails the check leaves
// it open with the message visible, and the user can correct the address and press OK again.
void CEMailAddressWnd::accept() {
  m_address = m_edit->text();
  if (!m_address.isEmpty() && !CheckEmailAddressSyntax(m_address)) {
    m_wrong->show();
    m_wrong->setFocus(Qt::OtherFocusReason);
    return;
  }
  QDialog::accept();
}

// F1 arrives here when the focused child leaves the key unhandled; returning true ends its way.
bool CEMailAddressWnd::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return true;
  }
  return QDialog::event(event);
}

// ---- crash dump finished ---------------------------------------------------------

CDumpFinishDlg::CDumpFinishDlg(QWidget* parent) : QDialog(parent) {
  const auto controls = zui::buildDialog(kDumpTemplate, this);
  m_copy = static_cast<QCheckBox*>(controls.at(IDC_COPY_PATH));
  m_open = static_cast<QCheckBox*>(controls.at(IDC_OPEN_FOLDER));
  connect(Button(controls, IDOK_), &QPushButton::clicked, this, &CDumpFinishDlg::accept);
  m_openFolder = true;
  if (ControlServices().GetSessionType() == QLatin1String("KIV")) {
    CBranding branding;
    ApplyBrandingToWindow(this);
  }
  // The boxes start from the members, copying off and opening the folder on. Setting a member
  // after construction does not change its box, and accept() then overwrites it.
  m_copy->setChecked(m_copyPath);
  m_open->setChecked(m_openFolder);
}

// Runs for OK only. If the dialog is rejected, the members keep the values they had before.
void CDumpFinishDlg::accept() {
  m_copyPath = m_copy->isChecked();
  m_openFolder = m_open->isChecked();
  QDialog::accept();
}
