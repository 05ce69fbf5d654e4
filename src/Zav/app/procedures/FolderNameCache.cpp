#include "app/procedures/FolderNameCache.h"

namespace {

// On the worker: a failed read leaves no names, as the connection has none to give.
QStringList ReadFolderNames(IZavConnection* connection) {
  QStringList names;
  LONG count = 0;
  if (!connection || FAILED(connection->get_m_NrOfAblageNamen(&count))) return names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    if (SUCCEEDED(connection->get_m_AblageNamen(i, &name))) names << QString::fromStdU16String(std::u16string(name.view()));
  }
  return names;
}

} // namespace

CFolderNameCache::CFolderNameCache(HWND window, UINT message, RunWorker run)
    : m_window(window), m_message(message), m_run(std::move(run)) {}

void CFolderNameCache::Refresh(IZavConnection* connection) {
  if (!connection || !m_run) return;
  if (m_reading) {
    m_again = connection;
    return;
  }
  const unsigned generation = ++m_generation;
  m_reading = m_run([connection = CComPtr<IZavConnection>(connection), window = m_window, message = m_message,
                     generation] {
    QStringList names;
    try {
      names = ReadFolderNames(connection);
    } catch (...) {
      names.clear(); // told as no names
    }
    zui::postAppMessage(window, message, generation, 0, std::make_unique<zui::PayloadOf<QStringList>>(std::move(names)));
  });
}

void CFolderNameCache::Prefetch(IZavConnection* connection) {
  if (!m_names && !m_reading) Refresh(connection);
}

bool CFolderNameCache::Take(zui::AppMessage& message) {
  if (message.message != m_message) return false;
  if (static_cast<unsigned>(message.wParam) != m_generation || !m_reading) return true; // a read forgotten since
  m_reading = false;
  if (QStringList* names = message.payloadAs<QStringList>()) m_names = std::move(*names);
  if (CComPtr<IZavConnection> again = std::move(m_again)) Refresh(again);
  return true;
}

void CFolderNameCache::Forget() {
  m_names.reset();
  m_again.Release();
  m_reading = false;
  ++m_generation;
}
