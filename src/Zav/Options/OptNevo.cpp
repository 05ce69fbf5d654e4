/*
 * Lets the user choose the terminal for the monitoring station and two start options. InitDialog
 * takes the stations from the connection and fills the list, Load reads the stored values, and
 * ToControls selects the stored code in that list. The list therefore has to be filled before
 * ToControls runs. Whether m_stations is empty decides if the list's selection counts at all.
 */
#include "Options/OptNevo.h"

#include "app/settings/ParameterStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Nevo = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Nevo = 27340;
constexpr int kOptImmediate = 96, kOptAlwaysAsk = 98, kStrStation = 30;
using N = COptNevo;
const zui::DialogItem kItems_Nevo[] = {
    {ControlKind::Static, N::IDC_TERMINAL_LABEL, S_Nevo + 1, 7, 9, 50, 8},
    {ControlKind::ComboBox, N::IDC_TERMINAL, 0, 60, 7, 190, 100, kTab_Nevo},
    {ControlKind::CheckBox, N::IDC_IMMEDIATE, S_Nevo + 2, 7, 27, 250, 10, kTab_Nevo},
    {ControlKind::CheckBox, N::IDC_ALWAYS_ASK, S_Nevo + 3, 7, 41, 250, 10, kTab_Nevo},
};
const zui::DialogTemplate kTemplate_Nevo{1021, 1492, "MS Shell Dlg", 8, 264, 60, kItems_Nevo};
} // namespace

COptNevo::COptNevo(const COptionsContext& context) : COptionPageBase(context, kTemplate_Nevo) {
  Label(IDC_TERMINAL_LABEL)->setBuddy(Item(IDC_TERMINAL));
  AddRow(MainGrid(), Item(IDC_TERMINAL_LABEL), Item(IDC_TERMINAL));
  AddRow(MainGrid(), Item(IDC_IMMEDIATE));
  AddRow(MainGrid(), Item(IDC_ALWAYS_ASK));
  AddStretch();
}

void COptNevo::InitDialog() {
  // The stations are fetched only while connected and if the callback is set; otherwise m_stations
  // keeps what it had.
  if (Context().Connected() && Context().nevoStations) m_stations = Context().nevoStations();
  QComboBox* combo = Combo(IDC_TERMINAL);
  combo->clear();
  combo->addItem(QString(), QString()); // no station
  // The user sees the description, while the short code travels as the entry's data and is what
  // gets stored.
  for (const auto& [code, description] : m_stations) combo->addItem(description, code);
}

void COptNevo::Load(bool d) {
  m_immediate = Store().Get_BOOL(kOptImmediate, d);
  m_alwaysAsk = Store().Get_BOOL(kOptAlwaysAsk, d);
  m_station = QString::fromStdU16String(Store().Get_String(kStrStation, d).str());
}

void COptNevo::ToControls() {
  SetCheck(Check(IDC_IMMEDIATE), m_immediate);
  SetCheck(Check(IDC_ALWAYS_ASK), m_alwaysAsk);
  // A stored terminal the connection no longer offers shows no entry.
  if (!m_stations.empty()) Combo(IDC_TERMINAL)->setCurrentIndex(Combo(IDC_TERMINAL)->findData(m_station));
}

void COptNevo::FromControls() {
  m_immediate = GetCheck(Check(IDC_IMMEDIATE));
  m_alwaysAsk = GetCheck(Check(IDC_ALWAYS_ASK));
  QComboBox* combo = Combo(IDC_TERMINAL);
  // Without stations the list holds just the blank entry, which Qt selects by itself. Reading it
  // would wipe the stored terminal, so the member is left alone then, as it is when no entry is
  // selected.
  if (combo->currentIndex() >= 0 && !m_stations.empty()) m_station = combo->currentData().toString();
}

bool COptNevo::Write() {
  Store().Put_BOOL(kOptImmediate, m_immediate);
  Store().Put_BOOL(kOptAlwaysAsk, m_alwaysAsk);
  Store().Put_String(kStrStation, CString(m_station.toStdU16String()));
  return true;
}
