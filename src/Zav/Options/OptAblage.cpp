/*
 * Keeps three yes/no options in the array m_values between the store and the check boxes. Load
 * fills the array, ToControls and FromControls move it to and from the boxes, and Write stores it
 * again, each looping over the same indexes.
 */
#include "Options/OptAblage.h"

#include "app/settings/ParameterStore.h"

#include <QCheckBox>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Ablage = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Ablage = 27180;
const zui::DialogItem kItems_Ablage[] = {
    {ControlKind::CheckBox, COptAblage::IDC_TAB_DELETE, S_Ablage + 1, 7, 7, 250, 10, kTab_Ablage},
    {ControlKind::CheckBox, COptAblage::IDC_FOLDER_DELETE, S_Ablage + 2, 7, 21, 250, 10, kTab_Ablage},
    {ControlKind::CheckBox, COptAblage::IDC_ARTICLE_DELETE, S_Ablage + 3, 7, 35, 250, 10, kTab_Ablage},
};
const zui::DialogTemplate kTemplate_Ablage{1002, 1486, "MS Shell Dlg", 8, 264, 60, kItems_Ablage};
// Index i means the same setting here, in kControls_Ablage and in m_values: index 2 joins option
// 79 with IDC_ARTICLE_DELETE. Reordering one table alone would store a box under another's option.
constexpr int kOptions_Ablage[3] = {90, 91, 79};
constexpr UINT kControls_Ablage[3] = {COptAblage::IDC_TAB_DELETE, COptAblage::IDC_FOLDER_DELETE, COptAblage::IDC_ARTICLE_DELETE};
} // namespace

COptAblage::COptAblage(const COptionsContext& context) : COptionPageBase(context, kTemplate_Ablage) {
  for (UINT id : kControls_Ablage) AddRow(MainGrid(), Item(id));
  AddStretch();
}

void COptAblage::Load(bool d) {
  for (int i = 0; i < 3; ++i) m_values[i] = Store().Get_BOOL(kOptions_Ablage[i], d);
}
void COptAblage::ToControls() {
  for (int i = 0; i < 3; ++i) SetCheck(Check(kControls_Ablage[i]), m_values[i]);
}
void COptAblage::FromControls() {
  for (int i = 0; i < 3; ++i) m_values[i] = GetCheck(Check(kControls_Ablage[i]));
}
bool COptAblage::Write() {
  for (int i = 0; i < 3; ++i) Store().Put_BOOL(kOptions_Ablage[i], m_values[i]);
  return true;
}
