// The station's options its monitoring connection acts on by itself: the
// repeats of earlier arrivals that go on into the completed folder, and the
// station whose editorial tasks the poller fetches beside this one's. They
// are handed over when the window opens and after every change of the
// options, on the runner: the list of watched stations is the poller's, and
// a poll in flight holds it.
#include "MonitoringStation/NevoView.h"

#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoSession.h"

using namespace nevo_frame;

namespace {
constexpr int kOptDuplicatesToCompleted = 48; // NEVO_DUPLICATES_MOVE_2_COMPLETE
} // namespace

bool CNevoView::PassStationOptions() {
  CComPtr<IZavNevoConnection> connection = Connection();
  if (!connection || m_closing || !m_station.session) return false;
  // Read here, from the stores' caches; the runner only hands them on.
  const LONG duplicates = NevoOption(kOptDuplicatesToCompleted) != 0 ? 1 : 0;
  const QString watched = m_station.monitoredStation ? m_station.monitoredStation().trimmed() : QString();
  return AskStation<int>(m_station.session->Jobs(), m_station.answerWindow, WM_NEVO_OPTIONS_PASSED,
                         m_station.generation ? m_station.generation() : 0, [connection, duplicates, watched] {
                           CheckFolderCall(connection->put_m_DuplicatesMove2Complete(duplicates));
                           CheckFolderCall(connection->ClearMonitoringStations());
                           if (!watched.isEmpty()) CheckFolderCall(connection->AddMonitoringStation(FolderBstr(watched)));
                           return 0;
                         });
}
