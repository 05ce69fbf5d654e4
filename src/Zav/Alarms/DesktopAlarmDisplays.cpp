/*
 * Carries out a manager's display requests with Qt widgets and passes the user's clicks back to
 * that manager. Sound, popup, ticker and window exist from construction on, while the tray icon
 * and its menu are made by the first ShowTray(true). Bind stores the manager and fills the
 * callbacks of popup, ticker and window, so clicks there have no effect before it has run. The
 * manager is a borrowed pointer, and the callbacks that use it test it for null first.
 */
#include "Alarms/DesktopAlarmDisplays.h"

#include "Alarms/AlarmAppbar.h"
#include "Alarms/AlarmManager.h"
#include "Alarms/AlarmPopup.h"
#include "app/desktop/AlarmSound.h"
#include "Alarms/AlarmStrings.h"
#include "Alarms/AlarmWnd.h"
#include "Controls/dialogs/DesktopNotifier.h"
#include "FrameManager/AppServices.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// One value for the whole process, shared by the displays of all managers. RunPopupMenu reads it
// without resetting it, so an answer stays in force until 0 is set again.
int g_popupMenuAnswer = 0;

// Draws the icon in code: a disc 28 pixels wide on a transparent 32 by 32 square, blue for the
// inbox and red for any other kind, with a white exclamation mark made of a line and a point.
QIcon TrayIcon(int kind) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(kind == alarms::kInbox ? QColor(0, 0, 200) : QColor(220, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 28, 28);
  painter.setPen(QPen(Qt::white, 4));
  painter.drawLine(16, 8, 16, 19);
  painter.drawPoint(16, 25);
  return QIcon(pixmap);
}

} // namespace

void CDesktopAlarmDisplays::SetPopupMenuAnswer(int command) { g_popupMenuAnswer = command; }

CDesktopAlarmDisplays::CDesktopAlarmDisplays(int kind)
    : m_kind(kind), m_sound(std::make_unique<CAlarmSound>()), m_popup(std::make_unique<CAlarmPopup>()),
      m_ticker(std::make_unique<CAlarmAppbar>()), m_window(std::make_unique<CAlarmWnd>()) {}

CDesktopAlarmDisplays::~CDesktopAlarmDisplays() {
  // The popup reports its close to a manager that may be going.
  if (m_popup) m_popup->onClosed = nullptr;
}

void CDesktopAlarmDisplays::Bind(CAlarmManager* manager, QWidget* mainWindow) {
  m_manager = manager;
  m_ticker->SetAnchor(mainWindow);
  m_popup->onItemClicked = [this](int id) {
    if (m_manager) m_manager->OnPopupItemClicked(id);
  };
  m_popup->onClosed = [this] {
    if (m_manager) m_manager->OnPopupClosed();
  };
  m_ticker->onClicks = [this](int clicks) {
    if (m_manager) m_manager->OnTickerClicks(clicks);
  };
  m_ticker->onHideAll = [this] {
    if (m_manager) m_manager->HideAll();
  };
  m_ticker->onCloseProgram = [mainWindow] {
    if (mainWindow) mainWindow->close();
  };
  // The window limits its first index to this count when it moves on. With no manager the answer
  // is 0, which takes the index back to 0.
  m_window->trefferCount = [this] { return m_manager ? m_manager->GetTrefferCount() : 0; };
  m_window->treffer = [this](int index) -> CComPtr<IZavTreffer> {
    if (!m_manager) return nullptr;
    std::optional<AlarmHit> hit = m_manager->GetTreffer(index);
    return hit ? hit->treffer : nullptr;
  };
  m_window->showTreffer = [this](int index) {
    if (m_manager) m_manager->ShowTreffer(index, true);
  };
  m_window->editTemplates = [this] {
    // The same command number as the template entry in RunPopupMenu, so the window's link and the
    // menu entry take one path through the manager.
    if (m_manager) m_manager->OnPopupMenuCommand(33306);
  };
}

bool CDesktopAlarmDisplays::PlaySound(int sound) { return m_sound->Play(sound); }

bool CDesktopAlarmDisplays::TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool CDesktopAlarmDisplays::TrayShown() { return m_tray && m_tray->isVisible(); }

void CDesktopAlarmDisplays::ShowTray(bool shown) {
  if (!shown) {
    if (m_tray) m_tray->hide();
    return;
  }
  if (!m_tray) {
    // Created once and kept: its menu shows the newest hit.
    m_tray = std::make_unique<QSystemTrayIcon>(TrayIcon(m_kind));
    m_trayMenu = std::make_unique<QMenu>();
    QAction* display = m_trayMenu->addAction(zui::loadString(alarmstrings::kMenuDisplay));
    // This marks the entry as the default within the menu; clicks on the icon itself arrive
    // through the activated signal connected below.
    m_trayMenu->setDefaultAction(display);
    QObject::connect(display, &QAction::triggered, m_trayMenu.get(), [this] {
      if (m_manager) m_manager->OnTrayDisplay();
    });
    m_tray->setContextMenu(m_trayMenu.get());
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       // A single and a double click both do what the menu's default entry does.
                       // Other reasons, such as the context click that opens the menu, are passed
                       // over.
                       if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                         if (m_manager) m_manager->OnTrayDisplay();
                     });
  }
  m_tray->show();
}

void CDesktopAlarmDisplays::SetTrayTooltip(const QString& text) {
  // A text set before the icon exists is dropped and not remembered, so ShowTray(true) has to come
  // before the first tooltip.
  if (m_tray) m_tray->setToolTip(text);
}

void CDesktopAlarmDisplays::ShowPopup(const alarms::PopupContent& content) {
  m_popup->SetContent(content);
  m_popup->ShowPopup();
  Log(u"Alarm popup shown: "_qs + content.title);
}

void CDesktopAlarmDisplays::ClosePopup() { m_popup->ClosePopup(); }

bool CDesktopAlarmDisplays::PopupShown() { return m_popup->IsShown(); }

void CDesktopAlarmDisplays::HoldPopup(bool hold) { m_popup->Hold(hold); }

bool CDesktopAlarmDisplays::TickerShown() { return m_ticker->IsShown(); }

void CDesktopAlarmDisplays::ShowTicker(bool shown) {
  // Asking again for a ticker that is already up neither shows it a second time nor writes another
  // log line.
  if (shown && !m_ticker->IsShown()) {
    m_ticker->Show();
    Log(u"Alarm ticker shown, window 0x%1"_qs.arg(m_ticker->winId(), 0, 16));
  } else if (!shown) {
    m_ticker->Hide();
  }
}

void CDesktopAlarmDisplays::SetTickerText(const QString& text, bool blink) { m_ticker->SetText(text, blink); }

void CDesktopAlarmDisplays::HideAlarmWindow() { m_window->HideUnlessMinimised(); }

void CDesktopAlarmDisplays::AddAlarmWindowRow(const QString& name) {
  // The flag is handed on with each new row, so a change made through SetEditTemplatesOffered
  // reaches the window with the next alarm and not at once.
  m_window->SetEditTemplatesOffered(m_editTemplates);
  m_window->AddAlarm(name);
  Log(u"Alarm window shows %1 rows, caption %2"_qs.arg(m_window->RowCount()).arg(m_window->Caption()));
}

void CDesktopAlarmDisplays::SetAlarmWindowFirst(int index) { m_window->SetFirstTrefferIndex(index); }

void CDesktopAlarmDisplays::ApplyAlarmWindowOptions() { m_window->ApplyListOptions(); }

void CDesktopAlarmDisplays::Notify(const QString& title, const QString& text) {
  ShowDesktopNotification(title, text);
  Log(u"Alarm notification: "_qs + text);
}

void CDesktopAlarmDisplays::Log(const QString& line) { AppServices().TimestampLog(line); }

// Returns the number stored in the chosen action, for example 33307 for closing the alarm, or 0
// when the menu is dismissed. deactivate and deleteWatch decide whether their entries exist and
// greyed whether they can be chosen; the template entry is present in any case and is merely
// disabled without editTemplates.
int CDesktopAlarmDisplays::RunPopupMenu(const PopupMenu& shown) {
  if (g_popupMenuAnswer) return g_popupMenuAnswer;
  using namespace alarmstrings;
  QMenu menu;
  auto add = [&](UINT text, int id, bool enabled = true) {
    QAction* action = menu.addAction(zui::loadString(text));
    action->setData(id);
    action->setEnabled(enabled);
  };
  add(kMenuShowArticle, 33302);
  if (shown.deactivate) add(kMenuDeactivate, 33305, !shown.greyed);
  if (shown.deleteWatch) add(kMenuDeleteWatch, 33304, !shown.greyed);
  add(kMenuEditTemplates, 33306, shown.editTemplates);
  menu.addSeparator();
  add(kMenuCloseAlarm, 33307);
  const QRect at = m_popup->ItemScreenRect(alarms::kPopupMenuId);
  // An empty rectangle gives no usable place, so the menu then opens at the mouse pointer. exec
  // runs its own event loop, so timers and other events are still handled while the menu is open.
  QAction* chosen = menu.exec(at.isEmpty() ? QCursor::pos() : at.topLeft());
  return chosen ? chosen->data().toInt() : 0;
}
