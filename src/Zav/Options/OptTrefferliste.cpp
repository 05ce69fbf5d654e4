/*
 * Maintains the view of each search area together with the order, focus, marking and preview of
 * articles. The store describes a view by two values, list type and line height; the page folds
 * them into one combo index through ViewIndex, and Write unfolds them again. The value -1 marks a
 * stored view the combo cannot show, and it passes through the page without being written. Area 6,
 * the inbox, takes part only while m_inbox is set.
 */
#include "Options/OptTrefferliste.h"

#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Trefferliste = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Trefferliste = 27200;
constexpr UINT kList_Trefferliste = S_Trefferliste + 20, kTableOne = S_Trefferliste + 21, kTableMany = S_Trefferliste + 22, kPreviewStart = S_Trefferliste + 23, kPreviewContext = S_Trefferliste + 24;
// Seven texts in a row, one per area; the constructor of the template adds the area number, so
// area 6 uses 27207 and the group's caption follows at 27208.
constexpr UINT kAreaLabels_Trefferliste = S_Trefferliste + 1; // areas 0 to 6
enum : int { kOptFocus = 0, kOptReadMark = 1, kOptJump = 2, kOptOnTop = 3, kOptMarkNew = 4, kOptPreview = 5 };
// One list entry plus tables of 1 to 10 lines. ViewIndex and the filling of the combos both depend
// on it.
constexpr int kViews_Trefferliste = 11;

using T_Trefferliste = COptTrefferliste;
// The combo ids written as numbers must match kAreaCombos area by area, because every later access
// goes through that array.
const zui::DialogItem kItems_Trefferliste[] = {
    {ControlKind::GroupBox, T_Trefferliste::IDC_VIEW_GROUP, S_Trefferliste + 8, 7, 7, 250, 110},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 0, kAreaLabels_Trefferliste + 0, 14, 20, 90, 8},
    {ControlKind::ComboBox, 1194, 0, 110, 18, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 1, kAreaLabels_Trefferliste + 1, 14, 34, 90, 8},
    {ControlKind::ComboBox, 1196, 0, 110, 32, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 2, kAreaLabels_Trefferliste + 2, 14, 48, 90, 8},
    {ControlKind::ComboBox, 1234, 0, 110, 46, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 3, kAreaLabels_Trefferliste + 3, 14, 62, 90, 8},
    {ControlKind::ComboBox, 1235, 0, 110, 60, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 4, kAreaLabels_Trefferliste + 4, 14, 76, 90, 8},
    {ControlKind::ComboBox, 1232, 0, 110, 74, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 5, kAreaLabels_Trefferliste + 5, 14, 90, 90, 8},
    {ControlKind::ComboBox, 1233, 0, 110, 88, 130, 100, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_AREA_LABEL_BASE + 6, kAreaLabels_Trefferliste + 6, 14, 104, 90, 8},
    {ControlKind::ComboBox, 1236, 0, 110, 102, 130, 100, kTab_Trefferliste},
    {ControlKind::RadioButton, T_Trefferliste::IDC_ASCENDING, S_Trefferliste + 9, 7, 124, 120, 10, kTab_Trefferliste | WS_GROUP},
    {ControlKind::RadioButton, T_Trefferliste::IDC_DESCENDING, S_Trefferliste + 10, 130, 124, 120, 10, WS_VISIBLE},
    {ControlKind::RadioButton, T_Trefferliste::IDC_FOCUS_RECENT, S_Trefferliste + 11, 7, 138, 120, 10, kTab_Trefferliste | WS_GROUP},
    {ControlKind::RadioButton, T_Trefferliste::IDC_FOCUS_OLDEST, S_Trefferliste + 12, 130, 138, 120, 10, WS_VISIBLE},
    {ControlKind::CheckBox, T_Trefferliste::IDC_JUMP, S_Trefferliste + 13, 7, 152, 250, 10, kTab_Trefferliste},
    {ControlKind::CheckBox, T_Trefferliste::IDC_MARK_NEW, S_Trefferliste + 14, 7, 164, 250, 10, kTab_Trefferliste},
    {ControlKind::CheckBox, T_Trefferliste::IDC_READ_MARK, S_Trefferliste + 15, 7, 176, 250, 10, kTab_Trefferliste},
    {ControlKind::Static, T_Trefferliste::IDC_PREVIEW_LABEL, S_Trefferliste + 16, 7, 192, 90, 8},
    {ControlKind::ComboBox, T_Trefferliste::IDC_PREVIEW, 0, 110, 190, 130, 60, kTab_Trefferliste},
};
const zui::DialogTemplate kTemplate_Trefferliste{151, 1482, "MS Shell Dlg", 8, 264, 210, kItems_Trefferliste};

// The cast gives null for an item that is not a button, and the callers use the result directly,
// so only ids of radio buttons may be passed.
QAbstractButton* Radio_Trefferliste(const COptTrefferliste& page, UINT id) { return qobject_cast<QAbstractButton*>(page.Item(id)); }
} // namespace

// Any type other than 1 counts as the list, index 0, whatever the line count. For type 1 the count
// is the index: 3 lines give 3, while 0 or 11 lines give -1.
int COptTrefferliste::ViewIndex(DWORD listType, DWORD lines) {
  if (listType != 1) return 0;
  return lines >= 1 && lines < kViews_Trefferliste ? static_cast<int>(lines) : -1;
}

COptTrefferliste::COptTrefferliste(const COptionsContext& context) : COptionPageBase(context, kTemplate_Trefferliste) {
  QGridLayout* views = GroupGrid(IDC_VIEW_GROUP);
  for (UINT area = 0; area < 7; ++area) {
    auto* label = Label(IDC_AREA_LABEL_BASE + area);
    QComboBox* combo = Combo(kAreaCombos[area]);
    label->setBuddy(combo);
    AddRow(views, label, combo);
    combo->addItem(zui::loadString(kList_Trefferliste));
    combo->addItem(zui::loadString(kTableOne));
    // Entry n is the table with n lines, which lets Write store the index as the line height
    // without converting it.
    for (int n = 2; n < kViews_Trefferliste; ++n) combo->addItem(zui::loadString(kTableMany).arg(n));
  }
  QGridLayout* grid = MainGrid();
  AddRow(grid, Item(IDC_ASCENDING), Item(IDC_DESCENDING));
  AddRow(grid, Item(IDC_FOCUS_RECENT), Item(IDC_FOCUS_OLDEST));
  // Qt treats radio buttons under the same parent as one exclusive set. Two button groups keep
  // order and focus independent, so choosing one does not clear the other. The page is the groups'
  // parent and deletes them.
  for (auto pair : {std::pair{IDC_ASCENDING, IDC_DESCENDING}, std::pair{IDC_FOCUS_RECENT, IDC_FOCUS_OLDEST}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(Radio_Trefferliste(*this, pair.first));
    group->addButton(Radio_Trefferliste(*this, pair.second));
  }
  AddRow(grid, Item(IDC_JUMP));
  AddRow(grid, Item(IDC_MARK_NEW));
  AddRow(grid, Item(IDC_READ_MARK));
  AddRow(grid, Item(IDC_PREVIEW_LABEL), Item(IDC_PREVIEW));
  Label(IDC_PREVIEW_LABEL)->setBuddy(Item(IDC_PREVIEW));
  FillCombo(Combo(IDC_PREVIEW), {kPreviewStart, kPreviewContext});
  AddStretch();
}

void COptTrefferliste::InitDialog() {
  // The inbox needs both the right to search type 6 and the receiving of its folders; either one
  // missing hides its row.
  m_inbox = Context().RechercheTypeAllowed(6) && Context().ReceiveNevoAblagen();
  for (int area = 0; area < 7; ++area) {
    const bool shown = area == 6 ? m_inbox : Context().RechercheTypeAllowed(area);
    ShowRow(shown, {Label(IDC_AREA_LABEL_BASE + static_cast<UINT>(area)), Combo(kAreaCombos[area])});
  }
}

void COptTrefferliste::Load(bool d) {
  CParameterStore& s = Store();
  // A page not yet created has not been through InitDialog, so the flag is worked out here too;
  // the loop below and Write depend on it.
  if (!IsCreated()) m_inbox = Context().RechercheTypeAllowed(6) && Context().ReceiveNevoAblagen();
  for (int area = 0; area < 7; ++area) {
    if (area == 6 && !m_inbox) continue;
    // The getters take the area first, unlike the setters in Write.
    m_view[area] = ViewIndex(s.Get_MessageListType(area, d), s.Get_LineHeight(area, d));
  }
  m_onTop = s.Get_BOOL(kOptOnTop, d);
  m_focus = s.Get_BOOL(kOptFocus, d);
  m_jump = s.Get_BOOL(kOptJump, d);
  m_markNew = s.Get_BOOL(kOptMarkNew, d);
  m_readMark = s.Get_BOOL(kOptReadMark, d);
  // Nothing is written back here: a reset followed by Cancel keeps the store.
  m_preview = s.Get_Int(kOptPreview, d);
}

void COptTrefferliste::ToControls() {
  for (int area = 0; area < 7; ++area) SetComboIndex(Combo(kAreaCombos[area]), m_view[area]);
  // Exactly one button of each pair is set: 1 in m_onTop means descending, 1 in m_focus means the
  // most recent.
  Radio_Trefferliste(*this, m_onTop ? IDC_DESCENDING : IDC_ASCENDING)->setChecked(true);
  Radio_Trefferliste(*this, m_focus ? IDC_FOCUS_RECENT : IDC_FOCUS_OLDEST)->setChecked(true);
  SetCheck(Check(IDC_JUMP), m_jump);
  SetCheck(Check(IDC_MARK_NEW), m_markNew);
  SetCheck(Check(IDC_READ_MARK), m_readMark);
  // A stored preview the list does not hold shows no selection and stays.
  SetComboIndex(Combo(IDC_PREVIEW), m_preview - 2);
}

void COptTrefferliste::FromControls() {
  // The old value is handed in as the fallback, so a combo without selection leaves -1 as it is.
  for (int area = 0; area < 7; ++area) m_view[area] = GetComboIndex(Combo(kAreaCombos[area]), m_view[area]);
  m_onTop = Radio_Trefferliste(*this, IDC_DESCENDING)->isChecked() ? 1 : 0;
  m_focus = Radio_Trefferliste(*this, IDC_FOCUS_RECENT)->isChecked() ? 1 : 0;
  m_jump = GetCheck(Check(IDC_JUMP));
  m_markNew = GetCheck(Check(IDC_MARK_NEW));
  m_readMark = GetCheck(Check(IDC_READ_MARK));
  // Entries start at the stored value 2: index 0 is stored as 2 and index 1 as 3. ToControls
  // subtracts the same 2.
  if (Combo(IDC_PREVIEW)->currentIndex() >= 0) m_preview = Combo(IDC_PREVIEW)->currentIndex() + 2;
}

// Puts each area's view back in the store's two values, then the options. Index 4 becomes line
// height 4 and type 1, which ViewIndex reads as 4 again.
bool COptTrefferliste::Write() {
  CParameterStore& s = Store();
  for (int area : {0, 1, 2, 5, 3, 4, 6}) {
    if (area == 6 && !m_inbox) continue;
    const int index = m_view[area];
    if (index < 0) continue; // not among the entries: kept as stored
    if (index == 0) {
      // The value comes first and the area second. Both are integers, so swapped arguments would
      // still compile. The line height stays as stored, since the list does not use it in
      // ViewIndex.
      s.Put_MessageListType(2, area);
    } else {
      s.Put_LineHeight(static_cast<DWORD>(index), area);
      s.Put_MessageListType(1, area);
    }
  }
  s.Put_BOOL(kOptOnTop, m_onTop);
  s.Put_Int(kOptPreview, m_preview);
  s.Put_BOOL(kOptReadMark, m_readMark);
  s.Put_BOOL(kOptMarkNew, m_markNew);
  s.Put_BOOL(kOptJump, m_jump);
  s.Put_BOOL(kOptFocus, m_focus);
  return true;
}
