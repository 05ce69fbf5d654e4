#include "Attachments/OrderSending.h"

#include <string>

std::function<std::optional<QString>(const QString& order)> OrderSenderThrough(CComPtr<IZavConnection> connection) {
  return [connection](const QString& order) -> std::optional<QString> {
    LONG success = 0;
    const HRESULT hr = connection->SendBestellung(CComBSTR(std::u16string_view(order.toStdU16String())), &success);
    if (SUCCEEDED(hr) && success != 0) return std::nullopt;
    CComBSTR text;
    ErrorLevel level = None;
    if (SUCCEEDED(connection->get_m_Error(&text, &level)) && level != None && text.Length() > 0)
      return QString::fromStdU16String(std::u16string(text.view()));
    return QString();
  };
}
