#pragma once
// The error numbers a transport keeps beside its status. They are the Windows
// numbers the rest of the system (error texts, messages) is written against;
// libcurl's and the C library's codes are translated into them.
#include "platform/WinTypes.h"

enum : DWORD {
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrNotEnoughMemory = 8,
  kErrInvalidParameter = 87,
  kErrDiskFull = 112,
  kErrWinHttpTimeout = 12002,
  kErrWinHttpInternal = 12004,
  kErrWinHttpInvalidUrl = 12005,
  kErrWinHttpNameNotResolved = 12007,
  kErrWinHttpCancelled = 12017,
  kErrWinHttpCannotConnect = 12029,
  kErrWinHttpConnectionError = 12030,
  kErrWinHttpHeaderNotFound = 12150,
  kErrWinHttpInvalidServerResponse = 12152,
  kErrWinHttpSecureFailure = 12175,
};

// The status of a failed transport step: the step's own time-out code (0 for
// steps without one, which then give 28) applies to time-outs; unmapped errors
// give 39 when the request was cancelled, else 36.
int MapTransportError(DWORD systemError, int timeoutCode, bool cancelled);

// The Windows number for a libcurl result code (int so that curl.h stays private).
DWORD WinErrorFromCurl(int curlCode);
// The Windows number for a C library errno of a file operation.
DWORD WinErrorFromErrno(int error);
