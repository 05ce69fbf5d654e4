// The password change of the signed-in user (also in the Password state,
// when the server asked for a new password before the session may go on).
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/LoginCalls.h"
#include "middleware/trace/ProcedureTraces.h"

using zavnet::View;

HRESULT CZavConnection::ChangePassword(BSTR newPwd, ErrorLevel* pVal) {
  if (!pVal) return E_POINTER;
  return zav::com::Guard([&]() -> HRESULT {
    const LONG stateBefore = m_State;
    BeginOperation(true);
    m_ErrorLevel = None;
    const CString fresh(View(newPwd));
    try {
      const CString userName = m_User ? m_User->UserName() : m_UserName;
      CLoginRequest params;
      params.Add(u"username", m_SessionPrefix + userName);
      params.Add(u"oldpassword", m_User ? m_User->Password() : CString());
      params.Add(u"newpassword", fresh);
      params.Add(u"usernameprefix", m_SessionPrefix);
      params.Add(u"appname", u"RAROVOVED");
      params.Add(u"appkey", AppKey());
      if (m_SessionId != 0) params.Add(u"sessionid", CString::Formatted(u"%d", static_cast<int>(m_SessionId)));
      const ParamListAnswer answer = LoginParamListCall(*this, zav::trace::Traced_r_ChangePwd, params);
      if (CheckError(answer.outcome.rc, &answer.outcome.status, 375, false, None, TRUE, 0, FALSE)) {
        m_SessionActive = true;
        // The next sign-in or repair uses the new password.
        if (m_User) m_User->SetLoginData(userName, fresh);
      }
    } catch (const rpc_exception&) {
      try {
        ErrorCallback(zavnet::LoadResString(300), CString(), StopOp, TRUE, 0, FALSE);
      } catch (const rpc_exception&) {
      }
    }
    // A change asked for at sign-in leaves the state to the next Connect,
    // which signs out and in again with the new password.
    if (stateBefore == Password) m_State = Password;
    *pVal = static_cast<ErrorLevel>(m_ErrorLevel.load());
    EndOperation();
    return S_OK;
  });
}
