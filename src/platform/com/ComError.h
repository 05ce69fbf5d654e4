#pragma once
// The exception that smart-pointer callers catch when a component call fails.
#include "platform/CString.h"
#include "platform/com/ComTypes.h"

#include <exception>
#include <string>

class _com_error : public std::exception { // NOLINT(readability-identifier-naming)
 public:
  explicit _com_error(HRESULT hr, CString description = {});
  HRESULT Error() const noexcept { return m_hr; }
  // The system's text for the code (English), or "Unknown error 0x…".
  CString ErrorMessage() const;
  // The description given by the thrower, empty when none.
  const CString& Description() const noexcept { return m_description; }
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  HRESULT m_hr;
  CString m_description;
  std::string m_what;
};

[[noreturn]] void _com_issue_error(HRESULT hr); // NOLINT(readability-identifier-naming)

namespace zav::com {
// Throws _com_error for a failed result; returns the result otherwise.
inline HRESULT Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
  return hr;
}
CString MessageOfResult(HRESULT hr);
} // namespace zav::com
