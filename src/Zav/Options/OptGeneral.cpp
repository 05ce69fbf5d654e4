#include "Options/OptGeneral.h"

#include "FrameSupport/ZavPropertySheet.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include "Controls/buttons/Checkbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_General = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_General = 27100;
constexpr UINT kSelectionWindow = S_General + 30, kSpeechBubble = S_General + 31;
constexpr UINT kOnlyManual = S_General + 32, kOnNewSearch = S_General + 33, kInstantly = S_General + 34;
constexpr UINT kTaskbarFirst = S_General + 35; // six entries

using G_General = COptGeneral;
const zui::DialogItem kItems_General[] = {
    {ControlKind::CheckBox, G_General::IDC_CLOSE_CONFIRM, S_General + 1, 7, 7, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_NO_RESULT, S_General + 2, 7, 19, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_DOWNLOAD_CLOSE, S_General + 3, 7, 31, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_TOOLBAR_FADE, S_General + 4, 7, 43, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_BRACKETS, S_General + 5, 7, 55, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_SCROLL, S_General + 6, 7, 67, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_NO_META, S_General + 7, 7, 79, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_DIGEST_TAB, S_General + 8, 7, 91, 250, 10, kTab_General},
    {ControlKind::CheckBox, G_General::IDC_STERM_AUTO, S_General + 9, 7, 103, 250, 10, kTab_General},
    {ControlKind::Custom, G_General::IDC_EMPTY_SEARCHES, S_General + 10, 7, 115, 250, 10, kTab_General, "ZavCheckbox"},
    {ControlKind::CheckBox, G_General::IDC_SPECIAL_CHARS, S_General + 11, 7, 127, 250, 10, kTab_General},
    {ControlKind::Static, G_General::IDC_RELATED_LABEL, S_General + 12, 7, 141, 120, 8},
    {ControlKind::ComboBox, G_General::IDC_RELATED, 0, 130, 139, 120, 60, kTab_General},
    {ControlKind::Static, G_General::IDC_PURGE_LABEL, S_General + 13, 7, 157, 120, 8},
    {ControlKind::ComboBox, G_General::IDC_PURGE, 0, 130, 155, 120, 60, kTab_General},
    {ControlKind::GroupBox, G_General::IDC_WARNING_GROUP, S_General + 14, 7, 171, 250, 36},
    {ControlKind::CheckBox, G_General::IDC_WARNING, S_General + 15, 14, 182, 100, 10, kTab_General},
    {ControlKind::Static, G_General::IDC_SOURCES_LABEL, S_General + 16, 14, 196, 80, 8},
    {ControlKind::Edit, G_General::IDC_SOURCES, 0, 100, 194, 30, 12, kTab_General},
    {ControlKind::Static, G_General::IDC_TASKBAR_LABEL, S_General + 17, 7, 213, 120, 8},
    {ControlKind::ComboBox, G_General::IDC_TASKBAR, 0, 130, 211, 120, 80, kTab_General},
    {ControlKind::Static, G_General::IDC_GROUP_LABEL, S_General + 18, 7, 229, 120, 8},
    {ControlKind::ComboBox, G_General::IDC_GROUP, 0, 130, 227, 120, 80, kTab_General},
    {ControlKind::PushButton, G_General::IDC_RESET, S_General + 19, 7, 245, 90, 14, kTab_General},
    {ControlKind::PushButton, G_General::IDC_CLEAR_CACHE, S_General + 20, 103, 245, 90, 14, kTab_General},
};
const zui::DialogTemplate kTemplate_General{148, 1480, "MS Shell Dlg", 8, 264, 266, kItems_General};

// "Display searches with no hits" is the program's own check box.
const bool kOwnCheckboxRegistered = [] {
  zui::registerCustomControl(QStringLiteral("ZavCheckbox"), [](const zui::DialogItem& item, QWidget* parent) -> QWidget* {
    auto* box = new CCheckbox(parent, BS_AUTOCHECKBOX | BS_VCENTER); // owned by the page
    if (item.textId) box->setText(zui::loadString(item.textId));
    return box;
  });
  return true;
}();

enum : int {
  kOptAutomaticZavClose = 15, kOptMsgNoResult = 43, kOptDownloadClose = 17, kOptToolbarFadeout = 54,
  kOptSearchBrackets = 55, kOptScrollFollows = 52, kOptNoMetaSearch = 125, kOptDigestReuseTab = 128,
  kOptSTermAuto = 130, kOptShowEmptySearches = 139, kOptUseRelatedBubble = 24, kOptPurgeQuellen = 42,
  kOptSearchWarning = 68, kOptSearchWarningSources = 69, kOptOverlayMode = 140,
};
constexpr int kSourcesMin = 1, kSourcesMax = 100;
} // namespace

COptGeneral::COptGeneral(const COptionsContext& context) : COptionPageBase(context, kTemplate_General) {
  QGridLayout* grid = MainGrid();
  for (UINT id : {IDC_CLOSE_CONFIRM, IDC_NO_RESULT, IDC_DOWNLOAD_CLOSE, IDC_TOOLBAR_FADE, IDC_BRACKETS, IDC_SCROLL,
                  IDC_NO_META, IDC_DIGEST_TAB, IDC_STERM_AUTO, IDC_EMPTY_SEARCHES, IDC_SPECIAL_CHARS})
    AddRow(grid, Item(id));
  AddRow(grid, Item(IDC_RELATED_LABEL), Item(IDC_RELATED));
  AddRow(grid, Item(IDC_PURGE_LABEL), Item(IDC_PURGE));
  QGridLayout* warning = GroupGrid(IDC_WARNING_GROUP);
  AddRow(warning, Item(IDC_WARNING));
  AddRow(warning, Item(IDC_SOURCES_LABEL), Item(IDC_SOURCES));
  AddRow(grid, Item(IDC_TASKBAR_LABEL), Item(IDC_TASKBAR));
  AddRow(grid, Item(IDC_GROUP_LABEL), Item(IDC_GROUP));
  AddRow(grid, Item(IDC_RESET), Item(IDC_CLEAR_CACHE));
  AddStretch();
  Label(IDC_RELATED_LABEL)->setBuddy(Item(IDC_RELATED));
  Label(IDC_PURGE_LABEL)->setBuddy(Item(IDC_PURGE));
  Label(IDC_TASKBAR_LABEL)->setBuddy(Item(IDC_TASKBAR));
  Label(IDC_GROUP_LABEL)->setBuddy(Item(IDC_GROUP));
  Label(IDC_SOURCES_LABEL)->setBuddy(Item(IDC_SOURCES));
  FillCombo(Combo(IDC_RELATED), {kSelectionWindow, kSpeechBubble});
  FillCombo(Combo(IDC_PURGE), {kOnlyManual, kOnNewSearch, kInstantly});
  connect(Check(IDC_WARNING), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(Button(IDC_RESET), &QPushButton::clicked, this, &COptGeneral::OnReset);
  // At once, not on OK: the cache is the connection's.
  connect(Button(IDC_CLEAR_CACHE), &QPushButton::clicked, this, [this] {
    if (Context().Connected() && Context().emptyCache) Context().emptyCache();
  });
}

void COptGeneral::InitDialog() {
  OwnCheck(IDC_EMPTY_SEARCHES)->setVisible(Context().InternalMode());
  QComboBox* taskbar = Combo(IDC_TASKBAR);
  taskbar->clear();
  // Without monitoring only "Yes" and "No".
  const int entries = Context().NevoErlaubt() ? 6 : 2;
  for (int i = 0; i < entries; ++i) taskbar->addItem(zui::loadString(kTaskbarFirst + static_cast<UINT>(i)));
  FillGroups();
}

void COptGeneral::FillGroups() {
  QComboBox* combo = Combo(IDC_GROUP);
  combo->clear();
  combo->addItem(QString());
  int added = 0;
  if (Context().Connected() && Context().groups) {
    for (const QString& group : Context().groups()) {
      combo->addItem(group);
      ++added;
    }
    m_activeGroup = Context().activeGroup ? Context().activeGroup() : QString();
    combo->setCurrentIndex(std::max(0, combo->findText(m_activeGroup)));
  }
  ShowRow(added > 0, {Label(IDC_GROUP_LABEL), combo});
}

void COptGeneral::Load(bool d) {
  CParameterStore& s = Store();
  m_closeConfirm = s.Get_BOOL(kOptAutomaticZavClose, d) ? 0 : 1;
  m_noResult = s.Get_BOOL(kOptMsgNoResult, d);
  m_downloadClose = s.Get_BOOL(kOptDownloadClose, d);
  m_toolbarFade = s.Get_BOOL(kOptToolbarFadeout, d);
  m_brackets = s.Get_BOOL(kOptSearchBrackets, d);
  m_scroll = s.Get_BOOL(kOptScrollFollows, d);
  m_noMeta = s.Get_BOOL(kOptNoMetaSearch, d);
  m_digestTab = s.Get_BOOL(kOptDigestReuseTab, d);
  m_stermAuto = s.Get_BOOL(kOptSTermAuto, d);
  m_emptySearches = s.Get_BOOL(kOptShowEmptySearches, d);
  // The server's flag, only while connected; otherwise the member stays.
  if (Context().Connected() && Context().specialChars) m_specialChars = Context().specialChars() ? 1 : 0;
  m_related = s.Get_DWORD(kOptUseRelatedBubble, d) != 0 ? 1 : 0;
  m_purge = s.Get_Int(kOptPurgeQuellen, d);
  m_warning = s.Get_BOOL(kOptSearchWarning, d);
  m_sourceCount = s.Get_Int(kOptSearchWarningSources, d);
  m_taskbar = s.Get_Int(kOptOverlayMode, d);
}

void COptGeneral::ToControls() {
  SetCheck(Check(IDC_CLOSE_CONFIRM), m_closeConfirm);
  SetCheck(Check(IDC_NO_RESULT), m_noResult);
  SetCheck(Check(IDC_DOWNLOAD_CLOSE), m_downloadClose);
  SetCheck(Check(IDC_TOOLBAR_FADE), m_toolbarFade);
  SetCheck(Check(IDC_BRACKETS), m_brackets);
  SetCheck(Check(IDC_SCROLL), m_scroll);
  SetCheck(Check(IDC_NO_META), m_noMeta);
  SetCheck(Check(IDC_DIGEST_TAB), m_digestTab);
  SetCheck(Check(IDC_STERM_AUTO), m_stermAuto);
  SetCheck(OwnCheck(IDC_EMPTY_SEARCHES), m_emptySearches);
  SetCheck(Check(IDC_SPECIAL_CHARS), m_specialChars);
  SetComboIndex(Combo(IDC_RELATED), m_related);
  SetComboIndex(Combo(IDC_PURGE), m_purge);
  SetCheck(Check(IDC_WARNING), m_warning);
  Edit(IDC_SOURCES)->setText(QString::number(m_sourceCount));
  SetComboIndex(Combo(IDC_TASKBAR), m_taskbar);
}

void COptGeneral::FromControls() {
  m_closeConfirm = GetCheck(Check(IDC_CLOSE_CONFIRM));
  m_noResult = GetCheck(Check(IDC_NO_RESULT));
  m_downloadClose = GetCheck(Check(IDC_DOWNLOAD_CLOSE));
  m_toolbarFade = GetCheck(Check(IDC_TOOLBAR_FADE));
  m_brackets = GetCheck(Check(IDC_BRACKETS));
  m_scroll = GetCheck(Check(IDC_SCROLL));
  m_noMeta = GetCheck(Check(IDC_NO_META));
  m_digestTab = GetCheck(Check(IDC_DIGEST_TAB));
  m_stermAuto = GetCheck(Check(IDC_STERM_AUTO));
  m_emptySearches = GetCheck(OwnCheck(IDC_EMPTY_SEARCHES));
  m_specialChars = GetCheck(Check(IDC_SPECIAL_CHARS));
  m_related = GetComboIndex(Combo(IDC_RELATED), m_related);
  m_purge = GetComboIndex(Combo(IDC_PURGE), m_purge);
  m_warning = GetCheck(Check(IDC_WARNING));
  ReadNumber(Edit(IDC_SOURCES), kSourcesMin, kSourcesMax, m_sourceCount);
  // An empty list keeps the stored value.
  m_taskbar = GetComboIndex(Combo(IDC_TASKBAR), m_taskbar);
}

QString COptGeneral::RangeError() {
  int count = 0;
  if (Check(IDC_WARNING)->isChecked() && !ReadNumber(Edit(IDC_SOURCES), kSourcesMin, kSourcesMax, count))
    return RangeText(kSourcesMin, kSourcesMax);
  return {};
}

bool COptGeneral::Write() {
  CParameterStore& s = Store();
  s.Put_BOOL(kOptAutomaticZavClose, m_closeConfirm ? 0 : 1);
  s.Put_BOOL(kOptMsgNoResult, m_noResult);
  s.Put_BOOL(kOptDownloadClose, m_downloadClose);
  s.Put_BOOL(kOptScrollFollows, m_scroll);
  s.Put_BOOL(kOptToolbarFadeout, m_toolbarFade);
  s.Put_BOOL(kOptSearchBrackets, m_brackets);
  s.Put_BOOL(kOptNoMetaSearch, m_noMeta);
  s.Put_DWORD(kOptUseRelatedBubble, m_related == 1 ? 1 : 0);
  s.Put_Int(kOptPurgeQuellen, m_purge);
  s.Put_BOOL(kOptSearchWarning, m_warning);
  s.Put_Int(kOptSearchWarningSources, m_sourceCount);
  s.Put_BOOL(kOptDigestReuseTab, m_digestTab);
  s.Put_BOOL(kOptSTermAuto, m_stermAuto);
  s.Put_BOOL(kOptShowEmptySearches, m_emptySearches);
  s.Put_Int(kOptOverlayMode, m_taskbar);
  if (!Context().Connected()) return true;
  if (Context().putSpecialChars) Context().putSpecialChars(m_specialChars != 0);
  if (IsCreated() && Context().setGroup && Combo(IDC_GROUP)->count() > 1) {
    const QString group = Combo(IDC_GROUP)->currentText();
    Context().setGroup(group);
    if (group != m_activeGroup && Context().updateSearchCenters) Context().updateSearchCenters();
  }
  return true;
}

void COptGeneral::UpdateEnabling() {
  const bool warning = Check(IDC_WARNING)->isChecked();
  Label(IDC_SOURCES_LABEL)->setEnabled(warning);
  Edit(IDC_SOURCES)->setEnabled(warning);
}

void COptGeneral::OnReset() {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sheet = qobject_cast<CZavPropertySheet*>(w)) {
      sheet->ResetAllPages();
      return;
    }
  LoadValues(true);
}
