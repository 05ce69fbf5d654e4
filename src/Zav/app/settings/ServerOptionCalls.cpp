#include "app/settings/ServerOptionCalls.h"

#include "app/helpers/MiddlewareInterfaces.h"
#include "platform/com/ComError.h"

namespace {

class CZavConnectionOptionCalls : public IServerOptionCalls {
 public:
  explicit CZavConnectionOptionCalls(IZavConnection* connection) : m_connection(connection) {}
  CString GetOption(const CString& section, const CString& key) override {
    CComBSTR value;
    Check(m_connection->GetOption(CComBSTR(section.c_str()), CComBSTR(key.c_str()), &value));
    return value.ToString();
  }
  void SetOption(const CString& section, const CString& key, const CString& value) override {
    Check(m_connection->SetOption(CComBSTR(section.c_str()), CComBSTR(key.c_str()), CComBSTR(value.c_str())));
  }
  void DeleteOption(const CString& section, const CString& key) override {
    Check(m_connection->DeleteOption(CComBSTR(section.c_str()), CComBSTR(key.c_str())));
  }
  LONG GetOptions(const CString& section) override {
    LONG count = 0;
    Check(m_connection->GetOptions(CComBSTR(section.c_str()), &count));
    return count;
  }
  CString GetOptionsValue(const CString& key) override {
    CComBSTR value;
    Check(m_connection->GetOptionsValue(CComBSTR(key.c_str()), &value));
    return value.ToString();
  }

 private:
  static void Check(HRESULT hr) {
    if (FAILED(hr)) throw _com_error(hr);
  }
  CComPtr<IZavConnection> m_connection;
};

} // namespace

std::unique_ptr<IServerOptionCalls> MakeServerOptionCalls(IZavConnection* connection) {
  return std::make_unique<CZavConnectionOptionCalls>(connection);
}

LONG DecimalValue(const CString& text) {
  std::u16string_view s = text.str();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long long value = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    value = value * 10 + (s[i++] - u'0');
    if (value > 0x80000000LL) break; // beyond 32 bits: saturate rather than wrap
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL) value = -0x80000000LL;
  return static_cast<LONG>(value);
}
