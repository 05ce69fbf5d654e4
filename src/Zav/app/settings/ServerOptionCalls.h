#pragma once
// The option calls of a connection object (main or monitoring connection) as
// the server-side settings use them. Each throws _com_error on a failed
// result.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <memory>

class IServerOptionCalls {
 public:
  virtual ~IServerOptionCalls() = default;
  virtual CString GetOption(const CString& section, const CString& key) = 0;
  virtual void SetOption(const CString& section, const CString& key, const CString& value) = 0;
  virtual void DeleteOption(const CString& section, const CString& key) = 0;
  virtual LONG GetOptions(const CString& section) = 0;
  virtual CString GetOptionsValue(const CString& key) = 0;
};

// An option's text as a number, as _wtoi reads it: leading blanks and a
// sign, then digits, saturated to 32 bits; 0 without any.
LONG DecimalValue(const CString& text);

struct IZavConnection;
// The calls of the main connection (one reference held).
std::unique_ptr<IServerOptionCalls> MakeServerOptionCalls(IZavConnection* connection);
