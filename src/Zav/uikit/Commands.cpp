/*
 * Routes numeric commands through a window's list of targets and keeps one QAction per id in step
 * with the state those targets report. A trigger or a direct call enters execute, which takes the
 * state from query, offers the id to the targets in order and then refreshes all the actions.
 * Focus changes, watched menus and shortcut keys refresh state through the same query. The
 * m_updating flag stops one refresh from starting inside another.
 */
#include "uikit/Commands.h"

#include "uikit/Resources.h"
#include "uikit/WatchedWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace zui {
namespace {
const char* const kRouterProperty = "zui.commandRouter";
}

CommandRouter::CommandRouter(QWidget* window) : QObject(window), m_window(window) {
  // Stored as QObject*, the exact type forWindow asks the variant for before it casts down.
  window->setProperty(kRouterProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && m_window && now->window() == m_window) updateActions();
  });
  // An application-wide filter sees the events of all windows, hence the window test in
  // eventFilter.
  qApp->installEventFilter(this);
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
  // ShortcutOverride comes before Qt matches shortcuts, so an action enabled here still gets this
  // key press. Every path returns false, so the event travels on.
  if (event->type() != QEvent::ShortcutOverride || !m_window || m_updating) return false;
  QWidget* widget = WatchedWidget(watched);
  if (!widget || widget->window() != m_window) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (auto& [id, act] : m_actions) {
    if (!act->shortcuts().contains(pressed)) continue;
    try {
      act->setEnabled(query(id).enabled());
    } catch (...) {
      act->setEnabled(false);
    }
  }
  return false;
}

CommandRouter::~CommandRouter() = default;

void CommandRouter::setChain(std::function<std::vector<CommandTarget*>()> chain) { m_chain = std::move(chain); }

std::vector<CommandTarget*> CommandRouter::chain() const { return m_chain ? m_chain() : std::vector<CommandTarget*>{}; }

bool CommandRouter::execute(UINT id) {
  bool handled = false;
  // Asked anew rather than read from the action, which may be stale. A disabled command reaches no
  // target and returns false, but the refresh still runs.
  const CmdUI state = query(id);
  if (state.enabled()) {
    for (CommandTarget* target : chain())
      if (target && target->onCommand(id)) { handled = true; break; }
  }
  updateActions();
  return handled;
}

CmdUI CommandRouter::query(UINT id) const {
  CmdUI cmdUI(id);
  for (CommandTarget* target : chain())
    if (target && target->onUpdateCommand(cmdUI)) return cmdUI;
  // No target decides: the command stays enabled.
  return cmdUI;
}

QAction* CommandRouter::action(UINT id) {
  if (auto it = m_actions.find(id); it != m_actions.end()) return it->second;
  auto* act = new QAction(this);
  const CommandResource res = commandResource(id);
  act->setText(res.menuText);
  if (!res.tooltip.isEmpty()) act->setToolTip(res.tooltip);
  if (!res.statusTip.isEmpty()) act->setStatusTip(res.statusTip);
  if (!res.icon.isNull()) act->setIcon(res.icon);
  if (!res.shortcuts.isEmpty()) act->setShortcuts(res.shortcuts);
  act->setData(id);
  connect(act, &QAction::triggered, this, [this, id] { execute(id); });
  m_actions.emplace(id, act);
  // Adding the action to the window makes its shortcut work even when no menu or bar holds it.
  if (m_window) m_window->addAction(act);
  return act;
}

void CommandRouter::retranslate() {
  for (auto& [id, act] : m_actions) {
    const CommandResource res = commandResource(id);
    act->setText(res.menuText);
    // Empty tips are set too, unlike in action, so no tip of the previous language stays behind.
    act->setToolTip(res.tooltip);
    act->setStatusTip(res.statusTip);
  }
}

void CommandRouter::updateActions() {
  if (m_updating) return;
  m_updating = true;
  // The destructor clears the flag on each way out, an exception included.
  const struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_updating};
  for (auto& [id, act] : m_actions) {
    CmdUI state(id);
    try {
      state = query(id);
    } catch (...) {
      // A target that cannot tell its state (e.g. a hit whose list has
      // gone) leaves its command off; the other commands are still updated.
      act->setEnabled(false);
      continue;
    }
    act->setEnabled(state.enabled());
    // Once checkable, an action stays so; this must come before setChecked, which has no effect on
    // an action that is not checkable.
    act->setCheckable(act->isCheckable() || state.check() != 0);
    act->setChecked(state.check() == 1);
    if (state.text()) act->setText(*state.text());
    if (state.toolTip()) act->setToolTip(*state.toolTip());
    if (state.description()) act->setStatusTip(*state.description());
  }
}

void CommandRouter::watchMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, &CommandRouter::updateActions);
}

CommandRouter* CommandRouter::forWindow(QWidget* widget) {
  if (!widget) return nullptr;
  QVariant v = widget->window()->property(kRouterProperty);
  return qobject_cast<CommandRouter*>(v.value<QObject*>());
}

} // namespace zui
