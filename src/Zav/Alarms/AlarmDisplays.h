#pragma once
// What an alarm manager shows and asks of the program, each a small
// interface: the desktop displays (sound, tray icon, popup, ticker, alarm
// window, desktop notification, log) and the program around it (its
// options, the alarm tab, the hit shown in the main window, the popup
// menu's actions). The program implements both with real windows
// (CDesktopAlarmDisplays, CAlarmManagers); tests record them.
#include "Alarms/AlarmRules.h"
#include "Alarms/AlarmSource.h"

#include <QPoint>
#include <QString>

#include <optional>

class IAlarmDisplays {
 public:
  virtual ~IAlarmDisplays() = default;
  // Plays the sound (a beep type or the simple beep); false when it cannot play.
  virtual bool PlaySound(int sound) = 0;
  // Whether the desktop has a notification area for the tray icon.
  virtual bool TrayAvailable() = 0;
  virtual bool TrayShown() = 0;
  virtual void ShowTray(bool shown) = 0;
  virtual void SetTrayTooltip(const QString& text) = 0;
  virtual void ShowPopup(const alarms::PopupContent& content) = 0;
  // Removes the popup's items, hides and closes it (it reports its close).
  virtual void ClosePopup() = 0;
  virtual bool PopupShown() = 0;
  // The popup's own display time stops while its menu is open.
  virtual void HoldPopup(bool hold) = 0;
  virtual bool TickerShown() = 0;
  virtual void ShowTicker(bool shown) = 0;
  virtual void SetTickerText(const QString& text, bool blink) = 0;
  virtual bool AlarmWindowExists() = 0;
  // Hides the alarm window unless it is minimised.
  virtual void HideAlarmWindow() = 0;
  // Shows the alarm window with one row more, named after the alarm.
  virtual void AddAlarmWindowRow(const QString& name) = 0;
  virtual void SetAlarmWindowFirst(int index) = 0;
  // The alarm window's list takes up changed list options.
  virtual void ApplyAlarmWindowOptions() {}
  // A notification of the desktop (the fallback without a tray).
  virtual void Notify(const QString& title, const QString& text) = 0;
  virtual void Log(const QString& line) = 0;
  // The popup menu at a point of the screen: the chosen command, 0 for none.
  // Items 33305 and 33304 are left out or greyed as the flags say.
  struct PopupMenu {
    bool deactivate = true;  // 33305 in the menu
    bool deleteWatch = true; // 33304 in the menu
    bool greyed = false;     // both greyed (after a summary)
    bool editTemplates = true; // 33306 offered
  };
  virtual int RunPopupMenu(const PopupMenu& menu) = 0;
};

class IAlarmProgram {
 public:
  virtual ~IAlarmProgram() = default;
  // Options of the manager's kind: mode and stored sound value (none stored: nullopt).
  virtual int AlarmMode(int kind) = 0;
  virtual std::optional<long> StoredSound(int kind) = 0;
  virtual int PreviewKind() = 0;
  // Brings the main window up with the hit at the index in the alarm tab of the kind.
  virtual void ShowTreffer(int kind, int index, bool activate) = 0;
  // The alarm tab's list takes up new hits and its caption the count.
  virtual void UpdateListTab(int kind, int count) = 0;
  // The popup menu's actions on the popup's hit.
  virtual void DeactivateAlarm(const AlarmHit& hit) = 0;
  virtual void DeleteWatchThisAlarm(const AlarmHit& hit) = 0;
  virtual void EditTemplates() = 0;
  // Whether the template administration can be opened.
  virtual bool CanEditTemplates() { return true; }
};
