/*
 * Keeps one list of folder names current through reads on a worker. Refresh starts a read under a
 * new generation, the job posts its result, and Take stores it, or has Failed set the back-off,
 * then starts a refresh that was asked meanwhile. At most one read is awaited at a time; Forget
 * cuts the tie to it by moving the generation on.
 */
#include "app/procedures/FolderNameCache.h"
#include "app/procedures/FolderChanges.h"
#include "platform/com/ComError.h"

#include <algorithm>
#include <utility>

namespace {

struct ReadResult {
  std::optional<QStringList> names;
  QString refusal;
};

// On the worker. A failure is told as such (not as "no folders"), so that
// what needs the names stays as it was and the next opening reads again.
std::optional<QStringList> ReadFolderNames(IZavConnection* connection) {
  LONG count = 0;
  // A count of 0 is a successful read and gives an empty list; only a failed call or a negative
  // count gives none.
  if (!connection || FAILED(connection->get_m_NrOfAblageNamen(&count)) || count < 0) return std::nullopt;
  QStringList names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    // One unreadable name discards the whole list, so a partial list never replaces the known one.
    if (FAILED(connection->get_m_AblageNamen(i, &name))) return std::nullopt;
    names << QString::fromStdU16String(std::u16string(name.view()));
  }
  return names;
}

} // namespace

CFolderNameCache::CFolderNameCache(HWND window, UINT message, RunWorker run, Clock clock)
    : m_window(window), m_message(message), m_run(std::move(run)),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

CFolderNameCache::Reader CFolderNameCache::ReaderOf(IZavConnection* connection) {
  if (!connection) return {};
  // The captured CComPtr keeps the connection referenced until the reader is destroyed.
  return [connection = CComPtr<IZavConnection>(connection)] { return ReadFolderNames(connection); };
}

void CFolderNameCache::Refresh(Reader reader) {
  if (!reader || !m_run) return;
  if (m_reading) {
    // Only the latest reader is kept: three refreshes during one read lead to a single further
    // read.
    m_again = std::move(reader);
    return;
  }
  const unsigned generation = ++m_generation;
  m_reading = m_run([reader = std::move(reader), window = m_window, message = m_message, generation] {
    ReadResult read;
    try {
      read.names = reader();
    } catch (const _com_error& error) {
      read.refusal = FolderRefusalText(error);
    } catch (...) {
      // told as a failed read without a text
    }
    zui::postAppMessage(window, message, generation, 0, std::make_unique<zui::PayloadOf<ReadResult>>(std::move(read)));
  });
  // No worker to be had counts as a failed read: the next opening tries again.
  if (!m_reading) Failed();
}

void CFolderNameCache::Failed() {
  m_failed = true;
  // Repeated failures wait 1, 2, 4, 8, 16 and 32 s, then 60 s, as 64 s exceeds the limit.
  m_backOff = m_backOff.count() == 0 ? kFirstBackOff : std::min(m_backOff * 2, kLongestBackOff);
  m_retryAt = m_clock() + m_backOff;
}

bool CFolderNameCache::PrefetchDue() const {
  if (m_reading) return false;
  if (m_failed) return m_clock() >= m_retryAt;
  return !m_names;
}

void CFolderNameCache::Refresh(IZavConnection* connection) { Refresh(ReaderOf(connection)); }

void CFolderNameCache::Prefetch(Reader reader) {
  if (PrefetchDue()) Refresh(std::move(reader));
}

void CFolderNameCache::Prefetch(IZavConnection* connection) {
  if (PrefetchDue()) Refresh(ReaderOf(connection));
}

bool CFolderNameCache::Take(zui::AppMessage& message, bool* changed) {
  if (changed) *changed = false;
  if (message.message != m_message) return false;
  // If read 5 is under way and Forget moves the generation to 6, the late answer 5 is consumed
  // here without effect.
  if (static_cast<unsigned>(message.wParam) != m_generation || !m_reading) return true; // a read forgotten since
  m_reading = false;
  ReadResult* read = message.payloadAs<ReadResult>();
  if (!read || !read->names) {
    Failed();
  } else {
    m_failed = false;
    m_backOff = std::chrono::milliseconds(0);
  }
  m_refusal = read ? read->refusal : QString();
  // An unset m_names differs from every list, so a first answer counts as a change even when it is
  // empty.
  if (!m_failed && m_names != *read->names) {
    m_names = std::move(*read->names);
    if (changed) *changed = true;
  }
  // Comes after m_reading is cleared, else Refresh would only queue the reader again. It runs
  // after a failed read too, without waiting for the back-off.
  if (Reader again = std::exchange(m_again, {})) Refresh(std::move(again));
  return true;
}

void CFolderNameCache::Forget() {
  m_names.reset();
  m_again = {};
  m_reading = false;
  m_failed = false;
  m_backOff = std::chrono::milliseconds(0);
  m_refusal.clear();
  ++m_generation;
}
