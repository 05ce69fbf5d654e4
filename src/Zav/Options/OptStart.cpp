/*
 * Handles the language, the first search area, the printer and the log switch, which come from
 * different places. Area and printer live in the parameter store, the log switch in the registry,
 * and the current language is asked from the context. Load also remembers the language and printer
 * it found, and Write compares against them to decide whether to ask for a new login or to call
 * the printer selection. The lists carry ids as entry data, except the printer list, which works
 * by index.
 */
#include "Options/OptStart.h"

#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Start = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Start = 27140;
constexpr UINT kLastUsedSearch = S_Start + 5, kWindowsPrinter = S_Start + 6, kZavPrinter = S_Start + 7, kReLogin = S_Start + 8;
// The names follow one another in the order of COptStart::kLanguages; InitDialog adds the position
// to this first id.
constexpr UINT kLanguageNames = S_Start + 9; // German, English, Italian, French
constexpr int kOptLanguage = 53, kOptInitialArea = 7, kOptZavPrinter = 38;
// Stands in the area list beside the search types 0 to 5, so it must stay outside that range.
constexpr int kLastUsed = 7;
const char16_t* const kAppKey = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

using P_Start = COptStart;
const zui::DialogItem kItems_Start[] = {
    {ControlKind::Static, P_Start::IDC_LANGUAGE_LABEL, S_Start + 1, 7, 9, 80, 8},
    {ControlKind::ComboBox, P_Start::IDC_LANGUAGE, 0, 90, 7, 150, 80, kTab_Start},
    {ControlKind::Static, P_Start::IDC_AREA_LABEL, S_Start + 2, 7, 27, 80, 8},
    {ControlKind::ComboBox, P_Start::IDC_AREA, 0, 90, 25, 150, 80, kTab_Start},
    {ControlKind::Static, P_Start::IDC_PRINTER_LABEL, S_Start + 3, 7, 45, 80, 8},
    {ControlKind::ComboBox, P_Start::IDC_PRINTER, 0, 90, 43, 150, 80, kTab_Start},
    {ControlKind::CheckBox, P_Start::IDC_WRITELOG, S_Start + 4, 7, 63, 150, 10, kTab_Start},
};
const zui::DialogTemplate kTemplate_Start{703, 1481, "MS Shell Dlg", 8, 264, 120, kItems_Start};
} // namespace

COptStart::COptStart(const COptionsContext& context) : COptionPageBase(context, kTemplate_Start) {
  QGridLayout* grid = MainGrid();
  AddRow(grid, Item(IDC_LANGUAGE_LABEL), Item(IDC_LANGUAGE));
  AddRow(grid, Item(IDC_AREA_LABEL), Item(IDC_AREA));
  AddRow(grid, Item(IDC_PRINTER_LABEL), Item(IDC_PRINTER));
  AddRow(grid, Item(IDC_WRITELOG));
  AddStretch();
  Label(IDC_LANGUAGE_LABEL)->setBuddy(Item(IDC_LANGUAGE));
  Label(IDC_AREA_LABEL)->setBuddy(Item(IDC_AREA));
  Label(IDC_PRINTER_LABEL)->setBuddy(Item(IDC_PRINTER));
  // The index is the value: 0 for the Windows printer, 1 for the program's own, matching the 0 or
  // 1 that Load makes of the option.
  FillCombo(Combo(IDC_PRINTER), {kWindowsPrinter, kZavPrinter});
}

void COptStart::InitDialog() {
  QComboBox* area = Combo(IDC_AREA);
  area->clear();
  area->addItem(zui::loadString(kLastUsedSearch), kLastUsed);
  // Types the user may not use are left out, so index and type differ. If only 0, 2 and 5 are
  // allowed, the indexes 0 to 3 hold 7, 0, 2 and 5; hence selection goes by data.
  for (int type = 0; type <= 5; ++type)
    if (Context().RechercheTypeAllowed(type))
      area->addItem(Context().rechercheTypeTitle ? Context().rechercheTypeTitle(type) : QString::number(type), type);
  QComboBox* language = Combo(IDC_LANGUAGE);
  language->clear();
  // Name and id are paired by position: for i = 2 the text 27151 gets the language id 16.
  for (size_t i = 0; i < std::size(kLanguages); ++i)
    language->addItem(zui::loadString(kLanguageNames + static_cast<UINT>(i)), kLanguages[i]);
  // A value of 0 locks the list and its label; any other value leaves the language open to change.
  const bool changeable = CRegistry::GetPrivateProfileLong(u"LANGUAGE", u"CHANGEABLE", 1) != 0;
  language->setEnabled(changeable);
  Label(IDC_LANGUAGE_LABEL)->setEnabled(changeable);
}

void COptStart::Load(bool d) {
  CParameterStore& s = Store();
  m_printer = m_loadedPrinter = s.Get_DWORD(kOptZavPrinter, d) != 0 ? 1 : 0;
  m_currentLanguage = Context().currentLanguage ? Context().currentLanguage() : 0;
  // The language in use is the starting point even when defaults are loaded, so a reset does not
  // change the language.
  m_language = m_currentLanguage;
  m_area = s.Get_Int(kOptInitialArea, d);
  // Stays 0 when only defaults are wanted, so a reset clears the log box without reading the
  // registry.
  DWORD writeLog = 0;
  if (!d) CRegistry(kAppKey).ReadDWORD(u"WriteLog", writeLog);
  m_writeLog = writeLog != 0 ? 1 : 0;
}

void COptStart::ToControls() {
  QComboBox* language = Combo(IDC_LANGUAGE);
  const int entry = language->findData(m_language);
  language->setCurrentIndex(entry >= 0 ? entry : 0);
  // A stored area no longer offered shows no selection and stays.
  SelectByData(Combo(IDC_AREA), m_area);
  SetComboIndex(Combo(IDC_PRINTER), m_printer);
  SetCheck(Check(IDC_WRITELOG), m_writeLog);
}

void COptStart::FromControls() {
  QComboBox* language = Combo(IDC_LANGUAGE);
  m_language = language->currentIndex() >= 0 ? language->currentData().toInt() : 0;
  QComboBox* area = Combo(IDC_AREA);
  // No selection means the stored area is not on offer; the member then keeps it for Write.
  if (area->currentIndex() >= 0) m_area = area->currentData().toInt();
  m_printer = GetComboIndex(Combo(IDC_PRINTER), m_printer);
  m_writeLog = GetCheck(Check(IDC_WRITELOG));
}

bool COptStart::Write() {
  CParameterStore& s = Store();
  // The question appears only after a real change. The answer decides only about the new login;
  // the language is stored either way.
  if (m_language != m_currentLanguage) {
    if (zui::messageBox(this, zui::loadString(kReLogin), {}, MB_YESNO | MB_ICONQUESTION) == IDYES &&
        Context().requestReLogin)
      Context().requestReLogin();
    // The language the program would take anyway is not stored.
    const int byDefault = Context().defaultLanguage ? Context().defaultLanguage() : 0;
    // With 7 as the default, choosing 9 stores 9, while choosing 7 stores 0.
    s.Put_DWORD(kOptLanguage, static_cast<DWORD>(m_language == byDefault ? 0 : m_language));
  }
  s.Put_Int(kOptInitialArea, m_area);
  s.Put_DWORD(kOptZavPrinter, m_printer == 1 ? 1 : 0);
  // The option is stored before the callback runs, and the callback runs only if the choice
  // differs from the remembered one. Updating m_loadedPrinter afterwards keeps a repeated Write
  // from calling it again.
  if (m_printer != m_loadedPrinter && Context().selectAppPrinter) Context().selectAppPrinter();
  m_loadedPrinter = m_printer;
  CRegistry(kAppKey).WriteDWORD(u"WriteLog", static_cast<DWORD>(m_writeLog));
  return true;
}
