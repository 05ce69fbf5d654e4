#include "app/settings/NevoColorStore.h"

#include "platform/com/ComError.h"
#include "uikit/Color.h"
#include "utility/Registry.h"

#include <exception>

namespace {

constexpr int kOptEmailColorOn = 20, kOptEmailColor = 21, kOptTaskColor = 42, kOptTaskColorOn = 43;

COLORREF WindowText() { return zui::GetSysColor(zui::COLOR_WINDOWTEXT); }

bool InRange(int n, int last) { return n >= 1 && n <= last; }

} // namespace

CNevoColorStore::CNevoColorStore(CUserSettingsStore& station, std::function<bool()> connected)
    : m_station(station), m_connected(std::move(connected)) {}

void CNevoColorStore::FallBack() {
  m_groups.fill(CString());
  m_groupColors.fill(WindowText());
  m_prioColors.fill(WindowText());
}

void CNevoColorStore::LoadSourceColorSettings(bool defaultsOnly) {
  try {
    for (int g = 1; g <= 3; ++g) {
      m_groups[static_cast<std::size_t>(g - 1)] = m_station.Get_NevoGroupSources(g, defaultsOnly);
      m_groupColors[static_cast<std::size_t>(g - 1)] = m_station.Get_NevoGroupColor(g, defaultsOnly);
    }
    for (int p = 1; p <= 6; ++p) m_prioColors[static_cast<std::size_t>(p - 1)] = m_station.Get_NevoPrioColor(p, defaultsOnly);
    m_emailOn = m_station.Get_NevoOption(kOptEmailColorOn, defaultsOnly) != 0;
    m_email = static_cast<COLORREF>(m_station.Get_NevoColor(kOptEmailColor, defaultsOnly));
    m_task = static_cast<COLORREF>(m_station.Get_NevoColor(kOptTaskColor, defaultsOnly));
    m_taskOn = m_station.Get_NevoOption(kOptTaskColorOn, defaultsOnly) != 0;
  } catch (const std::exception&) { // a failed read (_com_error among them)
    FallBack();
  }
  // Without a station the values stand but are read again next time.
  if (m_connected && m_connected()) m_loaded = true;
}

void CNevoColorStore::EnsureLoaded() {
  if (!m_loaded) LoadSourceColorSettings(false);
}

CString CNevoColorStore::GetSourceGroup(int group) {
  if (!InRange(group, 3)) return CString();
  EnsureLoaded();
  return m_groups[static_cast<std::size_t>(group - 1)];
}

bool CNevoColorStore::SetSourceGroup(int group, const CString& text) {
  if (!InRange(group, 3)) return false;
  m_groups[static_cast<std::size_t>(group - 1)] = text;
  return true;
}

bool CNevoColorStore::SaveSourceGroups() {
  try {
    for (int g = 1; g <= 3; ++g) m_station.Put_NevoGroupSources(g, m_groups[static_cast<std::size_t>(g - 1)]);
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

COLORREF CNevoColorStore::GetSourceColor(const CString& source) {
  EnsureLoaded();
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    int pos = 0;
    for (CString name = m_groups[g].Tokenize(u"|_", pos); pos >= 0; name = m_groups[g].Tokenize(u"|_", pos))
      if (!name.IsEmpty() && name.CompareNoCase(source.str()) == 0) return m_groupColors[g];
  }
  return WindowText();
}

COLORREF CNevoColorStore::GetSourceGroupColor(int group, bool defaultsOnly) {
  if (!InRange(group, 3)) return WindowText();
  if (defaultsOnly) LoadSourceColorSettings(true);
  else EnsureLoaded();
  return m_groupColors[static_cast<std::size_t>(group - 1)];
}

bool CNevoColorStore::SetSourceGroupColor(int group, COLORREF colour) {
  if (!InRange(group, 3)) return false;
  try {
    m_station.Put_NevoGroupColor(group, colour);
  } catch (const _com_error&) {
    return false;
  }
  m_groupColors[static_cast<std::size_t>(group - 1)] = colour;
  return true;
}

COLORREF CNevoColorStore::GetPrioColor(int prio, bool defaultsOnly) {
  if (!InRange(prio, 6)) return WindowText();
  if (defaultsOnly) LoadSourceColorSettings(true);
  else EnsureLoaded();
  return m_prioColors[static_cast<std::size_t>(prio - 1)];
}

bool CNevoColorStore::SetPrioColor(int prio, COLORREF colour) {
  if (!InRange(prio, 6)) return false;
  try {
    m_station.Put_NevoPrioColor(prio, colour);
  } catch (const _com_error&) {
    return false;
  }
  m_prioColors[static_cast<std::size_t>(prio - 1)] = colour;
  return true;
}

bool CNevoColorStore::AreSourceGroupsDefault() {
  try {
    for (int g = 1; g <= 3; ++g) {
      const CString text = m_loaded ? m_groups[static_cast<std::size_t>(g - 1)] : m_station.Get_NevoGroupSources(g);
      const COLORREF colour = m_loaded ? m_groupColors[static_cast<std::size_t>(g - 1)] : m_station.Get_NevoGroupColor(g);
      if (text != m_station.Get_NevoGroupSources(g, true) || colour != m_station.Get_NevoGroupColor(g, true)) return false;
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

void CNevoColorStore::SetEmailColor(bool enabled, COLORREF colour) {
  m_emailOn = enabled;
  m_email = colour;
}

void CNevoColorStore::SetTaskColor(bool enabled, COLORREF colour) {
  m_taskOn = enabled;
  m_task = colour;
}

bool CNevoColorStore::ShowTaskColor() const {
  return CRegistry::GetPrivateProfileLong(u"NEVO", u"OPTIONSSHOWTASKCOLOR", 0) != 0 && m_taskOn;
}
