/*
 * Collects the service name, the parameters and the files in single calls; CallService then hands
 * them to the bound connection and returns the answer through its three out pointers.
 * SetConnection has to come first, since CallService gives E_ABORT without a connection. A call
 * clears nothing: name, parameters and files stay for the next one until they are replaced or
 * cleared.
 */
#include "middleware/services/HttpService.h"

#include "middleware/connection/ComValues.h"
#include "utility/SearchExpression.h"

using zavnet::View;

void CZavHttpService::SetConnection(IHttpServiceHost* connection, IUnknown* owner) {
  m_owner = owner;
  m_connection = connection;
  // Runs after m_connection is set, because the user, customer and language values are read
  // through it.
  SetStandardParams();
}

void CZavHttpService::SetStandardParams() {
  m_params.SetValue(u"ZavVersionClient", GetVersionString(nullptr));
  m_params.SetValue(u"ZavVersionIDL", u"6.8.2");
  if (m_connection) {
    m_params.SetValue(u"ZavBenutzer", m_connection->ServiceUserName());
    m_params.SetValue(u"Kundennummer", m_connection->ServiceCustomerNumber());
    m_params.SetValue(u"language", m_connection->ServiceLanguage());
  }
  // With no connection, or a session type other than exactly KIV, the client type is WIN.
  const bool kiv = m_connection && m_connection->ServiceSessionType() == u"KIV";
  m_params.SetValue(u"ZavClientTyp", kiv ? u"KIV" : u"WIN");
}

HRESULT CZavHttpService::put_m_ServiceName(BSTR name) {
  m_serviceName = View(name);
  return S_OK;
}

HRESULT CZavHttpService::get_m_NrOfParams(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_params.size());
  return S_OK;
}

HRESULT CZavHttpService::ClearParams() {
  return zav::com::Guard([&] {
    m_params.clear();
    SetStandardParams();
    return S_OK;
  });
}

HRESULT CZavHttpService::SetParam(BSTR name, BSTR value) {
  return zav::com::Guard([&] {
    m_params.SetValue(View(name), View(value));
    return S_OK;
  });
}

HRESULT CZavHttpService::AddParamMultiple(BSTR name, BSTR value) {
  return zav::com::Guard([&] {
    m_params.Add(View(name), View(value));
    return S_OK;
  });
}

HRESULT CZavHttpService::ClearFileList() {
  m_files.clear();
  return S_OK;
}

HRESULT CZavHttpService::AddFile(BSTR name, BSTR filename) {
  return zav::com::Guard([&] {
    m_files.push_back({View(name), View(filename)});
    return S_OK;
  });
}

HRESULT CZavHttpService::CallService(LONG* resultCode, BSTR* httpResultContextType, BSTR* httpResult) {
  if (!resultCode || !httpResultContextType || !httpResult) return E_POINTER;
  if (!m_connection) return E_ABORT;
  return zav::com::Guard([&] {
    LONG code = 0;
    CString type, body;
    // The call reads a copy, so AddFile or ClearFileList during it does not change the vector
    // being read.
    const std::vector<HttpServiceFile> files = m_files;
    const bool ok = m_connection->r_CallHttpService(m_serviceName, m_params, files, code, type, body);
    *resultCode = code;
    *httpResultContextType = zav::com::AllocBstr(type.str());
    *httpResult = zav::com::AllocBstr(body.str());
    // S_FALSE still comes with code, type and body filled in.
    return ok ? S_OK : S_FALSE;
  });
}
