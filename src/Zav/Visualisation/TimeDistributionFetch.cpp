/*
 * Carries a slow middleware call to a worker and its answer back as a posted message, with a
 * counter deciding which answer still matters. Start and Cancel both raise the counter, and Take
 * accepts a message when its number equals the current one.
 */
#include "Visualisation/TimeDistributionFetch.h"

CTimeDistributionFetch::CTimeDistributionFetch(QWidget* receiver, Worker run)
    : m_receiver(receiver), m_run(std::move(run)) {}

bool CTimeDistributionFetch::Start(IZavSuche* search, TimeInterval interval) {
  const WPARAM generation = ++m_generation;
  m_pending = false;
  if (!search || !m_run) return false;
  const HWND target = zui::windowId(m_receiver);
  // The closure holds its own reference to the search and captures no this, so the worker does not
  // touch the fetch object.
  CComPtr<IZavSuche> held(search);
  m_pending = m_run([held, interval, target, generation] {
    TimeDistributionAnswer answer;
    try {
      answer.hr = held->FetchTimeDistribution(interval, &answer.slices, &answer.level);
    } catch (...) {
      answer.hr = E_FAIL; // nothing escapes the worker
    }
    zui::postAppMessage(target, WM_VIS_TIMEDISTRIBUTION, generation, 0,
                        std::make_unique<zui::PayloadOf<TimeDistributionAnswer>>(answer));
  });
  return m_pending;
}

void CTimeDistributionFetch::Cancel() {
  ++m_generation;
  m_pending = false;
}

std::optional<TimeDistributionAnswer> CTimeDistributionFetch::Take(const zui::AppMessage& message) {
  if (message.message != WM_VIS_TIMEDISTRIBUTION || message.wParam != m_generation || !m_pending) return std::nullopt;
  const auto* answer = message.payloadAs<TimeDistributionAnswer>();
  if (!answer) return std::nullopt;
  m_pending = false;
  return *answer;
}
