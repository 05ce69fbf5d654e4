#include "middleware/session/VersionTexts.h"

#include "utility/OSVersion.h"

CString GetOsVersionText(bool shortForm) {
  // The system does not change under a running program: each form is worked
  // out (a file read and a uname call) once, not at every sign-in.
  static const CString kLong = COSVersion().GetOsVersion(0);
  static const CString kShort = COSVersion().GetOsVersion(1);
  return shortForm ? kShort : kLong;
}

CString FormatDirectXVersion(DWORD version, DWORD revision) {
  return CString::Formatted(u"%d.%d.%d.%d", static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF),
                            static_cast<int>(revision >> 16), static_cast<int>(revision & 0xFFFF));
}

CString GetDirectXVersionText() { return CString(); }
