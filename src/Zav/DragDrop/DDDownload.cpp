#include "DragDrop/DDDownload.h"

#include "DragDrop/DropFolder.h"

#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavAnhang.h"

#include <QFile>

#include <unistd.h>

CDDDownload::CDDDownload(CComPtr<IZavAnhang> attachment, QString format, QString path)
    : m_state(std::make_shared<DDDownloadState>()) {
  m_worker = std::thread([state = m_state, attachment = std::move(attachment), format = std::move(format),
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
        // A file the user gave up, or one cut short, is not left for a target to take.
        if (!ok) QFile::remove(path);
      }
    }
    state->succeeded = ok;
    state->ended = true;
  });
}

CDDDownload::~CDDDownload() {
  m_state->cancelled = true;
  if (m_worker.joinable()) m_worker.join();
}
