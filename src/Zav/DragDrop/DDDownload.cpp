#include "DragDrop/DDDownload.h"

#include "DragDrop/DropFolder.h"

#include "app/helpers/AttachmentSave.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavAnhang.h"

#include <QFile>
#include <QThreadPool>

#include <atomic>

#include <unistd.h>

namespace {
std::atomic<CAppThreadHandler*> g_dragDownloadThreads{nullptr};

CAppThreadHandler* DragDownloadThreads() {
  if (CAppThreadHandler* threads = g_dragDownloadThreads.load()) return threads;
  return AppWorkers() ? &AppWorkers()->SearchThreads() : nullptr;
}
} // namespace

void SetDragDownloadThreads(CAppThreadHandler* threads) { g_dragDownloadThreads.store(threads); }

bool StartDragWork(std::function<void()> work) {
  if (CAppThreadHandler* threads = DragDownloadThreads())
    return threads->AddReleasedThread(std::move(work), false, kThreadDragDownload) != 0;
  QThreadPool::globalInstance()->start(std::move(work));
  return true;
}

CDDDownload::CDDDownload(CComPtr<IZavAnhang> attachment, QString format, QString path)
    : m_state(std::make_shared<DDDownloadState>()), m_path(path) {
  std::function<void()> work = [state = m_state, attachment = std::move(attachment), format = std::move(format),
                                path = std::move(path)] {
    bool ok = false;
    if (attachment) {
      const CString word(format.toStdU16String());
      LONG size = 0;
      if (SUCCEEDED(attachment->get_m_Groesse(CComBSTR(word), &size)) && size > 0) state->total = static_cast<DWORD>(size);
      const int fd = OpenDropFile(path);
      state->opened = fd >= 0;
      if (fd >= 0) {
        const bool saved = SaveAttachmentThrough(attachment, word, [&](const void* data, std::size_t bytes) {
          if (state->cancelled) return false;
          if (!WriteAll(fd, data, bytes)) return false;
          state->received += static_cast<DWORD>(bytes);
          return true;
        });
        ok = ::close(fd) == 0 && saved && !state->cancelled;
        // The file is kept only if the user has not given up by now: one
        // step, so a give-up between the check and the keeping finds it kept.
        int running = 0;
        if (ok && !state->outcome.compare_exchange_strong(running, 1)) ok = false;
        // A file the user gave up, or one cut short, is not left for a target to take.
        if (!ok) QFile::remove(path);
      }
    }
    state->succeeded = ok;
    state->ended = true;
  };
  // No thread to be had: the download fails as one that could not start.
  if (!StartDragWork(std::move(work))) m_state->ended = true;
}

CDDDownload::~CDDDownload() { m_state->cancelled = true; }

void CDDDownload::GiveUp() {
  m_state->cancelled = true;
  int running = 0;
  // Still at it: the worker removes the file as it ends. Kept already: it goes here.
  if (!m_state->outcome.compare_exchange_strong(running, 2) && running == 1 && !m_path.isEmpty())
    QFile::remove(m_path);
}
