#pragma once
// The attachment pane's fetch loop: one long-lived worker thread per pane
// (attachment thread table, key kThreadExtAttachments) that, whenever the pane
// asks for another hit, lets the hit load its external attachments or, for a
// hit whose source has picture chains, runs the picture-chain search and keeps
// the chain when one of its hits has a picture, graphic or video. It sets the
// done event when a pass produced a result and sleeps on the wake event
// (10 s at most) until the pane changes the request.
//
// The request record is shared by the pane and the thread (each holds it), so
// a pane that stops waiting after 10 s never frees what the thread still reads.
// Every access to its hit, search, run flag and result slot happens under its
// lock; the server calls run with the lock released, and a pass whose hit was
// replaced meanwhile is discarded.
#include "app/procedures/AppThreads.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/Mutex.h"
#include "platform/Sync.h"

#include <functional>

class CParameterStore;
#include <memory>
#include <mutex>

struct AnimationThreadRequest {
  CComPtr<IZavSuche> m_Suche;     // the requested hit's list; dropped after each pass
  CComPtr<IZavTreffer> m_Treffer; // the hit whose attachments are wanted; null: none
  CEvent m_Done{true, false};     // manual reset: a pass produced a result
  CEvent m_Wake{false, false};    // auto reset: the request or the run flag changed
  std::mutex m_Lock;              // guards the two pointers, m_Run and m_BilderKette
  bool m_Run = true;
  DWORD m_ThreadId = 0;
  CComPtr<IZavSuche> m_BilderKette; // the result slot: a picture chain with a picture in it
  CEvent m_Ended{true, false};      // set by the thread as its last step
  // Option Prefs\AutoImageChain as the pane read it with the request:
  // whether the hit's picture chain is searched.
  bool m_AutoImageChain = true;
};

// What the loop is started with: the application's sync mutex (held for the
// thread's life, after a wait of 2 s at most; the loop runs either way) and
// its share of the request record (null: no loop).
struct ExtAttachmentsArgs {
  CMutex* mutSync = nullptr;
  std::shared_ptr<AnimationThreadRequest> request;
};
DWORD ThreadExtAttachments(const ExtAttachmentsArgs& args, CSemaphore* barrier);

// The pane's side: starts the loop on the first hit it shows, changes the
// request from then on and stops the loop when it goes.
class CAttachmentFetch {
 public:
  // threadExtAtt: INI [ZAV] THREADEXTATT; off, the pane starts no loop.
  CAttachmentFetch(CAppThreadHandler& threads, CMutex* mutSync, std::function<bool()> autoImageChain,
                   bool threadExtAtt);
  ~CAttachmentFetch();
  CAttachmentFetch(const CAttachmentFetch&) = delete;
  CAttachmentFetch& operator=(const CAttachmentFetch&) = delete;

  // INI [ZAV] THREADEXTATT (default 1).
  static bool ThreadExtAttSetting();
  // The pane's loop on the application's attachment table, sync mutex,
  // option Prefs\AutoImageChain (id 110) of its settings and INI setting.
  static std::unique_ptr<CAttachmentFetch> ForApplication(CAppThreadHandler& threads, CMutex& mutSync,
                                                          CParameterStore& settings);

  // Asks for the hit's attachments (null: none): resets the done event,
  // stores hit and list (and the option read now) and wakes the loop. False
  // when no loop runs.
  bool SetTrefferAsync(IZavTreffer* treffer, IZavSuche* suche);
  // Ends the loop: clears the request and the run flag, wakes the loop and
  // waits up to 10 s for it; true when it has ended.
  bool CloseAnimationThread();

  // Set when a pass for the current request produced a result.
  bool WaitDone(DWORD timeoutMs);
  // The picture chain the last pass kept (null: none).
  CComPtr<IZavSuche> BilderKette();
  DWORD ThreadId() const { return m_Request ? m_Request->m_ThreadId : 0; }

 private:
  bool Start();

  CAppThreadHandler& m_Threads;
  CMutex* m_MutSync;
  std::function<bool()> m_AutoImageChain;
  bool m_ThreadExtAtt;
  bool m_Closed = false;
  std::shared_ptr<AnimationThreadRequest> m_Request;
};
