#include "platform/com/ComError.h"

namespace zav::com {

CString MessageOfResult(HRESULT hr) {
  struct Text {
    HRESULT code;
    const char16_t* text;
  };
  static constexpr Text kTexts[] = {
      {S_OK, u"The operation completed successfully."},
      {S_FALSE, u"Incorrect function."},
      {E_NOTIMPL, u"Not implemented"},
      {E_NOINTERFACE, u"No such interface supported"},
      {E_POINTER, u"Invalid pointer"},
      {E_ABORT, u"Operation aborted"},
      {E_FAIL, u"Unspecified error"},
      {E_UNEXPECTED, u"Catastrophic failure"},
      {E_ACCESSDENIED, u"Access is denied."},
      {E_HANDLE, u"The handle is invalid."},
      {E_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
      {E_INVALIDARG, u"The parameter is incorrect."},
      {CLASS_E_NOAGGREGATION, u"Class does not support aggregation (or class object is remote)"},
      {CLASS_E_CLASSNOTAVAILABLE, u"ClassFactory cannot supply requested class"},
      {REGDB_E_CLASSNOTREG, u"Class not registered"},
      {REGDB_E_WRITEREGDB, u"Could not write key to registry"},
      {CO_E_CLASSSTRING, u"Invalid class string"},
      {CO_E_DLLNOTFOUND, u"DLL for class not found"},
      {CO_E_ERRORINDLL, u"Error in the DLL"},
      {CONNECT_E_NOCONNECTION, u"The connection does not exist"},
      {CONNECT_E_ADVISELIMIT, u"The advise limit has been reached"},
      {CONNECT_E_CANNOTCONNECT, u"The sink does not support the connection interface"},
      {DISP_E_MEMBERNOTFOUND, u"Member not found."},
      {DISP_E_TYPEMISMATCH, u"Type mismatch."},
      {DISP_E_BADVARTYPE, u"Bad variable type."},
  };
  for (const Text& t : kTexts)
    if (t.code == hr) return CString(t.text);
  return CString::Formatted(u"Unknown error 0x%08X", static_cast<unsigned>(hr));
}

} // namespace zav::com

_com_error::_com_error(HRESULT hr, CString description)
    : m_hr(hr), m_description(std::move(description)) {
  m_what = (m_description.IsEmpty() ? ErrorMessage() : m_description).ToUtf8();
}

CString _com_error::ErrorMessage() const { return zav::com::MessageOfResult(m_hr); }

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
