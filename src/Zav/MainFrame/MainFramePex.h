#pragma once
// The message that brings the portal's ticket back to the main frame.
#include "uikit/WinDefs.h"

#include <QString>

constexpr UINT WM_PEX_TICKET = 0xA5E4;

// What the worker read of the connection for the portal's address.
struct PexTicketAnswer {
  QString ticket;         // empty when the service gave none
  QString connectionBase; // the connection's m_PexEinsendenUrl
};
