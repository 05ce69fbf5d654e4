#pragma once
// The connection's state of sign-in and session: the user, the host choice,
// the settings and global client settings read at sign-in, and the message
// caches of a login. Its code: LoginSequence.cpp, LoginProcedure.cpp,
// ServerChoice.cpp, SessionStartup.cpp, ClientIdentity.cpp, ConnectionSettings.cpp.
#include "middleware/services/DocumentCache.h"
#include "middleware/session/ZavUser.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <atomic>
#include <thread>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct SignInState {
  // What a session's end resets (ResetSession).
  void Reset();

  CString m_KundenNummer;
  CString m_ClientName{u"WIN"};
  CComPtr<CComObject<CUser>> m_User;
  CString m_UserName; // the user name of the user object
  std::atomic<bool> m_Disconnecting{false};
  // Between Connect's start and its end: a fatal error ends the sign-in with
  // its message; repair is for a session that was established.
  std::atomic<bool> m_SigningIn{false};
  // The thread that signs in: while it does, other threads' calls have no
  // session (theirs has ended, the new one is not made yet).
  std::atomic<std::thread::id> m_SignInThread{};
  // A fatal error of this sign-in whose message the user has not seen yet.
  std::atomic<bool> m_SignInFatalUnannounced{false};
  USHORT m_LoginTries = 0;
  bool m_SessionActive = false;
  // The message caches of a login (none outside one). The persistent cache
  // is made at its first use (PersistentCache()), from what the login chose.
  std::unique_ptr<CPersistentCache> m_PersistentCache;
  std::unique_ptr<CMemoryCache> m_MemoryCache;
  // Held while the memory cache is made, dropped or used from another thread.
  std::mutex m_MemoryCacheLock;
  struct PersistentCacheSettings {
    CString cacheName, version;
    std::uint32_t limit = 0;
    std::int64_t cutOff = 0;
  };
  std::optional<PersistentCacheSettings> m_PersistentCacheSettings;
  std::mutex m_PersistentCacheLock;
  CString m_OldRechBinding;
  std::vector<CString> m_Hosts, m_FailedHosts;
  LONG m_HostIndex = -1;
  CString m_CurrentHost;
  LONG m_CurrentHostValue = 0;
  CString m_IconCacheDir;
  LONG m_DoRPCTimestamping = 0;
  LONG m_WantAlarm = 1;
  LONGLONG m_HttpTimeout = 30;
  USHORT m_AnzMeldung = 200;
  ULONG m_MaxTrefferAutoClustering = 0;
  CString m_PexEinsendenUrl, m_FeedbackUrl;
  LONG m_DigestAvailable = 1;
  // The screen the client runs on, as the user interface reports it (0 until then).
  LONG m_ScreenWidth = 0, m_ScreenHeight = 0, m_ScreenDpiY = 0;
  CString m_SessionPrefix;
  CString m_Syntax;
  CString m_LastRealUsername;
};
