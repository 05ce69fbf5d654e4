#pragma once
// CDAMExport: one call of the asset-management web service behind the
// server. The caller's parameters go first, then those the server prepared
// for the hit (its text read in the custom format, the hit's own format
// left as it is), then the request is sent and its answer kept. One object
// per request, on the caller's stack; it runs on whatever thread the caller
// runs it on (the dialogs and the drag use a worker).
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComPtr.h"

#include <QString>

struct IZavConnection;

class CDAMExport {
 public:
  static constexpr LONG kHttpOk = 200;

  // Asks the connection for a fresh service object and clears it. No
  // connection throws _com_error(E_POINTER); a failing call throws its code.
  CDAMExport(IZavConnection* connection, IZavTreffer* hit);
  // On a service object already made (none: every call fails).
  CDAMExport(CComPtr<IZavHttpService> service, IZavTreffer* hit);
  virtual ~CDAMExport() = default;
  CDAMExport(const CDAMExport&) = delete;
  CDAMExport& operator=(const CDAMExport&) = delete;

  // False when the connection handed out no service object.
  bool SetParam(const QString& name, const QString& value);
  // An empty name takes the installation's [DAM] SERVICENAME, else "damexport".
  bool SetServiceName(const QString& name);
  // Adds the hit's prepared parameters, sends and keeps the answer; true only
  // for status 200. A missing service object is a failure: nothing is sent.
  // The hit's picture address goes only with a picture the caller sends: a
  // picture the user did not choose to export never leaves the program.
  bool CallService();

  // A number as the service reads it: "%f" in the C locale, whatever the
  // user's locale writes.
  static QString Number(double value);

  LONG m_resultCode = 0;
  QString m_contentType;
  QString m_resultText;

 private:
  void AddHitParams();

  QString m_serviceName;
  CComPtr<IZavTreffer> m_hit;
  CComPtr<IZavHttpService> m_service;
  bool m_serviceNameSet = false;
  // Whether the caller sends a picture: only then may the hit's own picture address go too.
  bool m_callerSendsPicture = false;
};
