#pragma once
// A worker's server calls whose refusals the caller tells the user itself,
// with what the connection does not know (which template, what was kept):
// while a scope lives on a thread, the connection's stopping errors raised on
// that thread are held by it instead of opening a box. The caller marks the
// call it tells as refused (Told): the error held last is that refusal's and
// is dropped. Any other is shown as before: one held before the next (the
// call went on after it, a warning such as a flagged search term) when the
// next comes, the last one when the scope ends untold. The connection keeps
// the text for the caller to read. A scope made with warningsToo holds the
// connection's warnings as well, for a caller that shows its call's refusal
// in its own window. Questions, notices and a lost session reach the user as
// before.
#include <functional>
#include <string>

class CErrorsToldByCaller {
 public:
  explicit CErrorsToldByCaller(bool warningsToo = false);
  ~CErrorsToldByCaller();
  CErrorsToldByCaller(const CErrorsToldByCaller&) = delete;
  CErrorsToldByCaller& operator=(const CErrorsToldByCaller&) = delete;

  // The caller tells the refusal of the call it just made itself.
  void Told();
  // The error held last: this thread's, whatever the connection reports by now.
  const std::string& HeldText() const { return m_heldText; }

  // A stopping error (or a warning) raised on this thread: false when no
  // scope lives here, or the innermost one holds no warnings (show it now).
  // Else that scope holds show; the same text again (a retry's) replaces the
  // one held, another one shows that first.
  static bool Hold(const std::string& text, bool warning, std::function<void()> show);

 private:
  void Release();

  CErrorsToldByCaller* m_outer;
  bool m_warningsToo;
  std::string m_heldText;
  std::function<void()> m_held;
};
