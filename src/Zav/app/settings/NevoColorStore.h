#pragma once
// CNevoColorStore: the monitoring station's text colours in memory, loaded
// once from the station's server-side settings and given to the monitoring
// lists and the text pane on every paint without reaching the server: three
// source groups (their sources and colours), a colour per priority, and the
// e-mail and task colours. A write changes the value here at once; the
// settings store queues the server write. User-interface thread only.
#include "app/settings/UserSettingsStore.h"

#include <array>
#include <functional>

class CNevoColorStore {
 public:
  // station: the station's settings store; connected: whether a monitoring
  // connection exists (a load without one is tried again on the next read).
  CNevoColorStore(CUserSettingsStore& station, std::function<bool()> connected);

  // Loads every value; defaultsOnly: the defaults instead of the stored ones.
  void LoadSourceColorSettings(bool defaultsOnly);
  // The values are read anew at the next read (the options were opened, the
  // settings store dropped its cache).
  void MarkStale() { m_loaded = false; }
  bool Loaded() const { return m_loaded; }

  // Group 1 to 3: its sources, "|"-separated; empty for other numbers.
  CString GetSourceGroup(int group);
  bool SetSourceGroup(int group, const CString& text);
  // Writes the three groups' sources (an empty text removes the key).
  bool SaveSourceGroups();
  // The colour of the first group naming the source, without regard to case
  // ("|" and "_" separate the names); the window-text colour when none does.
  COLORREF GetSourceColor(const CString& source);
  COLORREF GetSourceGroupColor(int group, bool defaultsOnly = false);
  bool SetSourceGroupColor(int group, COLORREF colour);
  COLORREF GetPrioColor(int prio, bool defaultsOnly = false);
  bool SetPrioColor(int prio, COLORREF colour);
  // Whether every group's sources and colour are the defaults.
  bool AreSourceGroupsDefault();

  // In memory only: the options page writes the options itself.
  void SetEmailColor(bool enabled, COLORREF colour);
  void SetTaskColor(bool enabled, COLORREF colour);
  // The values of the last load or set (no load).
  bool IsEmailColorEnabled() const { return m_emailOn; }
  COLORREF GetEmailColor() const { return m_email; }
  bool IsTaskColorEnabled() const { return m_taskOn; }
  COLORREF GetTaskColor() const { return m_task; }
  // [NEVO] OPTIONSSHOWTASKCOLOR switches the task colour on at all.
  bool ShowTaskColor() const;

 private:
  void EnsureLoaded();
  void FallBack();

  CUserSettingsStore& m_station;
  std::function<bool()> m_connected;
  bool m_loaded = false;
  std::array<CString, 3> m_groups;
  std::array<COLORREF, 3> m_groupColors{};
  std::array<COLORREF, 6> m_prioColors{};
  bool m_emailOn = false, m_taskOn = false;
  COLORREF m_email = 0, m_task = 0;
};
