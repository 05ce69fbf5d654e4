#pragma once
// The raw-socket GET's trace goes into the connection's log writer: step lines
// as time-stamped lines (switch TIMESTAMP), protocol text framed (switch
// HTTPLOG). Each switch is tested by the log writer itself.
#include "middleware/rpc/httpget/HttpGetLog.h"
#include "utility/FuncPtr.h"

class CHttpGetFuncPtrLog : public CHttpGetLog {
 public:
  explicit CHttpGetFuncPtrLog(CFuncPtr& log) : m_log(log) {}
  // The line is text, never a format.
  void TimestampLog(const CString& line) override { m_log.TimestampLog(u"%s", line); }
  void HTTPLog(const CString& text) override { m_log.HTTPLog(text); }

 private:
  CFuncPtr& m_log;
};
