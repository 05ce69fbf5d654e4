/*
 * Reads a middleware search through its COM getters and turns a failed read into a plain value: a
 * count of 0, no hit, an empty text or the id -1. Advise connects the search's events to an owner
 * through a sink that is made on first use and kept. The destructor undoes this in reverse order,
 * first the target, then the connection.
 */
#include "Alarms/AlarmSource.h"

#include "app/events/SucheEventHandler.h"
#include "middleware/interfaces/IZavConnection.h"
#include "platform/com/Bstr.h"

namespace {

// ok separates a real text from an empty one: a getter that succeeds with a zero-length BSTR still
// gives ok false, which is how Hit leaves the preview unset instead of empty.
QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*), bool* ok = nullptr) {
  CComBSTR value;
  const HRESULT hr = (hit->*getter)(&value);
  if (ok) *ok = SUCCEEDED(hr) && value.view().size() > 0;
  if (FAILED(hr)) return {};
  const auto view = value.view();
  return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

CSucheAlarmSource::CSucheAlarmSource(IZavSuche* suche, IZavConnection* connection, bool readNote)
    : m_suche(suche), m_connection(connection), m_readNote(readNote) {}

CSucheAlarmSource::~CSucheAlarmSource() {
  if (!m_sink) return;
  m_sink->SetTarget(nullptr, nullptr, 0); // waits for an event that is being delivered
  // The sink outlives a failed Advise, so its existence does not prove a connection; the flag
  // does.
  if (m_advised) m_sink->Advise(m_suche, true);
}

bool CSucheAlarmSource::Advise(ISucheEventOwner* owner) {
  if (!m_suche) return false;
  if (!m_sink && FAILED(zav::com::MakeObject<CZavSucheEventHandler>(m_sink))) return false;
  if (FAILED(m_sink->Advise(m_suche, false))) return false;
  m_advised = true;
  m_sink->SetTarget(nullptr, owner, 1);
  return true;
}

int CSucheAlarmSource::Count() {
  LONG count = 0;
  if (!m_suche || FAILED(m_suche->get_m_NrOfTreffer(&count))) return 0;
  return static_cast<int>(count);
}

std::optional<AlarmHit> CSucheAlarmSource::Hit(int index) {
  if (!m_suche) return std::nullopt;
  AlarmHit hit;
  if (FAILED(m_suche->get_m_Treffer(index, 0, &hit.treffer)) || !hit.treffer) return std::nullopt;
  IZavTreffer* t = hit.treffer;
  hit.key = Text(t, &IZavTreffer::get_m_MeldungsKey);
  hit.title = Text(t, &IZavTreffer::get_m_Titel);
  bool hasPreview = false;
  QString preview = Text(t, &IZavTreffer::get_m_Vorschau, &hasPreview);
  if (hasPreview) hit.preview = std::move(preview);
  if (m_readNote) hit.note = Text(t, &IZavTreffer::get_m_NevoNote);
  hit.filterName = Text(t, &IZavTreffer::get_m_Filtername);
  AlarmFilterTyp typ = AFTNotValid;
  if (SUCCEEDED(t->get_m_FilterTyp(&typ))) hit.filterTyp = typ;
  return hit;
}

bool CSucheAlarmSource::LockPoller(bool lock) {
  // Without a connection there is no poller to hold back, so both taking and releasing count as
  // done.
  return !m_connection || SUCCEEDED(m_connection->PollerMessagesUnLock(lock ? PollerMessagesTry : PollerMessagesRelease));
}

LONG CSucheAlarmSource::RechercheId() {
  LONG id = -1;
  if (!m_suche || FAILED(m_suche->get_m_RechId(&id))) return -1;
  return id;
}

void CSucheAlarmSource::SetWantVorschau(int kind) {
  if (m_suche) m_suche->put_m_WantVorschau(static_cast<VorschauType>(kind));
}
