#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"

#include <algorithm>

namespace {

// The level a failed exchange is reported at, before the caller's minimum.
LONG TransportLevel(LONG rc) {
  if (rc == RPC_ERR_CONNECT) return Fatal;
  if (rc == RPC_ERR_UTF16 || rc == RPC_ERR_UTF8) return StopOp;
  return ShowUser;
}

} // namespace

bool CZavConnection::CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool researchClient,
                                ErrorLevel minLevel, BOOL mainThread, LONG repairKind, BOOL postedBox) {
  const bool present = status && !status->missing;
  bool result = true;
  if (rc == 0) {
    if (present && (status->code != 0 || !status->text.IsEmpty())) {
      const LONG level = std::max<LONG>(status->code, minLevel);
      result = ReportError(*status, level, mainThread != 0, repairKind, postedBox != 0);
    }
  } else if (m_Canceled == 0) {
    const CString text = zavnet::LoadResString(stringId);
    if (rc == RPC_ERR_WINHTTP) {
      COvClient* client = researchClient ? ClientOfKind(RpcClientRecherche) : m_Clients.login.get();
      const char16_t* last = client ? client->LastErrorStep() : nullptr; // read once: another call may change it
      const char16_t* step = last ? last : u"";
      const DWORD number = client ? client->LastSystemError() : 0;
      const CString detail = CString::Formatted(researchClient ? u"%s (%d, %s) " : u"%s (%d, %s)", step, number,
                                                WinHttpErrorName(number));
      ReportErrorCallback(text, detail, std::max<LONG>(minLevel, ShowUser), true, 0, false);
    } else {
      const CString detail = RpcErrorText(static_cast<int>(rc));
      ReportErrorCallback(text, detail, std::max<LONG>(minLevel, TransportLevel(rc)), mainThread != 0, repairKind,
                          false);
    }
    result = false;
  }
  return present ? result : false;
}

void CZavConnection::ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL mainThread,
                                   LONG repairKind, BOOL postedBox) {
  ReportErrorCallback(text, detail, level, mainThread != 0, repairKind, postedBox != 0);
}

bool CZavConnection::ReportErrorCallback(const CString& text, const CString& detail, LONG level, bool mainThread,
                                         LONG repairKind, bool postedBox) {
  return ReportError(RpcErrorStatus(0, text, detail), level, mainThread, repairKind, postedBox);
}

bool CZavConnection::ReportError(const RpcErrorStatus& status, LONG level, bool mainThread, LONG repairKind,
                                 bool postedBox) {
  // The error callback may end the caller's use of this connection (a window
  // closing on the message drops the last reference); the report still reads
  // and sets this connection's state after the event.
  CComPtr<IUnknown> keepAlive;
  if (AddRefIfAlive()) keepAlive.Attach(GetControllingUnknown());
  // While a sign-in runs, only its own thread's calls speak for the session
  // it makes: another thread's call began with no session or an ended one.
  const bool besideSignIn = m_SigningIn && m_SignInThread.load() != std::this_thread::get_id();
  if (besideSignIn || !CallOfCurrentSession()) return ReportOfEndedSession(status, level, repairKind);
  CString errorText;
  if (status.text.GetLength() > 1) errorText = status.text;
  if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"SHOWSYSERROR", 1) != 0) {
    if (!errorText.IsEmpty() && !status.detail.IsEmpty()) errorText += u", ";
    errorText += status.detail;
  } else if (status.text.IsEmpty()) {
    errorText += status.detail;
  }
  {
    std::lock_guard guard(m_ErrorLock);
    m_ErrorText = errorText;
  }
  m_ErrorLevel = level;
  const LONG effective = std::max<LONG>(status.code, level);
  // A stopping error ends the operation it broke: this connection's own, not
  // one of this thread's that a monitoring call's failure reported here never began.
  if (effective >= StopOp && repairKind != CTNevo) EndOperation();
  m_Log.Log(u"zavnet: error(%d): %s - %s", effective, errorText.str(), status.detail.str());

  const auto fire = [&](ErrorLevel firedLevel, bool posted) {
    RaiseErrorCallback(errorText, firedLevel, mainThread ? 1 : 0, posted ? 1 : 0);
  };
  switch (effective) {
    case None:
      m_ErrorLevel = None;
      if (!errorText.IsEmpty()) fire(None, false);
      break;
    case ShowUser:
      m_ErrorLevel = ShowUser;
      fire(ShowUser, postedBox);
      break;
    case Ask:
    case StopOp:
      m_ErrorLevel = effective;
      fire(static_cast<ErrorLevel>(effective), false);
      break;
    case Limit:
    case FrequencyLimit:
      m_ErrorLevel = StopOp;
      fire(StopOp, false);
      break;
    case Abort:
      break;
    case Restart: {
      m_ErrorLevel = Fatal;
      m_Canceled = 0;
      // Every call that meets a lost session reports it, and the user hears
      // of it once: through the repair it asks for (the program's question
      // about restoring the session), or, where no repair can follow (a
      // sign-in that fails), through the error itself.
      const bool signingIn = m_SigningIn && repairKind != CTNevo;
      if (signingIn || !TriggerRepairEvent(repairKind)) fire(Restart, false);
      break;
    }
    default: // Fatal and every value above Abort
      m_ErrorLevel = Fatal;
      m_Canceled = 0;
      if (m_SigningIn && repairKind != CTNevo) {
        // The failing sign-in ends and says why.
        m_SignInFatalUnannounced = true;
        break;
      }
      TriggerRepairEvent(repairKind);
      break;
  }
  const LONG outcome = m_ErrorLevel;
  if (outcome == StopOp) throw stop_exception();
  if (outcome > StopOp) throw conn_exception();
  return outcome == None;
}

// A call that began before a sign-out and fails afterwards (its server
// session is gone, or the transport was cut), or fails beside a sign-in,
// fails for its caller only: the session that is signed in now (or being
// signed in) neither hears of it (no error text or level, no event) nor is
// repaired for it.
bool CZavConnection::ReportOfEndedSession(const RpcErrorStatus& status, LONG level, LONG repairKind) {
  const LONG effective = std::max<LONG>(status.code, level);
  m_Log.Log(u"zavnet: error(%d) of a call of an ended session: %s - %s", effective, status.text.str(),
            status.detail.str());
  if (effective >= StopOp && repairKind != CTNevo) EndOperation();
  // The caller sees the outcome a call of the current session would have.
  LONG outcome = Fatal;
  if (effective >= None && effective <= StopOp) outcome = effective;
  else if (effective == Limit || effective == FrequencyLimit) outcome = StopOp;
  else if (effective == Abort) outcome = level;
  if (outcome == StopOp) throw stop_exception();
  if (outcome > StopOp) throw conn_exception();
  return outcome == None;
}

bool CZavConnection::RepairPending(LONG connectionType) {
  if (connectionType != CTNevo) return m_Connected != 0 && m_RepairPending != 0;
  CComPtr<IZavNevoLink> monitoring = NevoLink();
  return monitoring && monitoring->NevoLoggedIn() && monitoring->NevoRepairPending();
}

bool CZavConnection::TriggerRepairEvent(LONG connectionType) {
  const bool nevo = connectionType == CTNevo;
  CComPtr<IZavNevoLink> monitoring = NevoLink();
  const bool loggedIn = nevo ? (monitoring && monitoring->NevoLoggedIn()) : m_Connected != 0;
  if (!loggedIn) return false;
  if (nevo) {
    if (monitoring->NevoRepairPending()) {
      SetState(NotConnected);
      return true;
    }
    monitoring->SetNevoRepairPending(true);
  } else if (m_RepairPending.exchange(1) != 0) {
    // Taken in one step: of two threads meeting the lost session at once, one asks.
    SetState(NotConnected);
    return true;
  }
  RaiseRepair(nevo ? CTNevo : CTZav);
  if (!nevo && m_Canceled != 0) SetState(NotConnected);
  return true;
}

void CZavConnection::SetYielding(bool start) {
  if (start) m_Yielding = 1;
  RaiseYielding(start ? 1 : 0);
  if (!start) m_Yielding = 0;
}

ULONG CZavConnection::NextEventId() {
  ULONG current = m_EventCounter.load();
  ULONG next = 0;
  do {
    next = (current + 1) % 100000;
  } while (!m_EventCounter.compare_exchange_weak(current, next));
  return next;
}
