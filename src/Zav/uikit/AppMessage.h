#pragma once
// The program's own window messages (the 0x8000+ numbers its classes trade),
// sent or posted to windows named by their 32-bit ids. Qt's own events
// (paint, size, mouse, keys, focus, timers, scrolling) never pass through here.
//
// A posted message may carry a payload that the event owns: whoever handles
// the message may take it; otherwise it is freed with the event, also when
// the target window is destroyed before the message arrives.
#include "uikit/WinDefs.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Standard window messages that the program's classes also trade as app messages.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;  // lParam: NMHDR*

// The header of a WM_NOTIFY notification.
struct NMHDR {
  HWND hwndFrom = 0;
  std::uintptr_t idFrom = 0;
  int code = 0;
};

namespace zui {

struct Payload {
  virtual ~Payload() = default;
};

template <typename T>
struct PayloadOf : Payload {
  explicit PayloadOf(T v) : value(std::move(v)) {}
  T value;
};

struct AppMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::unique_ptr<Payload> payload;

  // The payload's value when it is a T, else null.
  template <typename T>
  T* payloadAs() const {
    auto* typed = dynamic_cast<PayloadOf<T>*>(payload.get());
    return typed ? &typed->value : nullptr;
  }
};

// Implemented by every window that handles the program's messages.
class AppMessageHandler {
 public:
  virtual ~AppMessageHandler() = default;
  virtual LRESULT onAppMessage(AppMessage& message) = 0;
};

// The id of a live widget (assigned on first use, never reused; 0 for null).
HWND windowId(QWidget* widget);
// The widget of an id, or null once it is destroyed.
QWidget* windowFromId(HWND id);
bool IsWindow(HWND id);

// Calls the target's handler now (user-interface thread only); 0 when the
// window is gone or does not handle messages.
LRESULT sendAppMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT sendAppMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Queues the message for the target; callable from any thread. False (and
// the payload freed at once) when the window does not exist.
bool postAppMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                    std::unique_ptr<Payload> payload = nullptr);
bool postAppMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                    std::unique_ptr<Payload> payload = nullptr);

// Takes the target's queued messages that match out of the queue, in posting
// order, and hands them to the caller (who may post some back). Target 0
// means every window. A message range [first, last] of 0, 0 matches all.
std::vector<AppMessage> takeAppMessages(HWND target, UINT first = 0, UINT last = 0);
// Drops the matching queued messages (their payloads are freed).
std::size_t purgeAppMessages(HWND target, UINT first = 0, UINT last = 0);
// Number of queued messages for the target (0: all windows).
std::size_t pendingAppMessages(HWND target = 0);

} // namespace zui
