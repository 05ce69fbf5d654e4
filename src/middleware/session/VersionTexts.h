#pragma once
// The version texts the client reports about its environment: the system's
// version in a long and a dotted form, and the graphics runtime's version.
#include "platform/CString.h"
#include "platform/WinTypes.h"

// The system's version from the running kernel and os-release: the long form
// ("version 6.1 Debian GNU/Linux 12 (bookworm)(Build … Platform …)") or,
// with shortForm, the kernel's "major.minor.patch".
CString GetOsVersionText(bool shortForm);

// "%d.%d.%d.%d" of the two halves of version and revision.
CString FormatDirectXVersion(DWORD version, DWORD revision);

// This platform has no DirectX setup library to ask: the text stays empty.
CString GetDirectXVersionText();
