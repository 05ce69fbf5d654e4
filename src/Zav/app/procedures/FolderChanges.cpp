/*
 * Runs a folder change on a worker and brings its outcome back to the window's thread. Start files
 * the continuation under a fresh generation, the job posts an Outcome carrying that number, and
 * Take finds the continuation by it and calls it. The map and the counter have no lock and the job
 * never touches them, so Start, Take and IsBusy belong on one thread.
 */
#include "app/procedures/FolderChanges.h"
#include "platform/com/ComError.h"

#include <memory>
#include <utility>

namespace {
struct Outcome {
  bool made = false;
  QString refusal; // empty: made, or told already
};
} // namespace

QString FolderRefusalText(const _com_error& error) {
  const CString& told = error.Description();
  return QString::fromStdU16String((told.IsEmpty() ? error.ErrorMessage() : told).str());
}

CFolderChanges::CFolderChanges(HWND window, UINT message, RunWorker run)
    : m_window(window), m_message(message), m_run(std::move(run)) {}

bool CFolderChanges::Start(std::function<void()> change, Done done) {
  if (!change || !m_run) return false;
  const unsigned generation = ++m_generation;
  // Pending before the worker starts: a worker that runs at once posts, never calls back.
  m_pending.emplace(generation, std::move(done));
  // The job captures copies and not this, so it can outlive the object that started it.
  const bool started = m_run([change = std::move(change), window = m_window, message = m_message, generation] {
    Outcome outcome;
    try {
      change();
      outcome.made = true;
    } catch (const FolderRefusalTold&) {
    } catch (const _com_error& error) {
      outcome.refusal = FolderRefusalText(error);
    } catch (...) {
      outcome.refusal = FolderRefusalText(_com_error(E_FAIL)); // never an empty box
    }
    zui::postAppMessage(window, message, generation, 0, std::make_unique<zui::PayloadOf<Outcome>>(std::move(outcome)));
  });
  // No job will post for this generation; a leftover entry would keep IsBusy true.
  if (!started) m_pending.erase(generation);
  return started;
}

bool CFolderChanges::Take(zui::AppMessage& message) {
  if (message.message != m_message) return false;
  const auto pending = m_pending.find(static_cast<unsigned>(message.wParam));
  const Outcome* outcome = message.payloadAs<Outcome>();
  if (pending == m_pending.end() || !outcome) return true;
  const Done done = std::move(pending->second);
  // Erased before the call, so the continuation finds this change finished and may itself call
  // Start.
  m_pending.erase(pending);
  if (done) done(outcome->made, outcome->refusal);
  return true;
}
