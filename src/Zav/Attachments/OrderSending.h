#pragma once
// How the attachment pane's order form sends an order: through the
// connection's service desk, on the form's worker. Nothing comes back when
// the agency has the order, else the connection's reason (empty when it gave
// none), which the form shows while it stays open with the user's text.
#include "middleware/interfaces/IZavConnection.h"

#include <QString>

#include <functional>
#include <optional>

std::function<std::optional<QString>(const QString& order)> OrderSenderThrough(CComPtr<IZavConnection> connection);
