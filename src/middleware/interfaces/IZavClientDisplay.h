#pragma once
// IZavClientDisplay: how the main program tells the connection about the
// screen it runs on, which the client information sent at sign-in names
// (resolution and whether large fonts are in use). Queried on the
// connection object; a connection without it simply reports no screen.
#include "platform/com/Com.h"

struct IZavClientDisplay : IUnknown {
  // Pixels of the primary screen and its vertical dots per inch.
  virtual HRESULT SetScreen(LONG width, LONG height, LONG dpiY) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavClientDisplay, u"{3E8F1C52-9A47-4D06-B2E9-5C71A0D4F8B3}");
