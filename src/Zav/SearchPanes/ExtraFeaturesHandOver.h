#pragma once
// The extra features' cluster choice on its way to the pane. A changed
// choice is handed over after a short delay, a long one when it came from
// the keyboard, so that stepping through the list with the keys asks the
// server once, after the last step; a newer choice within the delay
// replaces the pending one, and the same choice again asks nothing.
#include "uikit/Timers.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class CEfClusterHandOver {
 public:
  static constexpr UINT kTimerId = 8;
  static constexpr UINT kMouseDelayMs = 5;
  static constexpr UINT kKeyboardDelayMs = 1000;
  // Hands the chosen clusters to the pane (empty: none chosen, back).
  using Send = std::function<void(const std::vector<int32_t>& clusters)>;

  CEfClusterHandOver(QObject* owner, Send send);

  // clusters: the chosen cluster indices; focus: the cluster last touched
  // (-1: none); clusterCount: how many the search has (0 without one);
  // notify: hand it over; delayed: it came from the keyboard.
  void OnSelectionChanged(std::vector<int> clusters, int focus, int clusterCount, bool notify, bool delayed);
  // Enter or the button: the pending choice goes at once; false when none was pending.
  bool SendPending();
  // Another search: what was chosen in the old one is neither kept nor sent.
  void Forget();
  bool IsPending() const { return m_pending; }
  const std::vector<int>& Selected() const { return m_selected; }

 private:
  void OnTimer(UINT id);

  Send m_send;
  zui::TimerSet m_timers;
  std::vector<int> m_selected;
  std::vector<int32_t> m_request;
  bool m_pending = false;
};

// Tells whether the input that changes a view came from the keyboard or
// the mouse; watches the view and its viewport.
class CEfInputKind : public QObject {
 public:
  explicit CEfInputKind(QObject* parent) : QObject(parent) {}
  void Watch(QObject* target) { target->installEventFilter(this); }
  bool FromKeyboard() const { return m_keyboard; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_keyboard = false;
};
