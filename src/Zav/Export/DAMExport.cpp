/*
 * Gathers named parameters on one service object, sends them as one request and keeps the answer's
 * status, content type and body in public members. The order matters: the constructor clears the
 * object, SetParam adds the caller's values, and CallService supplies a default service name if
 * none was set, adds the hit's parameters and sends. A failing middleware call leaves as an
 * exception through Check, while a null service object makes the methods return false.
 */
#include "Export/DAMExport.h"

#include "Export/BstrText.h"
#include "Export/HttpParamList.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavHttpService.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComError.h"
#include "utility/Registry.h"

#include <charconv>

using exporttext::Bstr;
using exporttext::Text;

namespace {

using zav::com::Check;

CComPtr<IZavHttpService> FreshService(IZavConnection* connection) {
  if (!connection) _com_issue_error(E_POINTER);
  CComPtr<IZavHttpService> service;
  Check(connection->GetHttpService(&service));
  return service;
}
} // namespace

CDAMExport::CDAMExport(IZavConnection* connection, IZavTreffer* hit) : CDAMExport(FreshService(connection), hit) {}

CDAMExport::CDAMExport(CComPtr<IZavHttpService> service, IZavTreffer* hit)
    : m_hit(hit), m_service(std::move(service)) {
  if (m_service) Check(m_service->ClearParams());
}

namespace {
constexpr QLatin1String kPicturePath("PicPath");
} // namespace

bool CDAMExport::SetParam(const QString& name, const QString& value) {
  if (!m_service) return false;
  // Noted for AddHitParams, which lets the hit's own PicPath through only when this is set;
  // "picpath" counts as well.
  if (name.compare(kPicturePath, Qt::CaseInsensitive) == 0) m_callerSendsPicture = true;
  Check(m_service->SetParam(Bstr(name), Bstr(value)));
  return true;
}

bool CDAMExport::SetServiceName(const QString& name) {
  m_serviceName = name;
  if (!m_service) return false;
  if (m_serviceName.isEmpty())
    m_serviceName = QString::fromStdU16String(
        CRegistry::GetPrivateProfileStringEx(u"DAM", u"SERVICENAME", u"damexport").str());
  // Last resort for a settings lookup that comes back empty itself.
  if (m_serviceName.isEmpty()) m_serviceName = QStringLiteral("damexport");
  Check(m_service->put_m_ServiceName(Bstr(m_serviceName)));
  m_serviceNameSet = true;
  return true;
}

void CDAMExport::AddHitParams() {
  // The prepared text is read in its own format without switching the hit's:
  // this runs on a worker while the windows may show or switch the same hit.
  LONG meta = 1;
  // A failure here falls back to 1 and goes on, unlike a failure to get the text, which throws.
  if (FAILED(m_hit->get_m_MetaText(&meta))) meta = 1;
  CComBSTR text;
  Check(m_hit->GetTextInFormat(TavexCustom, meta, &text));
  CHttpParamList prepared(Text(text));
  if (m_callerSendsPicture) {
    prepared.ApplyTo(m_service);
    return;
  }
  CHttpParamList withoutPicture;
  for (const auto& [name, value] : prepared.Pairs())
    if (name.compare(kPicturePath, Qt::CaseInsensitive) != 0) withoutPicture.AddParam(name, value);
  withoutPicture.ApplyTo(m_service);
}

bool CDAMExport::CallService() {
  if (!m_service) return false;
  if (!m_serviceNameSet) SetServiceName({});
  if (m_hit) AddHitParams();
  // Cleared before the call, so that a call that throws leaves no earlier answer behind.
  m_resultCode = 0;
  m_contentType.clear();
  m_resultText.clear();
  LONG code = 0;
  CComBSTR type, body;
  Check(m_service->CallService(&code, &type, &body));
  m_resultCode = code;
  m_contentType = Text(type);
  m_resultText = Text(body);
  return m_resultCode == kHttpOk;
}

QString CDAMExport::Number(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // Fixed notation of a huge value such as 1e300 does not fit the 64 characters and becomes zero;
  // 12.5 gives "12.500000".
  if (ec != std::errc()) return QStringLiteral("0.000000");
  return QString::fromLatin1(buffer, end - buffer);
}
