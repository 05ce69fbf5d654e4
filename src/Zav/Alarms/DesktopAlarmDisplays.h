#pragma once
// The alarm displays of the desktop for one manager: the sound, the tray
// icon with its menu, the popup with its menu, the ticker and the alarm
// window, each created once and kept; their clicks go to the manager.
#include "Alarms/AlarmDisplays.h"

#include <QPointer>

#include <memory>

class CAlarmAppbar;
class CAlarmManager;
class CAlarmPopup;
class CAlarmSound;
class CAlarmWnd;
class QMenu;
class QSystemTrayIcon;

class CDesktopAlarmDisplays : public IAlarmDisplays {
 public:
  explicit CDesktopAlarmDisplays(int kind);
  ~CDesktopAlarmDisplays() override;
  // The manager the displays report to; the main window the ticker docks at.
  void Bind(CAlarmManager* manager, QWidget* mainWindow);

  bool PlaySound(int sound) override;
  bool TrayAvailable() override;
  bool TrayShown() override;
  void ShowTray(bool shown) override;
  void SetTrayTooltip(const QString& text) override;
  void ShowPopup(const alarms::PopupContent& content) override;
  void ClosePopup() override;
  bool PopupShown() override;
  void HoldPopup(bool hold) override;
  bool TickerShown() override;
  void ShowTicker(bool shown) override;
  void SetTickerText(const QString& text, bool blink) override;
  bool AlarmWindowExists() override { return m_window != nullptr; }
  void HideAlarmWindow() override;
  void AddAlarmWindowRow(const QString& name) override;
  void SetAlarmWindowFirst(int index) override;
  void ApplyAlarmWindowOptions() override;
  void Notify(const QString& title, const QString& text) override;
  void Log(const QString& line) override;
  int RunPopupMenu(const PopupMenu& menu) override;

  CAlarmPopup* Popup() const { return m_popup.get(); }
  CAlarmAppbar* Ticker() const { return m_ticker.get(); }
  CAlarmWnd* Window() const { return m_window.get(); }
  // Tests answer the popup menu themselves (0: the menu opens).
  static void SetPopupMenuAnswer(int command);
  // Whether the alarm window offers the template administration.
  void SetEditTemplatesOffered(bool offered) { m_editTemplates = offered; }

 private:
  int m_kind;
  bool m_editTemplates = false;
  CAlarmManager* m_manager = nullptr;
  std::unique_ptr<CAlarmSound> m_sound;
  std::unique_ptr<QSystemTrayIcon> m_tray;
  std::unique_ptr<QMenu> m_trayMenu;
  std::unique_ptr<CAlarmPopup> m_popup;
  std::unique_ptr<CAlarmAppbar> m_ticker;
  std::unique_ptr<CAlarmWnd> m_window;
};
