#pragma once
// An attachment (a video, a picture, a PDF) written into its drop file on a
// worker thread while the drag shows its progress. The worker only counts the bytes it wrote
// and says when it has ended; the progress dialog reads the counters for
// display. Cancel stops the worker at its next block and removes the
// partial file. The worker runs on the program's thread table, which logout
// and the program's end wait for once the connection's transfers are
// cancelled; nobody waits for it on the user-interface thread, as it may sit
// in a read of the connection for as long as the server is silent. The
// object's end cancels the worker and lets it go: its result is dropped.
#include "app/procedures/AppThreads.h"
#include "platform/com/Com.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct IZavAnhang;

struct DDDownloadState {
  std::atomic<DWORD> received{0};
  std::atomic<DWORD> total{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> succeeded{false};
  // The drop file could be made (a failure then lies in the download).
  std::atomic<bool> opened{true};
  // Who has the last word on the finished file: the worker keeps it (1) or
  // the user gave the download up first (2); 0 while the worker is at it.
  std::atomic<int> outcome{0};
};

class CDDDownload {
 public:
  CDDDownload(CComPtr<IZavAnhang> attachment, QString format, QString path);
  ~CDDDownload(); // cancels the worker and lets it go
  CDDDownload(const CDDDownload&) = delete;
  CDDDownload& operator=(const CDDDownload&) = delete;

  DDDownloadState& State() { return *m_state; }
  void Cancel() { m_state->cancelled = true; }
  // The user gave the download up: no file of it is left for a target, also
  // when the worker finished it just before (it then stays for nobody).
  void GiveUp();

 private:
  std::shared_ptr<DDDownloadState> m_state;
  QString m_path;
};

// The table the drag downloads run on; without one the program's search
// table, and outside the program Qt's pool.
void SetDragDownloadThreads(CAppThreadHandler* threads);
// Runs other work of a drag (a text that asks the server) on that table;
// false when no thread could start (the work is then dropped unrun).
bool StartDragWork(std::function<void()> work);
