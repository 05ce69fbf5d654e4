/*
 * Builds the row's six controls from a dialog template and derives all later geometry from the
 * positions the template gave them. The option bits drive the rest: SetOptions runs Layout when a
 * part appears or disappears and otherwise only RefreshColours. Clicks, edits and format
 * selections all end in NotifyChanged, which stays silent while m_settingUp is set, that is during
 * construction and inside SetFormat.
 */
#include "Controls/list/CheckEditDlg.h"

#include "Controls/buttons/Checkbox.h"
#include "Controls/common/ControlMessages.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/DialogTemplate.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr UINT IDS_EMPTY_MAIL = 18310;
constexpr UINT IDS_FORMAT = 18311;

// The check boxes of the template are the program's own.
void RegisterCheckboxClass() {
  // The function static makes the registration run once, with the first dialog. It must come
  // before buildDialog, because the template asks for "ZavCheckbox" by name.
  static const bool registered = [] {
    zui::registerCustomControl(QStringLiteral("ZavCheckbox"), [](const zui::DialogItem& item, QWidget* parent) -> QWidget* {
      auto* box = new CCheckbox(parent, BS_AUTOCHECKBOX | BS_VCENTER); // owned by the dialog
      if (item.textId) box->setText(zui::loadString(item.textId));
      return box;
    });
    return true;
  }();
  (void)registered;
}

// The right check box and the e-mail controls carry no WS_VISIBLE, since Layout decides about them
// from the options. The text spans 12 to 212, which leaves a gap of 2 units before the right check
// box at 214.
constexpr zui::DialogItem kItems[] = {
    {zui::ControlKind::Custom, CCheckEditDlg::IDC_CHECK, 0, 0, 1, 10, 10, WS_VISIBLE | WS_TABSTOP, "ZavCheckbox"},
    {zui::ControlKind::Edit, CCheckEditDlg::IDC_EDIT, 0, 12, 0, 200, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Custom, CCheckEditDlg::IDC_RIGHT_CHECK, 0, 214, 1, 10, 10, WS_TABSTOP, "ZavCheckbox"},
    // The e-mail part on two lines of its own below the text: both its
    // check box and its list reach the right edge, so neither covers the other.
    {zui::ControlKind::Custom, CCheckEditDlg::IDC_EMPTY_MAIL, IDS_EMPTY_MAIL, 12, 15, 200, 10, WS_TABSTOP, "ZavCheckbox"},
    {zui::ControlKind::Static, CCheckEditDlg::IDC_FORMAT_LABEL, IDS_FORMAT, 12, 29, 27, 8, 0},
    {zui::ControlKind::ComboBox, CCheckEditDlg::IDC_FORMAT, 0, 40, 27, 58, 12, WS_TABSTOP},
};
constexpr zui::DialogTemplate kTemplate{CCheckEditDlg::IDD, 0, "MS Sans Serif", 8, 226, 40, kItems};

// Changes one role in a copy of the palette and leaves the others as they are. An equal colour
// returns early, so repeated refreshes cause no palette changes.
void SetBase(QWidget* w, COLORREF colour, QPalette::ColorRole role) {
  QPalette p = w->palette();
  if (p.color(role) == zui::toQColor(colour)) return;
  p.setColor(role, zui::toQColor(colour));
  w->setPalette(p);
}

} // namespace

CCheckEditDlg::CCheckEditDlg(QWidget* parent, DWORD options, CZavListEntryItem* owningCell, QWidget* notifyWindow)
    : QWidget(parent), m_options(options), m_owningCell(owningCell), m_notifyWindow(notifyWindow) {
  RegisterCheckboxClass();
  const auto controls = zui::buildDialog(kTemplate, this);
  m_check = static_cast<CCheckbox*>(controls.at(IDC_CHECK));
  m_edit = static_cast<QLineEdit*>(controls.at(IDC_EDIT));
  m_rightCheck = static_cast<CCheckbox*>(controls.at(IDC_RIGHT_CHECK));
  m_emptyMail = static_cast<CCheckbox*>(controls.at(IDC_EMPTY_MAIL));
  m_formatLabel = static_cast<QLabel*>(controls.at(IDC_FORMAT_LABEL));
  m_format = static_cast<QComboBox*>(controls.at(IDC_FORMAT));
  // Saved before the first Layout, because Place overwrites the controls' geometry. Each fit
  // starts from these rectangles, so a row made narrow and then wide again gets its full sizes
  // back.
  m_placed = {m_check->geometry(),     m_edit->geometry(),        m_rightCheck->geometry(),
              m_emptyMail->geometry(), m_formatLabel->geometry(), m_format->geometry()};
  m_edit->setMaxLength(32767);
  m_format->addItems({QStringLiteral("HTML"), QStringLiteral("Nur Text")});
  m_format->setCurrentIndex(0);
  m_emptyMail->m_bkColor = kBackground;
  m_formatLabel->setAutoFillBackground(true);
  for (CCheckbox* box : {m_check, m_rightCheck, m_emptyMail})
    connect(box, &QAbstractButton::clicked, this, &CCheckEditDlg::NotifyChanged);
  connect(m_edit, &QLineEdit::textChanged, this, &CCheckEditDlg::NotifyChanged);
  connect(m_format, &QComboBox::currentIndexChanged, this, &CCheckEditDlg::NotifyChanged);
  Layout();
  // Cleared last: from here on changes are reported.
  m_settingUp = false;
}

CCheckEditDlg::~CCheckEditDlg() = default;

// The notification window has priority over the parent. Being a QPointer it turns null when that
// window is destroyed, and the parent takes over; with neither, the change goes unreported.
void CCheckEditDlg::NotifyChanged() {
  if (m_settingUp) return;
  QWidget* target = m_notifyWindow ? m_notifyWindow.data() : parentWidget();
  if (target) zui::sendAppMessage(target, WM_LISTCELL_CHANGED, reinterpret_cast<WPARAM>(m_owningCell), 0);
}

void CCheckEditDlg::SetOptions(DWORD mask, DWORD values) {
  const DWORD before = m_options;
  // Bits outside the mask keep their value. Options 0x012 with mask 0x006 and values 0x004 give
  // 0x014; the bits that differ are 0x006, none of which shows or hides a part, so only the
  // colours are refreshed.
  m_options = (m_options & ~mask) | (values & mask);
  if ((before ^ m_options) & (kNoMail | kRightCheck)) Layout();
  else RefreshColours();
}

void CCheckEditDlg::Layout() {
  const bool mail = !(m_options & kNoMail);
  m_emptyMail->setVisible(mail);
  m_formatLabel->setVisible(mail);
  m_format->setVisible(mail);
  m_edit->setReadOnly(m_options & kReadOnly);
  m_rightCheck->setVisible(m_options & kRightCheck);
  const QSize natural = CheckEditNaturalSize(m_placed, m_options);
  // Qt sends no resize event for an unchanged size, so the controls are placed directly. Otherwise
  // resizeEvent does it, for a hidden dialog not before it is shown.
  if (size() == natural) Place(); // a resize would not come
  else resize(natural);
  RefreshColours();
}

void CCheckEditDlg::Place() {
  // At width 300 with a right check box 10 pixels wide, that box covers pixels 289 to 298 and the
  // text ends at pixel 286.
  const CheckEditRects fitted = CheckEditFit(m_placed, m_options, width());
  m_check->setGeometry(fitted.check);
  m_edit->setGeometry(fitted.edit);
  m_rightCheck->setGeometry(fitted.rightCheck);
  m_emptyMail->setGeometry(fitted.emptyMail);
  m_formatLabel->setGeometry(fitted.label);
  m_format->setGeometry(fitted.format);
}

void CCheckEditDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

void CCheckEditDlg::RefreshColours() {
  m_check->m_imageBkColor = m_options & kCheckHighlight ? kHighlight : CLR_NONE;
  m_rightCheck->m_imageBkColor = m_options & kRightCheckHighlight ? kHighlight : CLR_NONE;
  m_emptyMail->m_imageBkColor = m_options & kEmptyMailHighlight ? kHighlight : CLR_NONE;
  // Wrong wins over highlighted: with both bits set the field is red.
  const COLORREF edit = m_options & kEditWrong ? kWrong : m_options & kEditHighlight ? kHighlight : RGB(255, 255, 255);
  SetBase(m_edit, edit, QPalette::Base);
  SetBase(m_format, m_options & kFormatHighlight ? kHighlight : RGB(255, 255, 255), QPalette::Base);
  // Depending on the style, a combo box paints its field with the Button role instead of Base, so
  // both get the colour.
  SetBase(m_format, m_options & kFormatHighlight ? kHighlight : RGB(255, 255, 255), QPalette::Button);
  SetBase(m_formatLabel, m_options & kFormatHighlight ? kHighlight : kBackground, QPalette::Window);
  // The fields' backgrounds are the row's own light colours in every look,
  // so their texts are dark in every look too.
  SetBase(m_edit, RGB(0, 0, 0), QPalette::Text);
  SetBase(m_format, RGB(0, 0, 0), QPalette::Text);
  SetBase(m_format, RGB(0, 0, 0), QPalette::ButtonText);
  SetBase(m_formatLabel, RGB(0, 0, 0), QPalette::WindowText);
  for (CCheckbox* box : {m_check, m_rightCheck, m_emptyMail}) box->m_textColor = RGB(0, 0, 0);
  for (CCheckbox* box : {m_check, m_rightCheck, m_emptyMail}) box->update();
  update();
}

void CCheckEditDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(kBackground));
}

void CCheckEditDlg::SetText(const QString& text, bool focus) {
  // Setting an equal text again would move the cursor and clear the undo history, so it is
  // skipped. A different text does send a change message.
  if (m_edit->text() != text) {
    m_edit->setText(text);
    // A name wider than its cell shows its beginning, not its end.
    m_edit->setCursorPosition(0);
  }
  if (focus) m_edit->setFocus(Qt::OtherFocusReason);
}

QString CCheckEditDlg::GetText() const { return m_edit->text(); }
void CCheckEditDlg::SetCheck(bool checked) { m_check->SetCheck(checked ? 1 : 0); }
bool CCheckEditDlg::GetCheck() const { return m_check->GetCheck() > 0; }
void CCheckEditDlg::SetRightCheck(bool checked) { m_rightCheck->SetCheck(checked ? 1 : 0); }
bool CCheckEditDlg::GetRightCheck() const { return m_rightCheck->GetCheck() > 0; }
void CCheckEditDlg::SetEmptyMailCheck(bool checked) { m_emptyMail->SetCheck(checked ? 1 : 0); }
bool CCheckEditDlg::GetEmptyMailCheck() const { return m_emptyMail->GetCheck() > 0; }

// Selects without reporting, unlike SetText. The lookup is exact and case-sensitive, and an
// unknown format leaves the selection alone.
void CCheckEditDlg::SetFormat(const QString& format) {
  const int index = m_format->findText(format);
  if (index < 0) return;
  const bool was = std::exchange(m_settingUp, true);
  m_format->setCurrentIndex(index);
  // The former value comes back rather than plain false, so a call made during another silent
  // phase does not end that phase early.
  m_settingUp = was;
}

QString CCheckEditDlg::GetFormat() const { return m_format->currentText(); }

void CCheckEditDlg::SetCheckImages(std::shared_ptr<const CImageList> images) {
  m_check->SetImageList(std::move(images));
  RefreshColours();
}

void CCheckEditDlg::MakeTextBold() {
  QFont bold = m_edit->font();
  bold.setWeight(QFont::Bold);
  m_edit->setFont(bold);
  RefreshColours();
}

void CCheckEditDlg::EnableAll(bool enable) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_check, m_edit, m_rightCheck, m_emptyMail, m_formatLabel, m_format})
    w->setEnabled(enable);
}
