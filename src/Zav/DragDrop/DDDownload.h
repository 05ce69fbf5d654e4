#pragma once
// An attachment (a video, a picture, a PDF) written into its drop file on a
// worker thread while the drag shows its progress. The worker only counts the bytes it wrote
// and says when it has ended; the progress dialog reads the counters for
// display. Cancel stops the worker at its next block and removes the
// partial file; the renderer waits for its workers when it goes.
#include "platform/com/Com.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

struct IZavAnhang;

struct DDDownloadState {
  std::atomic<DWORD> received{0};
  std::atomic<DWORD> total{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> succeeded{false};
  // The drop file could be made (a failure then lies in the download).
  std::atomic<bool> opened{true};
};

class CDDDownload {
 public:
  CDDDownload(CComPtr<IZavAnhang> attachment, QString format, QString path);
  ~CDDDownload(); // cancels and waits for the worker
  CDDDownload(const CDDDownload&) = delete;
  CDDDownload& operator=(const CDDDownload&) = delete;

  DDDownloadState& State() { return *m_state; }
  void Cancel() { m_state->cancelled = true; }

 private:
  std::shared_ptr<DDDownloadState> m_state;
  std::thread m_worker;
};
