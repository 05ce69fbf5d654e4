#include "app/events/ErrorsToldByCaller.h"

#include <utility>

namespace {

// The innermost scope open on this thread; each thread has its own.
thread_local CErrorsToldByCaller* t_innermost = nullptr;

} // namespace

CErrorsToldByCaller::CErrorsToldByCaller(bool warningsToo)
    : m_outer(std::exchange(t_innermost, this)), m_warningsToo(warningsToo) {}

CErrorsToldByCaller::~CErrorsToldByCaller() {
  t_innermost = m_outer;
  // Shown from outside the scope: what it shows is no longer held here.
  Release();
}

void CErrorsToldByCaller::Told() {
  m_held = nullptr;
  m_heldText.clear();
}

void CErrorsToldByCaller::Release() {
  if (std::function<void()> show = std::exchange(m_held, nullptr)) show();
  m_heldText.clear();
}

bool CErrorsToldByCaller::Hold(const std::string& text, bool warning, std::function<void()> show) {
  CErrorsToldByCaller* scope = t_innermost;
  if (!scope || (warning && !scope->m_warningsToo)) return false;
  if (scope->m_held && scope->m_heldText != text) {
    // Shown with no scope of this thread in its way.
    t_innermost = nullptr;
    scope->Release();
    t_innermost = scope;
  }
  scope->m_heldText = text;
  scope->m_held = std::move(show);
  return true;
}
