/*
 * Builds the article page from a dialog template and carries its values between the parameter
 * store, the members and the controls. Load and Write deal with the store, ToControls and
 * FromControls with the widgets, so a value travels from store to member to control and back the
 * same way. The list of PDF resolutions stands apart: InitDialog fills it from what the connection
 * offers and selects the entry, and ToControls leaves it alone. RangeError checks the one number
 * the user types.
 */
#include "Options/OptMessage.h"

#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Message = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Message = 27240;
constexpr UINT kBusyNames = S_Message + 20; // four
constexpr UINT kAbstractAuto = S_Message + 24, kAbstractOne = S_Message + 25, kAbstractMany = S_Message + 26;
enum : int {
  kOptDuration = 27, kOptBusy = 28, kOptAbstract = 57, kOptMutation = 84, kOptInboxDelete = 127,
};
constexpr int kStrPdf_Message = 43;
using M_Message = COptMessage;
// Position i means the same box here, in kCheckOptions_Message and in m_checks, so the tables must
// keep one order and one length. Position 2, for example, ties IDC_SKIP_PDF to option 82.
constexpr UINT kCheckIds_Message[9] = {M_Message::IDC_SEMANTIC,   M_Message::IDC_LAYOUT,      M_Message::IDC_SKIP_PDF,  M_Message::IDC_PDF_IN_ZAV, M_Message::IDC_ABLAGE_OPEN,
                               M_Message::IDC_END_SOUND,  M_Message::IDC_IMAGE_CHAIN, M_Message::IDC_HTML_OPEN, M_Message::IDC_COST_WARN};
constexpr int kCheckOptions_Message[9] = {21, 13, 82, 86, 83, 109, 110, 129, 137};

const zui::DialogItem kItems_Message[] = {
    {ControlKind::CheckBox, M_Message::IDC_SEMANTIC, S_Message + 1, 7, 7, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_LAYOUT, S_Message + 2, 7, 19, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_SKIP_PDF, S_Message + 3, 7, 31, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_PDF_IN_ZAV, S_Message + 4, 7, 43, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_ABLAGE_OPEN, S_Message + 5, 7, 55, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_END_SOUND, S_Message + 6, 7, 67, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_IMAGE_CHAIN, S_Message + 7, 7, 79, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_HTML_OPEN, S_Message + 8, 7, 91, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_COST_WARN, S_Message + 9, 7, 103, 250, 10, kTab_Message},
    {ControlKind::GroupBox, M_Message::IDC_OUTLOOK_GROUP, S_Message + 10, 7, 117, 250, 44},
    {ControlKind::Static, M_Message::IDC_DURATION_LABEL, S_Message + 11, 14, 130, 100, 8},
    {ControlKind::Edit, M_Message::IDC_DURATION, 0, 120, 128, 30, 12, kTab_Message},
    {ControlKind::Static, M_Message::IDC_MINUTES, S_Message + 12, 154, 130, 40, 8},
    {ControlKind::Static, M_Message::IDC_BUSY_LABEL, S_Message + 13, 14, 146, 100, 8},
    {ControlKind::ComboBox, M_Message::IDC_BUSY, 0, 120, 144, 100, 60, kTab_Message},
    {ControlKind::Static, M_Message::IDC_PDF_LABEL, S_Message + 14, 7, 168, 100, 8},
    {ControlKind::ComboBox, M_Message::IDC_PDF, 0, 120, 166, 130, 60, kTab_Message},
    {ControlKind::Static, M_Message::IDC_ABSTRACT_LABEL, S_Message + 15, 7, 184, 100, 8},
    {ControlKind::ComboBox, M_Message::IDC_ABSTRACT, 0, 120, 182, 130, 100, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_MUTATION, S_Message + 16, 7, 198, 250, 10, kTab_Message},
    {ControlKind::CheckBox, M_Message::IDC_INBOX_DELETE, S_Message + 17, 7, 210, 250, 10, kTab_Message},
};
const zui::DialogTemplate kTemplate_Message{150, 1484, "MS Shell Dlg", 8, 264, 226, kItems_Message};
} // namespace

// Places every template item in a grid and fills the lists that do not depend on the connection.
// The PDF list stays empty until InitDialog.
COptMessage::COptMessage(const COptionsContext& context) : COptionPageBase(context, kTemplate_Message) {
  QGridLayout* grid = MainGrid();
  for (UINT id : kCheckIds_Message) AddRow(grid, Item(id));
  QGridLayout* outlook = GroupGrid(IDC_OUTLOOK_GROUP);
  AddRow(outlook, Item(IDC_DURATION_LABEL), Item(IDC_DURATION), Item(IDC_MINUTES));
  AddRow(outlook, Item(IDC_BUSY_LABEL), Item(IDC_BUSY));
  AddRow(grid, Item(IDC_PDF_LABEL), Item(IDC_PDF));
  AddRow(grid, Item(IDC_ABSTRACT_LABEL), Item(IDC_ABSTRACT));
  AddRow(grid, Item(IDC_MUTATION));
  AddRow(grid, Item(IDC_INBOX_DELETE));
  AddStretch();
  Label(IDC_DURATION_LABEL)->setBuddy(Item(IDC_DURATION));
  Label(IDC_BUSY_LABEL)->setBuddy(Item(IDC_BUSY));
  Label(IDC_PDF_LABEL)->setBuddy(Item(IDC_PDF));
  Label(IDC_ABSTRACT_LABEL)->setBuddy(Item(IDC_ABSTRACT));
  // The entry's index is itself the stored value of option 28, so reordering these names would
  // change the meaning of values already stored.
  FillCombo(Combo(IDC_BUSY), {kBusyNames, kBusyNames + 1, kBusyNames + 2, kBusyNames + 3});
  QComboBox* abstract = Combo(IDC_ABSTRACT);
  abstract->addItem(zui::loadString(kAbstractAuto));
  abstract->addItem(zui::loadString(kAbstractOne));
  // Entry n stands for n, because the two entries before the loop take the indexes 0 and 1. The
  // list ends with index 20, and a stored 5 selects the text made with 5.
  for (int n = 2; n <= 20; ++n) abstract->addItem(zui::loadString(kAbstractMany).arg(n));
  // The length of abstracts is kept but not offered.
  Item(IDC_ABSTRACT)->setVisible(false);
  // Hidden or not, the combo still takes part in ToControls and FromControls, which is how the
  // value survives a Write.
  Item(IDC_ABSTRACT_LABEL)->setVisible(false);
}

void COptMessage::InitDialog() {
  // The list selects the stored key, read before the page's other values.
  if (!IsLoaded()) m_pdfResolution = QString::fromStdU16String(Store().Get_String(kStrPdf_Message).str());
  // The list is rebuilt from empty, so a second call leaves no duplicate entries. Without a
  // connection, or without the callback, it stays empty.
  QComboBox* pdf = Combo(IDC_PDF);
  pdf->clear();
  if (Context().Connected() && Context().pdfQualities)
    for (const auto& [key, text] : Context().pdfQualities()) pdf->addItem(text, key);
  // findData gives -1 for a key the server does not offer, and max turns that into 0, the first
  // entry. An empty list is skipped and keeps the index -1, which FromControls relies on.
  if (pdf->count() > 0) pdf->setCurrentIndex(std::max(0, pdf->findData(m_pdfResolution)));
  Item(IDC_INBOX_DELETE)->setVisible(Context().RechercheTypeAllowed(6));
}

// With d set, the getters are asked for the defaults instead of the stored values. Only members
// change here; the controls follow in ToControls.
void COptMessage::Load(bool d) {
  CParameterStore& s = Store();
  for (int i = 0; i < 9; ++i) m_checks[i] = s.Get_BOOL(kCheckOptions_Message[i], d);
  m_duration = s.Get_Int(kOptDuration, d);
  m_busy = s.Get_Int(kOptBusy, d);
  m_abstract = s.Get_Int(kOptAbstract, d);
  // The option is stored the other way round from the check box: a stored TRUE gives 0 and an
  // empty box, a stored FALSE gives 1 and a tick. Write turns it back, so both places must change
  // together.
  m_mutation = s.Get_BOOL(kOptMutation, d) ? 0 : 1;
  m_inboxDelete = s.Get_BOOL(kOptInboxDelete, d);
  // The PDF list's selection stays as the user left it through a reset.
  if (!IsLoaded() || !IsCreated()) m_pdfResolution = QString::fromStdU16String(s.Get_String(kStrPdf_Message, d).str());
}

void COptMessage::ToControls() {
  for (int i = 0; i < 9; ++i) SetCheck(Check(kCheckIds_Message[i]), m_checks[i]);
  Edit(IDC_DURATION)->setText(QString::number(m_duration));
  SetComboIndex(Combo(IDC_BUSY), m_busy);
  SetComboIndex(Combo(IDC_ABSTRACT), m_abstract);
  SetCheck(Check(IDC_MUTATION), m_mutation);
  SetCheck(Check(IDC_INBOX_DELETE), m_inboxDelete);
}

// The result of ReadNumber is not looked at here, since RangeError is the method that reports a
// bad duration.
void COptMessage::FromControls() {
  for (int i = 0; i < 9; ++i) m_checks[i] = GetCheck(Check(kCheckIds_Message[i]));
  ReadNumber(Edit(IDC_DURATION), kDurationMin, kDurationMax, m_duration);
  m_busy = GetComboIndex(Combo(IDC_BUSY), m_busy);
  m_abstract = GetComboIndex(Combo(IDC_ABSTRACT), m_abstract);
  m_mutation = GetCheck(Check(IDC_MUTATION));
  m_inboxDelete = GetCheck(Check(IDC_INBOX_DELETE));
  QComboBox* pdf = Combo(IDC_PDF);
  // With no entry selected, as in an empty list without connection, the member keeps the key read
  // from the store and Write puts the same key back.
  if (pdf->currentIndex() >= 0) m_pdfResolution = pdf->currentData().toString();
}

// Reads the duration into a local variable, so the check leaves m_duration untouched. An empty
// result means the input is valid; 1 and 1439 are the limits, the upper one being 23 hours and 59
// minutes.
QString COptMessage::RangeError() {
  int minutes = 0;
  if (!ReadNumber(Edit(IDC_DURATION), kDurationMin, kDurationMax, minutes)) return RangeText(kDurationMin, kDurationMax);
  return {};
}

bool COptMessage::Write() {
  CParameterStore& s = Store();
  s.Put_Int(kOptBusy, m_busy);
  s.Put_Int(kOptDuration, m_duration);
  // The table is written in two runs around the abstract option: positions 0 and 1 here (options
  // 21 and 13), positions 2 to 8 after it. The bounds of both loops must meet, or a box would be
  // left out or written twice.
  for (int i = 0; i < 2; ++i) s.Put_BOOL(kCheckOptions_Message[i], m_checks[i]);
  s.Put_Int(kOptAbstract, m_abstract);
  for (int i = 2; i < 9; ++i) s.Put_BOOL(kCheckOptions_Message[i], m_checks[i]);
  s.Put_String(kStrPdf_Message, CString(m_pdfResolution.toStdU16String()));
  // Reverses the inversion made in Load: a ticked box, 1, is stored as 0.
  s.Put_BOOL(kOptMutation, m_mutation ? 0 : 1);
  s.Put_BOOL(kOptInboxDelete, m_inboxDelete);
  return true;
}
