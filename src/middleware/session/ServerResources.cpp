#include "middleware/session/AppName.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/session/OwnRecheClient.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "platform/AtomicFile.h"
#include "platform/Utf.h"

#include <cstring>

using namespace zav::wire;
using zav::trace::TraceTarget;

namespace {

// What both resource fetches send besides kind and names; the request list lives in its own arena.
struct ResourceCall {
  ResourceCall(const CZavConnection& connection, const zavnet::CXResourceNameList& names)
      : user(connection.RealUserName().IsEmpty() ? connection.m_LastRealUsername : connection.RealUserName()),
        appKey(CZavConnection::AppKey()), idl(CZavConnection::IdlVersionText()) {
    arena.Create(1000);
    names.ToWire(&request, &arena);
  }
  CMemPool arena;
  _CResourceNameList* request = nullptr;
  CString user, appKey, idl;
};

} // namespace

bool CZavConnection::r_GetBinaryResource(const CString& type, const zavnet::CXResourceNameList& names,
                                         UINT messageId, bool check, zavnet::CXBinaryResourceList* result) {
  if (!result) return false;
  const ResourceCall args(*this, names);
  _CResourceNameList* request = args.request;
  const CString& user = args.user;
  const CString& appKey = args.appKey;
  const CString& idl = args.idl;
  const CallOutcome outcome = HeldCall(*this, Globals(), RpcClientGlobals, {},
      [&](const TraceTarget& target, COvGlobalsClient* client, _CErrorStatus** status) {
        _CBinaryResourceList* received = nullptr;
        const int rc = zav::trace::Traced_r_GetBinaryResource(target, client, kAppName, appKey.c_str(), user.c_str(),
            m_SessionPrefix.c_str(), type.c_str(), request, 1, m_ClientName.c_str(), idl.c_str(),
            m_ClientLanguage.c_str(), &received, status);
        // The list is handed over before the check, which may throw.
        if (received) *result = zavnet::CXBinaryResourceList(received);
        return rc;
      });
  if (check)
    return CheckError(outcome.rc, &outcome.status, messageId, m_SessionId != 0, None, TRUE, 0, FALSE);
  return outcome.Succeeded();
}

bool CZavConnection::r_GetTextResource(const CString& type, const zavnet::CXResourceNameList& names, UINT messageId,
                                       bool check, zavnet::CXTextResourceList* result) {
  if (!result) return false;
  const ResourceCall args(*this, names);
  _CResourceNameList* request = args.request;
  const CString& user = args.user;
  const CString& appKey = args.appKey;
  const CString& idl = args.idl;
  const CallOutcome outcome = HeldCall(*this, Globals(), RpcClientGlobals, {},
      [&](const TraceTarget& target, COvGlobalsClient* client, _CErrorStatus** status) {
        _CTextResourceList* received = nullptr;
        const int rc = zav::trace::Traced_r_GetTextResource(target, client, kAppName, appKey.c_str(), user.c_str(),
            m_SessionPrefix.c_str(), m_ClientName.c_str(), idl.c_str(), m_ClientLanguage.c_str(), type.c_str(),
            request, &received, status);
        const RpcErrorStatus plain = PlainErrorStatus(*status);
        if (rc == 0 && !plain.missing && plain.code == 0 && received) *result = zavnet::CXTextResourceList(received);
        return rc;
      });
  const bool answered = outcome.rc == 0 && !outcome.status.missing && outcome.status.code == 0;
  if (check) return CheckError(outcome.rc, &outcome.status, messageId, m_SessionId != 0, None, TRUE, 0, FALSE) && answered;
  return outcome.Succeeded();
}

bool CZavConnection::r_GetGlobalSetting(const std::vector<CString>& names, std::map<CString, CString>& values,
                                        bool check) {
  // The request's nodes point at the names themselves, which outlive the call
  // (an empty name goes as a null text, as the wrapper's wire form has it).
  std::vector<_CTextList> nodes(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    nodes[i].Text = names[i].IsEmpty() ? nullptr : const_cast<char16_t*>(names[i].c_str());
    nodes[i].pNext = i + 1 < names.size() ? &nodes[i + 1] : nullptr;
  }
  _CTextList* request = nodes.empty() ? nullptr : nodes.data();
  values.clear();
  COwnRecheClient own(*this);
  IRecheProcedures* procedures = own.Open();
  std::map<CString, CString> answered;
  const CallOutcome outcome = HeldCall(*this, procedures ? procedures->Generated() : nullptr,
      procedures ? KindOf(*procedures) : static_cast<DWORD>(RpcClientRecherche), {},
      [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
        _CTextList* received = nullptr;
        const int rc = zav::trace::Traced_r_GetGlobalSetting(target, client, m_SessionId, request, &received, status);
        auto name = names.begin();
        for (const _CTextList* node = received; node && name != names.end(); node = node->pNext, ++name)
          answered[*name] = node->Text ? CString(node->Text) : CString();
        return rc;
      });
  if ((check && !CheckError(outcome.rc, &outcome.status, 198, true, None, TRUE, 0, FALSE)) || outcome.rc != 0)
    return false;
  values = std::move(answered);
  return true;
}

CString CZavConnection::GetGlobalSetting(const CString& name, bool check) {
  std::map<CString, CString> values;
  if (!r_GetGlobalSetting({name}, values, check) || values.empty()) return CString();
  auto found = values.find(name);
  return found == values.end() ? CString() : found->second;
}

HRESULT CZavConnection::r_NevoCleanup(ULONG sessionId, USHORT days) {
  if (m_Connected == 0) return S_FALSE;
  try {
    CallRules rules;
    rules.stringId = 446;
    rules.bracket = false;
    return TracedCall(*this, Reche(), RpcClientRecherche, rules,
                      [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                        return zav::trace::Traced_r_NevoCleanup(target, client, sessionId, days, status);
                      })
               ? S_OK
               : S_FALSE;
  } catch (const rpc_exception&) {
    return S_FALSE;
  }
}

bool CZavConnection::r_CallHttpService(const CString& service, const zavnet::CXParamList& params,
                                       const std::vector<HttpServiceFile>& files, LONG& resultCode,
                                       CString& contentType, CString& body) {
  if (service.IsEmpty()) return false;
  CMemPool arena;
  arena.Create(1000);
  contentType.Empty();
  body.Empty();
  zavnet::CXBinParamList binary;
  for (const HttpServiceFile& file : files) {
    int error = 0;
    const std::optional<std::string> bytes = zav::ReadFileBytes(zav::Utf16ToUtf8(file.path.str()), &error);
    if (!bytes) {
      const char* message = error ? std::strerror(error) : nullptr;
      contentType = message ? CString(zav::Utf8ToUtf16(std::string(message).substr(0, 255))) : CString(u"File Error");
      body = contentType;
      return false;
    }
    binary.Add(file.name, static_cast<DWORD>(bytes->size()), reinterpret_cast<const BYTE*>(bytes->data()));
  }
  if (m_SessionId == 0) return false;
  COwnRecheClient own(*this);
  IRecheProcedures* procedures = own.Open();
  _CParamList* wireParams = nullptr;
  params.ToWire(&wireParams, &arena);
  _CBinParamList* wireFiles = nullptr;
  binary.ToWire(&wireFiles, &arena);
  CString answeredType, answeredBody;
  // The server's own reason for a refusal: the caller shows it beside the failure.
  CString serverText;
  const auto refused = [&] {
    resultCode = -1;
    contentType = u"Communication Error";
    body = serverText.IsEmpty() ? contentType : CString(u"Communication Error: ") + serverText;
  };
  try {
    CallRules rules;
    rules.stringId = 202;
    rules.bracket = false;
    if (!TracedCall(*this, procedures, rules,
                    [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                      char16_t* receivedType = nullptr;
                      char16_t* receivedBody = nullptr;
                      const int rc = zav::trace::Traced_r_CallHttpService(target, client, m_SessionId, service.c_str(),
                          wireParams, wireFiles, &resultCode, &receivedType, &receivedBody, status);
                      answeredType = receivedType ? CString(receivedType) : CString();
                      answeredBody = receivedBody ? CString(receivedBody) : CString();
                      if (status && *status) serverText = PlainErrorStatus(*status).text;
                      return rc;
                    })) {
      if (!serverText.IsEmpty()) refused();
      return false;
    }
    contentType = answeredType;
    body = answeredBody;
    return true;
  } catch (const rpc_exception&) {
    refused();
    return false;
  }
}
