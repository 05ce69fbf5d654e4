#include "app/procedures/AttachmentFetch.h"

#include "app/settings/ParameterStore.h"
#include "app/trace/TraceLog.h"
#include "platform/WorkerThread.h"
#include "utility/Registry.h"

#include <exception>


namespace {

constexpr DWORD kMutSyncWaitMs = 2000;
constexpr DWORD kIdleWaitMs = 10000;
constexpr DWORD kCloseWaitMs = 10000;

// The lines of one loop, each with the thread id when [DEBUG] EXTRALOGGING is on.
class CFetchTrace {
 public:
  CFetchTrace() {
    if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"EXTRALOGGING", 0) != 0)
      m_Suffix = CString::Formatted(u" ThreadId: %d", static_cast<int>(GetCurrentThreadId()));
  }
  void Race(const char16_t* what) const {
    WriteTraceLog(CString(u"RACE_DEBUG: PAR_FUNC(ThreadExtAttachments) ") + what + m_Suffix, kTraceLock);
  }
  void Step(const CString& what) const { WriteTraceLog(CString(u"ThreadExtAtt: ") + what + m_Suffix, kTraceExtAtt); }

 private:
  CString m_Suffix;
};

CString KeyOf(IZavTreffer* hit) {
  CComBSTR key;
  if (!hit || FAILED(hit->get_m_MeldungsKey(&key))) return {};
  return CString(std::u16string(zav::com::BstrView(key)));
}

// The same pointer, or the same object by its IUnknown identity.
bool SameHit(const CComPtr<IZavTreffer>& a, IZavTreffer* b) {
  if (a.get() == b) return true;
  return a && b && a.IsEqualObject(b);
}

// A middleware call that fails ends the pass like one that throws: no result.
class CFailedCall : public std::exception {};
void CheckCall(HRESULT hr) {
  if (FAILED(hr)) throw CFailedCall();
}

bool IsPictureType(const CString& typ) { return typ == u"BILD" || typ == u"GRAFIK" || typ == u"VIDEO"; }

// The list's parallel mode set while a worker reads its hits, put back on every way out.
class CParallelMode {
 public:
  explicit CParallelMode(IZavSuche* suche) : m_Suche(suche) { m_Suche->put_m_ParallelMode(1); }
  ~CParallelMode() { m_Suche->put_m_ParallelMode(0); }
  CParallelMode(const CParallelMode&) = delete;
  CParallelMode& operator=(const CParallelMode&) = delete;

 private:
  IZavSuche* m_Suche;
};

// True when a hit of the chain, walked from its last, has a picture, graphic or video.
bool ChainHasPicture(IZavSuche* chain, const CFetchTrace& trace) {
  const CParallelMode parallel(chain);
  trace.Step(u"checking pBilderKette");
  LONG hits = 0;
  chain->get_m_NrOfTreffer(&hits);
  for (LONG i = hits - 1; i >= 0; --i) {
    trace.Step(u"checking pBilderKette loop start");
    CComPtr<IZavTreffer> hit;
    if (FAILED(chain->get_m_Treffer(i, 0, &hit)) || !hit) continue;
    trace.Step(u"checking pBilderKette checking treffer");
    LONG attachments = 0;
    if (FAILED(hit->get_m_NrOfAttachments(&attachments)) || attachments < 1) continue;
    trace.Step(u"checking pBilderKette before inner loop");
    for (LONG j = attachments - 1; j >= 0; --j) {
      trace.Step(u"checking pBilderKette inner loop start");
      CComPtr<IZavAnhang> anhang;
      CComBSTR typ;
      if (FAILED(hit->get_m_Attachment(j, &anhang)) || !anhang || FAILED(anhang->get_m_Typ(&typ))) continue;
      if (IsPictureType(CString(std::u16string(zav::com::BstrView(typ))))) {
        trace.Step(u"checking pBilderKette inner loop result set");
        return true;
      }
    }
  }
  return false;
}

enum class PassOutcome { None, Result, Changed };

// One pass for a new hit, entered and left with the request lock held; the
// middleware's calls run with it released. A pass whose hit the pane replaced
// meanwhile ends Changed and keeps nothing.
PassOutcome WorkOnHit(AnimationThreadRequest& request, std::unique_lock<std::mutex>& lock,
                      const CComPtr<IZavTreffer>& hit, const CFetchTrace& trace) {
  const CComPtr<IZavSuche> suche = request.m_Suche;
  const bool autoImageChain = request.m_AutoImageChain;
  request.m_BilderKette.Release();
  lock.unlock();
  bool marked = false;
  CComPtr<IZavSuche> chain;
  bool found = false;
  try {
    LONG ext = FALSE;
    hit->get_m_ExtAttachments(&ext);
    LONG possible = FALSE;
    if (ext) {
      trace.Step(u"before m_NrOfAttachments");
      LONG count = 0;
      CheckCall(hit->get_m_NrOfAttachments(&count)); // completes the hit's external attachment information
      trace.Step(CString::Formatted(u"m_NrOfAttachments called, result: %d", static_cast<int>(count)));
      marked = true;
    } else if (SUCCEEDED(hit->IsImageChainPossible(&possible)) && possible && autoImageChain) {
      trace.Step(u"entering ImageChain calls");
      trace.Step(u"DoSucheBilderKette...");
      trace.Race(u"bildkette unlock");
      CheckCall(hit->DoSucheBilderKette(0, &chain));
      if (chain) found = ChainHasPicture(chain, trace);
      marked = true;
      trace.Step(u"exiting ImageChain calls");
    }
  } catch (...) {
    // A failing middleware call ends the pass as if it had finished, without a result.
    trace.Step(u"exception caught");
    marked = false;
  }
  trace.Race(u"bildkette lock");
  lock.lock();
  if (marked && (!request.m_Treffer || KeyOf(request.m_Treffer) != KeyOf(hit))) {
    trace.Step(u"request changed, discarding results");
    return PassOutcome::Changed;
  }
  if (!marked) return PassOutcome::None;
  if (found) request.m_BilderKette = chain;
  return PassOutcome::Result;
}

void FetchLoop(AnimationThreadRequest& request, const CFetchTrace& trace) {
  trace.Step(u"entering loop");
  CComPtr<IZavTreffer> current;
  for (;;) {
    trace.Step(u"loop start");
    trace.Step(u"locking");
    std::unique_lock lock(request.m_Lock);
    trace.Step(u"lock called");
    trace.Step(u"locked");
    if (!request.m_Run) break; // the lock goes with the loop's scope
    PassOutcome outcome = PassOutcome::None;
    if (!SameHit(request.m_Treffer, current)) {
      trace.Step(u"setting treffer");
      current = request.m_Treffer;
      if (current) {
        trace.Step(u"preparing calls");
        outcome = WorkOnHit(request, lock, current, trace);
      }
    }
    if (outcome == PassOutcome::Changed) {
      // The pane asked for another hit meanwhile: its pass starts at once.
      current.Release();
      continue;
    }
    trace.Step(u"before set event");
    if (outcome == PassOutcome::Result) {
      trace.Step(u"set event");
      request.m_Done.SetEvent();
    }
    request.m_Suche.Release();
    trace.Step(u"before unlocking");
    lock.unlock();
    trace.Step(u"unlocked");
    trace.Step(u"waiting for idle event");
    request.m_Wake.Wait(kIdleWaitMs);
    trace.Step(u"wait for idle event returned");
  }
  trace.Step(u"thread loop exited");
  std::lock_guard lock(request.m_Lock);
  request.m_Suche.Release();
}

} // namespace

DWORD ThreadExtAttachments(const ExtAttachmentsArgs& args, CSemaphore* barrier) {
  CMutex* const mutSync = args.mutSync;
  const std::shared_ptr<AnimationThreadRequest>& request = args.request;
  const CFetchTrace trace;
  trace.Race(u"lock");
  const bool passed = barrier && barrier->Lock();
  trace.Race(u"unlock");
  if (passed) barrier->Unlock();
  trace.Race(u"mutSync lock");
  const bool synced = mutSync && mutSync->Lock(kMutSyncWaitMs); // the loop runs either way
  if (request) FetchLoop(*request, trace);
  trace.Race(u"mutSync unlock");
  if (synced) mutSync->Unlock();
  trace.Race(u"exiting");
  if (request) request->m_Ended.SetEvent();
  return 0;
}

CAttachmentFetch::CAttachmentFetch(CAppThreadHandler& threads, CMutex* mutSync, std::function<bool()> autoImageChain,
                                   bool threadExtAtt)
    : m_Threads(threads), m_MutSync(mutSync), m_AutoImageChain(std::move(autoImageChain)),
      m_ThreadExtAtt(threadExtAtt) {}

CAttachmentFetch::~CAttachmentFetch() { CloseAnimationThread(); }

bool CAttachmentFetch::ThreadExtAttSetting() {
  return CRegistry::GetPrivateProfileLong(u"ZAV", u"THREADEXTATT", 1) != 0;
}

std::unique_ptr<CAttachmentFetch> CAttachmentFetch::ForApplication(CAppThreadHandler& threads, CMutex& mutSync,
                                                                   CParameterStore& settings) {
  return std::make_unique<CAttachmentFetch>(
      threads, &mutSync, [&settings] { return settings.Get_BOOL(kParamAutoImageChain) != FALSE; },
      ThreadExtAttSetting());
}

bool CAttachmentFetch::Start() {
  if (m_Request) return true;
  if (!m_ThreadExtAtt || m_Closed) return false;
  auto request = std::make_shared<AnimationThreadRequest>();
  // The thread id is set before the thread can read the record: it waits for the record's lock, held here.
  std::unique_lock lock(request->m_Lock);
  const DWORD id = m_Threads.AddReleasedThread(&ThreadExtAttachments, true, kThreadExtAttachments,
                                               ExtAttachmentsArgs{m_MutSync, request});
  if (id == 0) return false; // the thread's share went with the failed start
  request->m_ThreadId = id;
  m_Request = std::move(request);
  return true;
}

bool CAttachmentFetch::SetTrefferAsync(IZavTreffer* treffer, IZavSuche* suche) {
  if (!Start()) return false;
  {
    std::lock_guard lock(m_Request->m_Lock);
    m_Request->m_Done.ResetEvent();
    m_Request->m_Treffer = treffer;
    m_Request->m_Suche = suche;
    m_Request->m_AutoImageChain = !m_AutoImageChain || m_AutoImageChain();
  }
  m_Request->m_Wake.SetEvent();
  return true;
}

bool CAttachmentFetch::CloseAnimationThread() {
  m_Closed = true;
  if (!m_Request) return true;
  {
    std::lock_guard lock(m_Request->m_Lock);
    m_Request->m_Treffer.Release();
    m_Request->m_Suche.Release();
    m_Request->m_BilderKette.Release();
    m_Request->m_Done.ResetEvent();
    m_Request->m_Run = false;
  }
  m_Request->m_Wake.SetEvent();
  const bool ended = m_Request->m_Ended.Wait(kCloseWaitMs) == WAIT_OBJECT_0;
  // A thread still running keeps the record alive through its own share.
  m_Request.reset();
  return ended;
}

bool CAttachmentFetch::WaitDone(DWORD timeoutMs) {
  return m_Request && m_Request->m_Done.Wait(timeoutMs) == WAIT_OBJECT_0;
}

CComPtr<IZavSuche> CAttachmentFetch::BilderKette() {
  if (!m_Request) return nullptr;
  std::lock_guard lock(m_Request->m_Lock);
  return m_Request->m_BilderKette;
}
