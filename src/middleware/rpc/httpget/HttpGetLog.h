#pragma once
// Where the raw-socket GET writes its trace. The connection object hands in
// an adapter over its log writer; a null log is allowed and writes nothing.
#include "platform/CString.h"

class CHttpGetLog {
 public:
  virtual ~CHttpGetLog() = default;
  // A time-stamped step line such as "start HTTP-Request (HTTPDoUpdate)".
  virtual void TimestampLog(const CString& line) = 0;
  // Protocol text as sent or received.
  virtual void HTTPLog(const CString& text) = 0;
};
