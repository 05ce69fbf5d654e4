#pragma once
// The owner of the program's sink on the connection's events (the
// application object), as the sink sees it.
#include "app/helpers/MiddlewareInterfaces.h"

// What the sink hands the connection's events to; called on the
// middleware's threads.
class IConnectionEventTarget {
 public:
  virtual ~IConnectionEventTarget() = default;
  virtual void OnConnectionError(const CString& text, ErrorLevel level) = 0;
  virtual void OnStateChanged(ConnectionState state) = 0;
  virtual void OnErrorCallback(const CString& text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) = 0;
  virtual void OnYielding(bool start) = 0;
  virtual void OnComplete(ErrorLevel level) = 0;
  virtual void OnInformation(LONG value, const CString& text) = 0;
  virtual void OnRepair(LONG connectionType) = 0;
  virtual void OnLogout() = 0;
  virtual void OnPopupText(const CString& text) = 0;
  virtual void OnBannerUpdated() = 0;
  virtual void OnRepairConnection(LONG start) = 0;
  virtual void OnAblageReceived(const CString& info) = 0;
};
