#include "Dialogs/FindDialog.h"

#include "uikit/DialogTemplate.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr UINT IDD_FIND = 1540;
constexpr UINT IDC_LABEL = 1088, IDC_TEXT = 1152, IDC_WHOLEWORD = 1040, IDC_MATCHCASE = 1041, IDC_DIRECTION = 1072,
               IDC_UP = 1056, IDC_DOWN = 1057, IDC_FINDNEXT = 1, IDC_CANCEL = 2;
constexpr UINT IDS_CAPTION = 9180, IDS_FIND_WHAT = 9181, IDS_WHOLE_WORD = 9182, IDS_MATCH_CASE = 9183,
               IDS_DIRECTION = 9184, IDS_UP = 9185, IDS_DOWN = 9186, IDS_FIND_NEXT = 9187, IDS_CANCEL = 9188;

constexpr zui::DialogItem kItems[] = {
    {zui::ControlKind::Static, IDC_LABEL, IDS_FIND_WHAT, 4, 8, 42, 8},
    {zui::ControlKind::Edit, IDC_TEXT, 0, 47, 7, 128, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::CheckBox, IDC_WHOLEWORD, IDS_WHOLE_WORD, 4, 26, 100, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::CheckBox, IDC_MATCHCASE, IDS_MATCH_CASE, 4, 42, 64, 12, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::GroupBox, IDC_DIRECTION, IDS_DIRECTION, 107, 26, 68, 28},
    {zui::ControlKind::RadioButton, IDC_UP, IDS_UP, 111, 38, 25, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {zui::ControlKind::RadioButton, IDC_DOWN, IDS_DOWN, 138, 38, 35, 12, WS_VISIBLE},
    {zui::ControlKind::DefPushButton, IDC_FINDNEXT, IDS_FIND_NEXT, 182, 5, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {zui::ControlKind::PushButton, IDC_CANCEL, IDS_CANCEL, 182, 23, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kTemplate{IDD_FIND, IDS_CAPTION, "MS Shell Dlg", 8, 236, 62, kItems};

} // namespace

CFindDialog::CFindDialog(const QString& text, int flags, QWidget* owner, QWidget* parent)
    : QDialog(parent), m_owner(owner) {
  setModal(false);
  const auto controls = zui::buildDialog(kTemplate, this);
  m_text = static_cast<QLineEdit*>(controls.at(IDC_TEXT));
  m_wholeWord = static_cast<QCheckBox*>(controls.at(IDC_WHOLEWORD));
  m_matchCase = static_cast<QCheckBox*>(controls.at(IDC_MATCHCASE));
  m_up = static_cast<QRadioButton*>(controls.at(IDC_UP));
  m_down = static_cast<QRadioButton*>(controls.at(IDC_DOWN));
  m_findNext = static_cast<QPushButton*>(controls.at(IDC_FINDNEXT));
  m_text->setText(text);
  m_wholeWord->setChecked(flags & FR_WHOLEWORD);
  m_matchCase->setChecked(flags & FR_MATCHCASE);
  (flags & FR_DOWN ? m_down : m_up)->setChecked(true);
  // Nothing to look for: nothing to find.
  m_findNext->setEnabled(!text.isEmpty());
  connect(m_text, &QLineEdit::textChanged, this, [this](const QString& now) { m_findNext->setEnabled(!now.isEmpty()); });
  connect(m_findNext, &QPushButton::clicked, this, [this] { Report(FR_FINDNEXT); });
  connect(static_cast<QPushButton*>(controls.at(IDC_CANCEL)), &QPushButton::clicked, this, &QDialog::reject);
  m_text->selectAll();
}

QString CFindDialog::GetFindString() const { return m_text->text(); }

int CFindDialog::Flags() const {
  return (m_down->isChecked() ? FR_DOWN : 0) | (m_wholeWord->isChecked() ? FR_WHOLEWORD : 0) |
         (m_matchCase->isChecked() ? FR_MATCHCASE : 0) | m_event;
}

void CFindDialog::Report(int event) {
  m_event = event;
  emit findReplace(this);
  if (!m_terminated) m_event = 0;
}

// Every way out (Cancel, Escape, the window's close button) reports the end once.
void CFindDialog::done(int result) {
  if (!m_terminated) {
    m_terminated = true;
    Report(FR_DIALOGTERM);
  }
  QDialog::done(result);
}
