#pragma once
// The option calls of either connection object: the main connection and the
// monitoring connection offer the same five option methods, so one adapter
// serves both. Each call throws _com_error on a failed result.
#include "app/settings/ServerOptionCalls.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"

template <class Connection>
class CConnectionOptionCalls : public IServerOptionCalls {
 public:
  explicit CConnectionOptionCalls(Connection* connection) : m_connection(connection) {}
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
  CComPtr<Connection> m_connection;
};
