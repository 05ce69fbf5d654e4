#include "Attachments/OrderSending.h"

#include "app/events/ErrorsToldByCaller.h"

#include <string>

std::function<std::optional<QString>(const QString& order)> OrderSenderThrough(CComPtr<IZavConnection> connection) {
  return [connection](const QString& order) -> std::optional<QString> {
    // The form shows a refusal beside the user's text: the connection's own
    // box would tell it a second time.
    CErrorsToldByCaller told(true);
    LONG success = 0;
    const HRESULT hr = connection->SendBestellung(CComBSTR(std::u16string_view(order.toStdU16String())), &success);
    if (SUCCEEDED(hr) && success != 0) return std::nullopt;
    // This call's own reason; the connection's last error may be another thread's by now.
    QString reason = QString::fromStdString(told.HeldText());
    told.Told();
    if (!reason.isEmpty()) return reason;
    CComBSTR text;
    ErrorLevel level = None;
    if (SUCCEEDED(connection->get_m_Error(&text, &level)) && level != None && text.Length() > 0)
      return QString::fromStdU16String(std::u16string(text.view()));
    return QString();
  };
}
