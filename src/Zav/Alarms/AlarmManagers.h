#pragma once
// The program's two alarm managers, alarm hits and the monitoring inbox,
// with their desktop displays. The main window starts them after every
// sign-in, stops them at the sign-out and hands them the batches that the
// application posts (0xA44E, 0xA453); what they ask of the main window
// (showing a hit in its alarm tab, the tab's caption, the template
// administration) are its hooks.
#include "Alarms/AlarmManager.h"
#include "Alarms/DesktopAlarmDisplays.h"

#include <functional>
#include <memory>

struct IZavConnection;

class CAlarmManagers : public IAlarmProgram {
 public:
  struct Hooks {
    std::function<void(int kind, int index, bool activate)> showTreffer;
    std::function<void(int kind, int count)> updateListTab;
    std::function<void()> editTemplates; // null while the template administration is not there
  };
  CAlarmManagers(QWidget* mainWindow, Hooks hooks);
  ~CAlarmManagers() override;

  // After a sign-in (and a repair): the alarm search, and the inbox when the user may receive storages.
  void Start(IZavConnection* connection);
  void Stop();
  // A batch of alarm hits (the application's 0xA44E) or inbox hits (0xA453).
  void OnAlarmBatch(long count, const QString& name);
  void OnInboxBatch(long count);
  // After the options changed.
  void ReloadOptions();

  CAlarmManager& Manager(int kind) { return *m_managers[kind == alarms::kInbox ? 1 : 0]; }
  CDesktopAlarmDisplays& Displays(int kind) { return *m_displays[kind == alarms::kInbox ? 1 : 0]; }

  // ----- IAlarmProgram -----
  int AlarmMode(int kind) override;
  std::optional<long> StoredSound(int kind) override;
  int PreviewKind() override;
  void ShowTreffer(int kind, int index, bool activate) override;
  void UpdateListTab(int kind, int count) override;
  void DeactivateAlarm(const AlarmHit& hit) override;
  void DeleteWatchThisAlarm(const AlarmHit& hit) override;
  void EditTemplates() override;
  bool CanEditTemplates() override { return static_cast<bool>(m_hooks.editTemplates); }

 private:
  long PollingInterval(PollingEventType kind);
  // A failed server call of a menu action is shown; the alarms go on.
  void Report(const QString& what, HRESULT hr);

  QWidget* m_mainWindow;
  Hooks m_hooks;
  CComPtr<IZavConnection> m_connection;
  std::unique_ptr<CDesktopAlarmDisplays> m_displays[2];
  std::unique_ptr<CAlarmManager> m_managers[2];
  class EventOwner;
  std::unique_ptr<EventOwner> m_owner;
};
