/*
 * Lets a test drive the alarm manager without windows, a poller or a server. The test appends hits
 * to its own vector, the manager reads them through the source, and what it then asks of the
 * displays and the program ends up in public lists the test compares. The recorders also answer
 * the manager's questions, partly from flags its own calls have set, such as a shown tray, and
 * partly from fields the test sets beforehand, such as the mode.
 */
#pragma once
// The alarm tests' stand-ins: a search of plain hits, and displays and a
// program that record what the manager asks of them.
#include "Alarms/AlarmManager.h"

#include <QStringList>

namespace alarmtest {

// Holds a pointer to the test's vector and does not own it, so the vector must outlive the source.
// Hits pushed or removed after the start are seen at the next call.
class CHitsSource : public IAlarmSource {
 public:
  explicit CHitsSource(std::vector<AlarmHit>* hits) : m_hits(hits) {}
  int Count() override { return static_cast<int>(m_hits->size()); }
  std::optional<AlarmHit> Hit(int index) override {
    if (index < 0 || index >= Count()) return std::nullopt;
    return (*m_hits)[static_cast<std::size_t>(index)];
  }
  bool LockPoller(bool lock) override {
    // Keeps the balance of locks and releases, so 0 at the end means that each lock was given
    // back.
    locks += lock ? 1 : -1;
    return true;
  }
  LONG RechercheId() override { return 7; }
  void SetWantVorschau(int kind) override { vorschau = kind; }
  IZavSuche* Suche() override { return nullptr; }
  int locks = 0;
  int vorschau = 0;

 private:
  std::vector<AlarmHit>* m_hits;
};

class CRecordingDisplays : public IAlarmDisplays {
 public:
  bool PlaySound(int sound) override {
    sounds.push_back(sound);
    return soundPlays;
  }
  bool TrayAvailable() override { return trayAvailable; }
  bool TrayShown() override { return tray; }
  void ShowTray(bool shown) override { tray = shown; }
  void SetTrayTooltip(const QString& text) override { tooltips << text; }
  void ShowPopup(const alarms::PopupContent& content) override {
    popups.push_back(content);
    popupShown = true;
  }
  // Clears the flag and nothing more. The manager is not told, so a test has to call OnPopupClosed
  // itself.
  void ClosePopup() override { popupShown = false; }
  bool PopupShown() override { return popupShown; }
  void HoldPopup(bool hold) override { held.push_back(hold); }
  bool TickerShown() override { return ticker; }
  void ShowTicker(bool shown) override { ticker = shown; }
  void SetTickerText(const QString& text, bool blink) override {
    tickerTexts << text;
    blinks.push_back(blink);
  }
  bool AlarmWindowExists() override { return true; }
  void HideAlarmWindow() override { windowShown = false; }
  void AddAlarmWindowRow(const QString& name) override {
    windowRows << name;
    windowShown = true;
  }
  void SetAlarmWindowFirst(int index) override { windowFirst = index; }
  void ApplyAlarmWindowOptions() override { ++windowOptionsApplied; }
  void Notify(const QString& title, const QString& text) override { notifications << title + u": "_qs + text; }
  void Log(const QString& line) override { log << line; }
  int RunPopupMenu(const PopupMenu& shown) override {
    menus.push_back(shown);
    // The default answer is 0, and tests pass the chosen command to OnPopupMenuCommand themselves.
    return menuAnswer;
  }

  bool soundPlays = true;
  bool trayAvailable = true;
  bool tray = false, popupShown = false, ticker = false, windowShown = false;
  int windowFirst = -1;
  int windowOptionsApplied = 0;
  int menuAnswer = 0;
  std::vector<int> sounds;
  QStringList tooltips, tickerTexts, windowRows, notifications, log;
  std::vector<bool> blinks, held;
  std::vector<alarms::PopupContent> popups;
  std::vector<PopupMenu> menus;
};

// Gives the same mode and sound for any kind of alarm and leaves the kind out of what it records.
class CRecordingProgram : public IAlarmProgram {
 public:
  int AlarmMode(int) override { return mode; }
  std::optional<long> StoredSound(int) override { return sound; }
  int PreviewKind() override { return 3; }
  void ShowTreffer(int, int index, bool activate) override { shown.push_back({index, activate}); }
  void UpdateListTab(int, int count) override { tabCounts.push_back(count); }
  void DeactivateAlarm(const AlarmHit& hit) override { deactivated << hit.filterName; }
  void DeleteWatchThisAlarm(const AlarmHit& hit) override { deletedWatches << hit.filterName; }
  void EditTemplates() override { ++editTemplates; }

  int mode = alarms::kModeTrayPopups;
  std::optional<long> sound;
  std::vector<std::pair<int, bool>> shown;
  std::vector<int> tabCounts;
  QStringList deactivated, deletedWatches;
  int editTemplates = 0;
};

// The number goes into the key as well, so two hits made with the same number share a key and are
// suppressed alike. The note stays unset and is filled in by the test that needs it.
inline AlarmHit MakeHit(int i, LONG filterTyp = AFTAgentur) {
  AlarmHit hit;
  hit.key = u"K%1"_qs.arg(i);
  hit.title = u"Titel %1"_qs.arg(i);
  hit.preview = u"Vorschau %1"_qs.arg(i);
  hit.filterName = u"Alarm %1"_qs.arg(i);
  hit.filterTyp = filterTyp;
  return hit;
}

} // namespace alarmtest
