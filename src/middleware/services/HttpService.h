#pragma once
// CZavHttpService (IZavHttpService): collects one request to a web service
// behind the server and runs it through its connection. Every request carries
// the standard parameters (client and interface version, and once bound the
// user, customer, language and client type), set again by ClearParams.
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/wrappers/Wrappers.h"
#include "platform/CString.h"

#include <vector>

// One file sent with an HTTP-service call.
struct HttpServiceFile {
  CString name;
  CString path;
};

// What the service object needs of its connection.
class IHttpServiceHost {
 public:
  virtual bool r_CallHttpService(const CString& service, const zavnet::CXParamList& params,
                                 const std::vector<HttpServiceFile>& files, LONG& resultCode, CString& contentType,
                                 CString& body) = 0;
  // The user name the server returned at login, the customer number (empty
  // for none), the client language and the session type.
  virtual CString ServiceUserName() const = 0;
  virtual CString ServiceCustomerNumber() const = 0;
  virtual CString ServiceLanguage() const = 0;
  virtual CString ServiceSessionType() const = 0;

 protected:
  ~IHttpServiceHost() = default;
};

class CZavHttpService : public CComObjectRootEx<CComMultiThreadModel>, public IZavHttpService {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavHttpService>>;

  CZavHttpService() { SetStandardParams(); }
  // Binds the object to its connection. The object counts a reference on the
  // connection's COM identity (owner): a program may release its connection
  // while it still holds a service object.
  void SetConnection(IHttpServiceHost* connection, IUnknown* owner);

  HRESULT put_m_ServiceName(BSTR name) override;
  HRESULT get_m_NrOfParams(LONG* count) override;
  HRESULT ClearParams() override;
  HRESULT SetParam(BSTR name, BSTR value) override;
  HRESULT ClearFileList() override;
  HRESULT AddFile(BSTR name, BSTR filename) override;
  HRESULT CallService(LONG* resultCode, BSTR* httpResultContextType, BSTR* httpResult) override;
  HRESULT AddParamMultiple(BSTR name, BSTR value) override;

  const zavnet::CXParamList& Params() const { return m_params; }

 private:
  void SetStandardParams();

  CComPtr<IUnknown> m_owner; // keeps m_connection alive
  IHttpServiceHost* m_connection = nullptr;
  CString m_serviceName;
  zavnet::CXParamList m_params;
  std::vector<HttpServiceFile> m_files;
};
