#pragma once
// CAlarmManager: turns the hits that arrive in a watched search into
// notifications: a sound, a tray icon with a counter and popups, the
// ticker or the alarm window, by the user's mode. The application keeps two
// for its whole life, one for alarm hits and one for the monitoring inbox.
// Hits wait in a queue of at most 100 while one popup or ticker entry is on
// screen; a batch that could not be shown before the next poll is summarised
// in one popup. A hit the user moved or copied himself arrives silently.
// Without a notification area the tray modes fall back to the alarm window
// and a desktop notification, so that no alarm vanishes.
// Everything runs on the user-interface thread.
#include "Alarms/AlarmDisplays.h"
#include "Alarms/AlarmSource.h"
#include "app/events/SuppressedAlarms.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>

class CAlarmManager;

// A batch of `count` hits arrived (the main window's handling of the
// application's message): shown hit by hit when it fits into the polling
// interval, else summarised.
void AnnounceBatch(CAlarmManager& manager, const QString& name, long count, long intervalSeconds);

class CAlarmManager : public QObject {
 public:
  CAlarmManager(IAlarmDisplays& displays, IAlarmProgram& program, QObject* parent = nullptr);
  ~CAlarmManager() override;

  // Watches the search (may be null) for the kind: the hits from firstNew
  // on are announced (none: only those that arrive from now on). advised:
  // the search's events reach the manager; without them it reads its
  // options all the same and answers false, as it hears of no new hit.
  bool Start(std::unique_ptr<IAlarmSource> source, int kind, std::optional<int> firstNew = std::nullopt,
             bool advised = true);
  bool IsStarted() const { return m_started; }
  // The `count` hits from the next index on arrived before the manager
  // watched the search: announced as the polls would have, one batch per
  // run of hits of one alarm.
  void AnnounceHeld(int count, long intervalSeconds);
  bool Stop();
  void ReloadOptions();
  void BeginBatch() { m_bBatchStart = true; }
  // One newly arrived hit of a batch of `count`: true when it went to the alarm window.
  bool OnNewAlarm(const QString& name, bool single, int count);
  void QueueAlarm(const QString& name, std::optional<AlarmHit> hit, int index, bool single);
  void ShowNextAlarm(bool single);
  void ShowPopup(const QString& name, const AlarmHit& hit, bool single);
  void ShowTreffer(int index, bool activate);
  void OpenCurrentTreffer();
  void HideAll();
  void ClearAlarms();
  int GetTrefferCount();
  std::optional<AlarmHit> GetTreffer(int index);
  void SetNextTrefferIndex(int index);

  // What the displays report.
  void OnPopupItemClicked(int id);
  void OnPopupClosed();
  void OnShowNextTimer();
  // The tray icon's default item (33144).
  void OnTrayDisplay();
  // The ticker: one click shows the current hit, two also activate it.
  void OnTickerClicks(int clicks) { ShowTreffer(m_nCurrentTreffer, clicks >= 2); }
  void OnPopupMenuCommand(int id);

  int Kind() const { return m_nKind; }
  int Mode() const { return m_nAlarmModus; }
  int Sound() const { return m_nSound; }
  IAlarmSource* Source() const { return m_source.get(); }
  std::size_t QueuedCount() const { return m_aAlarms.size(); }
  bool IsShowing() const { return m_bShowing; }
  int TrayCount() const { return m_nTrayCount; }
  int CurrentTreffer() const { return m_nCurrentTreffer; }
  int NextTreffer() const { return m_nNextTreffer; }
  bool LastBatchSingle() const { return m_bSingle; }
  // The interval the show-next timer runs with, 0 while it does not.
  int ShowNextInterval() const { return m_timerShowNext.isActive() ? m_timerShowNext.interval() : 0; }
  const std::optional<AlarmHit>& PopupTreffer() const { return m_spPopupTreffer; }

 private:
  struct AlarmEntry {
    std::optional<AlarmHit> hit;
    QString filter;
    int index = 0;
  };
  // The mode that applies now: the tray modes without a notification area show the window.
  int EffectiveMode();
  void StartShowNext(int milliseconds);
  void RemoveTray();
  void Beep();

  IAlarmDisplays& m_displays;
  IAlarmProgram& m_program;
  std::unique_ptr<IAlarmSource> m_source;
  int m_nAlarmModus = alarms::kModeTrayPopups;
  QTimer m_timerShowNext;
  bool m_bShowing = false;
  std::deque<AlarmEntry> m_aAlarms;
  int m_nCurrentTreffer = 0;
  int m_nTrayCount = 0;
  int m_nNextTreffer = 0;
  int m_nSound = alarms::kSoundSimpleBeep;
  bool m_bSingle = false;
  bool m_bBatchStart = true;
  int m_nBatchCount = 0;
  std::optional<AlarmHit> m_spPopupTreffer;
  int m_nKind = alarms::kAlarm;
  bool m_started = false;
  // Told once per session: no notification area, a sound that cannot play.
  bool m_noTrayLogged = false;
  bool m_soundFailureTold = false;
};
