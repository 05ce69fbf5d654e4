#include "uikit/AppMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <list>
#include <mutex>
#include <unordered_map>

namespace zui {
namespace {

const QEvent::Type kAppMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class AppMessageEvent;

// Live windows by id, and the messages posted and not yet delivered. One lock
// guards both, and a post looks its target up and queues under that lock, so
// a window that dies concurrently either still gets the event (and Qt frees it
// with the window) or is no longer found.
struct Registry {
  std::mutex lock;
  // A widget first named while it is being destroyed (by a child's
  // destructor, say) may never report its end: the weak pointer still does.
  std::unordered_map<HWND, QPointer<QWidget>> windows;
  std::unordered_map<const QWidget*, HWND> ids;
  std::list<AppMessageEvent*> pending; // posting order
  HWND nextId = 0x10000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

class AppMessageEvent : public QEvent {
 public:
  AppMessageEvent(HWND target, AppMessage message)
      : QEvent(kAppMessageEvent), m_target(target), m_message(std::move(message)) {}
  ~AppMessageEvent() override {
    std::lock_guard guard(TheRegistry().lock);
    if (m_queued) TheRegistry().pending.remove(this);
  }
  HWND target() const { return m_target; }
  AppMessage& message() { return m_message; }
  bool m_queued = true;   // still in the pending list
  bool m_cancelled = false; // taken out by takeAppMessages: deliver nothing

 private:
  HWND m_target;
  AppMessage m_message;
};

// Receives the posted events of every window: an event filter on the
// application sees them before the widget would ignore them.
class Dispatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != kAppMessageEvent) return false;
    auto* posted = static_cast<AppMessageEvent*>(event);
    {
      std::lock_guard guard(TheRegistry().lock);
      if (posted->m_queued) {
        TheRegistry().pending.remove(posted);
        posted->m_queued = false;
      }
    }
    if (!posted->m_cancelled)
      if (auto* handler = dynamic_cast<AppMessageHandler*>(watched)) handler->onAppMessage(posted->message());
    return true;
  }
};

// Installed on the user-interface thread only: the application's filter
// list is walked by every event sent there, so a worker's first post must
// not change it. The application installs it as it starts; a window's first
// id does too, for an application made before this code was loaded.
void EnsureDispatcher() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  static Dispatcher* dispatcher = [app] {
    auto* d = new Dispatcher(app);
    d->setObjectName(QStringLiteral("zui-app-message-dispatcher"));
    app->installEventFilter(d);
    return d;
  }();
  (void)dispatcher;
}

bool Matches(const AppMessageEvent* e, HWND target, UINT first, UINT last) {
  if (e->m_cancelled) return false;
  if (target != 0 && e->target() != target) return false;
  if (first == 0 && last == 0) return true;
  UINT m = const_cast<AppMessageEvent*>(e)->message().message;
  return m >= first && m <= last;
}

Q_COREAPP_STARTUP_FUNCTION(EnsureDispatcher)

} // namespace

HWND windowId(QWidget* widget) {
  if (!widget) return 0;
  EnsureDispatcher();
  Registry& r = TheRegistry();
  {
    std::lock_guard guard(r.lock);
    if (auto it = r.ids.find(widget); it != r.ids.end()) {
      auto live = r.windows.find(it->second);
      if (live != r.windows.end() && live->second == widget) return it->second;
      // A stale entry of a freed widget at the same address: forget it.
      if (live != r.windows.end()) r.windows.erase(live);
      r.ids.erase(it);
    }
  }
  HWND id;
  {
    std::lock_guard guard(r.lock);
    id = r.nextId++;
    r.windows[id] = widget;
    r.ids[widget] = id;
  }
  // Direct connection: runs inside ~QObject, before Qt drops the queued events.
  QObject::connect(widget, &QObject::destroyed, [id](QObject* gone) {
    std::lock_guard guard(TheRegistry().lock);
    TheRegistry().windows.erase(id);
    TheRegistry().ids.erase(static_cast<QWidget*>(gone));
  });
  return id;
}

QWidget* windowFromId(HWND id) {
  std::lock_guard guard(TheRegistry().lock);
  auto it = TheRegistry().windows.find(id);
  return it == TheRegistry().windows.end() ? nullptr : it->second.data();
}

bool IsWindow(HWND id) { return windowFromId(id) != nullptr; }

LRESULT sendAppMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* handler = dynamic_cast<AppMessageHandler*>(target);
  if (!handler) return 0;
  AppMessage m{message, wParam, lParam, nullptr};
  return handler->onAppMessage(m);
}

LRESULT sendAppMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  return sendAppMessage(windowFromId(target), message, wParam, lParam);
}

bool postAppMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<Payload> payload) {
  Registry& r = TheRegistry();
  std::unique_ptr<AppMessageEvent> event;
  {
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(target);
    if (it == r.windows.end() || !it->second) return false; // payload freed on return
    event = std::make_unique<AppMessageEvent>(target, AppMessage{message, wParam, lParam, std::move(payload)});
    r.pending.push_back(event.get());
    // postEvent may run the event loop's wake-up but never delivers here.
    QCoreApplication::postEvent(it->second.data(), event.release());
  }
  return true;
}

bool postAppMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<Payload> payload) {
  return target && postAppMessage(windowId(target), message, wParam, lParam, std::move(payload));
}

std::vector<AppMessage> takeAppMessages(HWND target, UINT first, UINT last) {
  std::vector<AppMessage> taken;
  std::lock_guard guard(TheRegistry().lock);
  auto& pending = TheRegistry().pending;
  for (auto it = pending.begin(); it != pending.end();) {
    AppMessageEvent* e = *it;
    if (!Matches(e, target, first, last)) { ++it; continue; }
    e->m_cancelled = true;
    e->m_queued = false;
    taken.push_back(std::move(e->message()));
    it = pending.erase(it);
  }
  return taken;
}

std::size_t purgeAppMessages(HWND target, UINT first, UINT last) {
  return takeAppMessages(target, first, last).size();
}

std::size_t pendingAppMessages(HWND target) {
  std::lock_guard guard(TheRegistry().lock);
  return static_cast<std::size_t>(std::count_if(TheRegistry().pending.begin(), TheRegistry().pending.end(),
                                                [&](AppMessageEvent* e) { return Matches(e, target, 0, 0); }));
}

} // namespace zui
