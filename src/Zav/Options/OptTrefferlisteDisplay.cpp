/*
 * Sets the display mode of the hit list for each search area, or lets the last one used be kept
 * instead. Unlike a plain option, the modes have no members: ToControls reads them straight from
 * the store into the combos, and Write takes them straight from there. Only the check box passes
 * through Load and FromControls. The enabled state of a combo is part of the data flow, because
 * Write skips disabled ones.
 */
#include "Options/OptTrefferlisteDisplay.h"

#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_TrefferlisteDisplay = WS_VISIBLE | WS_TABSTOP;
constexpr UINT kAreaLabels_TrefferlisteDisplay = 27201; // the hit-list page's area labels, areas 0 to 6
constexpr UINT S_TrefferlisteDisplay = 27230;
// Command i supplies the text for mode i of the next table, so the pairs are 32773 with 1, 32774
// with 2 and 32775 with 4. ModeIndex repeats this order in code and has to change along with it.
constexpr UINT kModeCommands_TrefferlisteDisplay[3] = {32773, 32774, 32775};
constexpr DWORD kModes_TrefferlisteDisplay[3] = {1, 2, 4};
constexpr int kOptStoreLast = 56;

using D_TrefferlisteDisplay = COptTrefferlisteDisplay;
const zui::DialogItem kItems_TrefferlisteDisplay[] = {
    {ControlKind::CheckBox, D_TrefferlisteDisplay::IDC_STORE_LAST, S_TrefferlisteDisplay + 1, 7, 7, 250, 10, kTab_TrefferlisteDisplay},
    {ControlKind::GroupBox, D_TrefferlisteDisplay::IDC_GROUP, S_TrefferlisteDisplay + 2, 7, 22, 250, 100},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_LABEL_BASE + 0, kAreaLabels_TrefferlisteDisplay + 0, 14, 36, 90, 8},
    {ControlKind::ComboBox, 1435, 0, 110, 34, 130, 60, kTab_TrefferlisteDisplay},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_LABEL_BASE + 1, kAreaLabels_TrefferlisteDisplay + 1, 14, 50, 90, 8},
    {ControlKind::ComboBox, 1431, 0, 110, 48, 130, 60, kTab_TrefferlisteDisplay},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_LABEL_BASE + 4, kAreaLabels_TrefferlisteDisplay + 4, 14, 64, 90, 8},
    {ControlKind::ComboBox, 1433, 0, 110, 62, 130, 60, kTab_TrefferlisteDisplay},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_LABEL_BASE + 5, kAreaLabels_TrefferlisteDisplay + 5, 14, 78, 90, 8},
    {ControlKind::ComboBox, 1436, 0, 110, 76, 130, 60, kTab_TrefferlisteDisplay},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_LABEL_BASE + 3, kAreaLabels_TrefferlisteDisplay + 3, 14, 92, 90, 8},
    {ControlKind::ComboBox, 1437, 0, 110, 90, 130, 60, kTab_TrefferlisteDisplay},
    {ControlKind::Static, D_TrefferlisteDisplay::IDC_INBOX_LABEL, kAreaLabels_TrefferlisteDisplay + 6, 14, 106, 90, 8},
    {ControlKind::ComboBox, 1438, 0, 110, 104, 130, 60, kTab_TrefferlisteDisplay},
};
const zui::DialogTemplate kTemplate_TrefferlisteDisplay{705, 1483, "MS Shell Dlg", 8, 264, 130, kItems_TrefferlisteDisplay};

// Finds the label for position i in kAreas, not for area i. Area 3 gives IDC_LABEL_BASE + 3, while
// area 6 has an id of its own.
UINT LabelOf_TrefferlisteDisplay(int i) {
  const int area = COptTrefferlisteDisplay::kAreas[i];
  return area == 6 ? D_TrefferlisteDisplay::IDC_INBOX_LABEL : D_TrefferlisteDisplay::IDC_LABEL_BASE + static_cast<UINT>(area);
}
} // namespace

// Mode 2 is entry 1 and mode 4 is entry 2; mode 1 and any unknown value fall to entry 0.
int COptTrefferlisteDisplay::ModeIndex(DWORD mode) { return mode == 2 ? 1 : mode == 4 ? 2 : 0; }

// Turns an entry's text back into its mode: the second text gives index 1 and so mode 2. A text
// not found gives 1. The search stops at the first match, so the three texts have to differ.
DWORD COptTrefferlisteDisplay::ModeOfText(const QString& text) const {
  const int index = static_cast<int>(m_texts.indexOf(text));
  return index >= 0 ? kModes_TrefferlisteDisplay[index] : 1;
}

COptTrefferlisteDisplay::COptTrefferlisteDisplay(const COptionsContext& context) : COptionPageBase(context, kTemplate_TrefferlisteDisplay) {
  // The command's text after its first line break.
  for (UINT id : kModeCommands_TrefferlisteDisplay) m_texts << zui::loadString(id).section(QLatin1Char('\n'), 1);
  AddRow(MainGrid(), Item(IDC_STORE_LAST));
  QGridLayout* group = GroupGrid(IDC_GROUP);
  for (int i = 0; i < 6; ++i) {
    Label(LabelOf_TrefferlisteDisplay(i))->setBuddy(Item(kCombos[i]));
    AddRow(group, Item(LabelOf_TrefferlisteDisplay(i)), Item(kCombos[i]));
  }
  AddStretch();
  // Qt sends clicked when the user operates the box, not when code calls setChecked.
  connect(Check(IDC_STORE_LAST), &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
}

void COptTrefferlisteDisplay::InitDialog() {
  m_inbox = Context().ReceiveNevoAblagen();
  for (int i = 0; i < 6; ++i) {
    QComboBox* combo = Combo(kCombos[i]);
    combo->clear();
    // Without the inbox its combo stays empty and has no current entry, so Write passes over it.
    if (kAreas[i] != 6 || m_inbox) combo->addItems(m_texts);
  }
  ShowRow(m_inbox, {Label(IDC_INBOX_LABEL), Combo(1438)});
  // Covers the first five positions only; the inbox row is handled just above by its own flag, so
  // it has to be the last entry of kAreas.
  for (int i = 0; i < 5; ++i) ShowRow(Context().RechercheTypeAllowed(kAreas[i]), {Label(LabelOf_TrefferlisteDisplay(i)), Combo(kCombos[i])});
}

void COptTrefferlisteDisplay::Load(bool d) { m_storeLast = Store().Get_BOOL(kOptStoreLast, d); }

void COptTrefferlisteDisplay::ToControls() {
  // The store keeps no defaults of the display modes: a reset shows the stored ones.
  for (int i = 0; i < 6; ++i) {
    // The combo is empty in this case, so there is nothing to select.
    if (kAreas[i] == 6 && !m_inbox) continue;
    SetComboIndex(Combo(kCombos[i]), ModeIndex(Store().Get_TrefferListenView(kAreas[i])));
  }
  SetCheck(Check(IDC_STORE_LAST), m_storeLast);
}

// The modes are not picked up here; they stay in the combos until Write.
void COptTrefferlisteDisplay::FromControls() { m_storeLast = GetCheck(Check(IDC_STORE_LAST)); }

bool COptTrefferlisteDisplay::Write() {
  // A page reset but never shown has no modes of its own to write.
  if (!IsCreated()) return true;
  for (int i = 0; i < 6; ++i) {
    QComboBox* combo = Combo(kCombos[i]);
    // While the last mode is to be kept, UpdateEnabling has disabled all the combos, so the stored
    // modes are left alone. Areas the user may not search are skipped in the same way.
    if (!combo->isEnabled() || combo->currentIndex() < 0) continue;
    Store().Put_TrefferListenView(ModeOfText(combo->currentText()), kAreas[i]);
    // Both callbacks are optional and are tested before use; extraLogging is then called to learn
    // whether logging is wanted.
    if (Context().extraLogging && Context().extraLogging() && Context().log)
      Context().log(QStringLiteral("<DisplayMode> %1, COptTrefferlisteDisplay::SaveValues() : Put_TrefferListenView( %2, RechercheAlarm )")
                        .arg(kAreas[i])
                        .arg(combo->currentText()));
  }
  Store().Put_BOOL(kOptStoreLast, m_storeLast);
  return true;
}

// A combo is enabled only if the box is clear and its area is allowed. With the box ticked, all
// six are disabled. This decides what Write stores, not just how the page looks.
void COptTrefferlisteDisplay::UpdateEnabling() {
  const bool free = !Check(IDC_STORE_LAST)->isChecked();
  for (int i = 0; i < 6; ++i) {
    const bool allowed = kAreas[i] == 6 ? m_inbox : Context().RechercheTypeAllowed(kAreas[i]);
    Combo(kCombos[i])->setEnabled(free && allowed);
  }
}
