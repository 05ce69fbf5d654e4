#include "middleware/session/VersionTexts.h"

#include "utility/OSVersion.h"

CString GetOsVersionText(bool shortForm) {
  COSVersion version;
  return version.GetOsVersion(shortForm ? 1 : 0);
}

CString FormatDirectXVersion(DWORD version, DWORD revision) {
  return CString::Formatted(u"%d.%d.%d.%d", static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF),
                            static_cast<int>(revision >> 16), static_cast<int>(revision & 0xFFFF));
}

CString GetDirectXVersionText() { return CString(); }
