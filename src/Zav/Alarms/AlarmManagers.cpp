/*
 * Builds a display and a manager for each of the two kinds and connects them to the searches of
 * the signed-in connection. A search reports new hits to the event owner, which passes them on to
 * the application; they come back as batches through OnAlarmBatch and OnInboxBatch and go to the
 * manager of their kind together with the current polling interval. The managers in turn call back
 * here for their options, the list tabs and the server actions. Start begins with Stop, so it can
 * be repeated without a sign-out in between.
 */
#include "Alarms/AlarmManagers.h"

#include "Alarms/AlarmActions.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AlarmEvents.h"
#include "app/settings/ParameterStore.h"
#include "app/trace/TraceLog.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "uikit/MessageBox.h"

using namespace alarms;

// The searches' alarm and inbox events go to the application, which posts them to the main window.
class CAlarmManagers::EventOwner : public ISucheEventOwner {
 public:
  void OnNewAlarmTreffer(LONG id, LONG count, const CString& name) override {
    if (IAlarmEvents* events = AlarmEvents()) events->OnNewAlarmTreffer(id, count, name);
  }
  void PostNewInboxTreffer(LONG id, LONG count, LONG eventId) override {
    if (IAlarmEvents* events = AlarmEvents()) events->PostNewInboxTreffer(id, count, eventId);
  }
};

CAlarmManagers::CAlarmManagers(QWidget* mainWindow, Hooks hooks)
    : m_mainWindow(mainWindow), m_hooks(std::move(hooks)), m_owner(std::make_unique<EventOwner>()) {
  // The kinds 0 and 1 double as array indices. The display comes before its manager, which takes a
  // reference to it, and is bound only afterwards, because binding needs the finished manager.
  for (int kind : {kAlarm, kInbox}) {
    m_displays[kind] = std::make_unique<CDesktopAlarmDisplays>(kind);
    m_managers[kind] = std::make_unique<CAlarmManager>(*m_displays[kind], *this);
    m_displays[kind]->Bind(m_managers[kind].get(), mainWindow);
    m_displays[kind]->SetEditTemplatesOffered(CanEditTemplates());
  }
}

CAlarmManagers::~CAlarmManagers() {
  // Members die in reverse order: m_owner first, then the managers, then the displays. So the
  // watching stops while the owner given to the searches still exists, and the displays let go of
  // the managers before those are destroyed.
  Stop();
  for (auto& displays : m_displays) displays->Bind(nullptr, nullptr);
}

void CAlarmManagers::Start(IZavConnection* connection) {
  CComPtr<IZavSuche> alarmSuche;
  // A failed query counts as having no alarm search.
  if (connection && FAILED(connection->get_m_SucheAlarm(&alarmSuche))) alarmSuche.Release();
  // The watched search is alive while its source is: the same object is the same search.
  IAlarmSource* watched = Manager(kAlarm).Source();
  // Compared before Stop, while the old source is still there. When the same search comes back, as
  // after a repair, the hits it already holds are not announced a second time.
  const bool sameSearch = alarmSuche && watched && watched->Suche() == alarmSuche.p;
  // Stop releases the connection and resets the search id to -1, so it has to run before both are
  // set anew below.
  Stop();
  m_connection = connection;
  if (!connection) return;
  if (alarmSuche) {
    auto source = std::make_unique<CSucheAlarmSource>(alarmSuche, connection);
    // The poller fills the new alarm search from the sign-in on, before the
    // window listens: what it holds when the events are advised had its
    // events told to no one and is announced here. The poller lock makes the
    // two one step, so that no hit is announced twice or never. A poller
    // delivering just then keeps the lock: the count is read after the
    // advice all the same, so that a hit may be told twice but none is lost.
    if (IAlarmEvents* events = AlarmEvents()) events->SetAlarmRechercheId(source->RechercheId());
    const bool locked = source->LockPoller(true);
    const bool advised = source->Advise(m_owner.get());
    // A search not watched before is announced from index 0: with 3 hits in it, held is 3 and
    // AnnounceHeld gets all three. The count is taken here because the source is moved into the
    // manager further down.
    const int held = sameSearch ? 0 : std::max(0, source->Count());
    if (locked) source->LockPoller(false);
    // Shown only after the lock is released, so that a box waiting for the user does not hold up
    // the poller.
    if (!advised) zui::messageBox(m_mainWindow, u"AtlAdvise failed"_qs, {}, MB_OK);
    Manager(kAlarm).Start(std::move(source), kAlarm, sameSearch ? std::nullopt : std::optional<int>(0), advised);
    if (held > 0) {
      Displays(kAlarm).Log(u"Alarm hits before the alarms were watched: %1"_qs.arg(held));
      Manager(kAlarm).AnnounceHeld(held, PollingInterval(PollingEventAlarm));
    }
  } else {
    Manager(kAlarm).Start(nullptr, kAlarm);
  }
  LONG inboxAllowed = 0;
  // Stop has already ended the inbox manager, so the early returns from here on leave the inbox
  // unwatched.
  if (FAILED(connection->get_m_ReceiveNevoAblagenErlaubt(&inboxAllowed)) || !inboxAllowed) return;
  CComPtr<IZavRechercheNevo> nevo;
  CComPtr<IZavSuche> inboxSuche;
  LONG sessions = 0;
  if (SUCCEEDED(connection->get_m_NrOfRechercheNevo(&sessions)) && sessions > 0 &&
      SUCCEEDED(connection->get_m_RechercheNevo(0, &nevo)) && nevo)
    nevo->get_m_Suche(&inboxSuche);
  if (!inboxSuche) return;
  auto source = std::make_unique<CSucheAlarmSource>(inboxSuche, connection, true);
  const bool inboxAdvised = source->Advise(m_owner.get());
  if (!inboxAdvised) zui::messageBox(m_mainWindow, u"AtlAdvise failed"_qs, {}, MB_OK);
  // Without a first index, the hits already in the inbox stay unannounced; only later ones are
  // told.
  Manager(kInbox).Start(std::move(source), kInbox, std::nullopt, inboxAdvised);
}

void CAlarmManagers::Stop() {
  for (auto& manager : m_managers) manager->Stop();
  if (IAlarmEvents* events = AlarmEvents()) events->SetAlarmRechercheId(-1);
  m_connection.Release();
}

// In seconds, and 0 without a connection or when the call fails. With 0 only a single hit passes
// ShowBatchSingly, since two popups already need 16000 ms.
long CAlarmManagers::PollingInterval(PollingEventType kind) {
  LONG seconds = 0;
  if (!m_connection || FAILED(m_connection->GetPollerTimeIntervall(kind, &seconds))) return 0;
  return seconds;
}

void CAlarmManagers::OnAlarmBatch(long count, const QString& name) {
  AnnounceBatch(Manager(kAlarm), name, count, PollingInterval(PollingEventAlarm));
}

void CAlarmManagers::OnInboxBatch(long count) {
  AnnounceBatch(Manager(kInbox), QString(), count, PollingInterval(PollingEventRecherche));
}

void CAlarmManagers::ReloadOptions() {
  for (auto& manager : m_managers) manager->ReloadOptions();
}

int CAlarmManagers::AlarmMode(int kind) {
  IAppCore* app = AppCore();
  if (!app) return kModeTrayPopups;
  CParameterStore& store = app->Parameters();
  return static_cast<int>(kind == kInbox ? store.Get_AlarmModusEingang() : store.Get_AlarmModus());
}

std::optional<long> CAlarmManagers::StoredSound(int kind) {
  IAppCore* app = AppCore();
  if (!app) return std::nullopt;
  CParameterStore& store = app->Parameters();
  // The 2 added here is what SoundFromStored takes off again: a parameter of -1 travels as 1 and
  // becomes -1. Without the application nothing counts as stored, which means the simple beep.
  return (kind == kInbox ? store.Get_AlarmSoundEingang() : store.Get_AlarmSound()) + 2;
}

int CAlarmManagers::PreviewKind() {
  IAppCore* app = AppCore();
  return app ? app->Parameters().Get_Int(5) : 3;
}

void CAlarmManagers::ShowTreffer(int kind, int index, bool activate) {
  if (m_mainWindow) {
    // Raising alone does not restore a minimised window. The check keeps showNormal from shrinking
    // a maximised one.
    if (m_mainWindow->isMinimized()) m_mainWindow->showNormal();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
  }
  if (m_hooks.showTreffer) m_hooks.showTreffer(kind, index, activate);
}

void CAlarmManagers::UpdateListTab(int kind, int count) {
  if (m_hooks.updateListTab) m_hooks.updateListTab(kind, count);
  Displays(kind).Log((kind == kInbox ? u"Inbox tab counts %1"_qs : u"Alarm tab counts %1"_qs).arg(count));
}

void CAlarmManagers::Report(const QString& what, HRESULT hr) {
  // The code goes to the trace only; the user sees just the text. The unsigned cast keeps a
  // negative HRESULT to eight digits, E_FAIL for instance as 0x80004005.
  WriteTraceLog(CString((what + u": 0x%1"_qs.arg(static_cast<uint>(hr), 8, 16, QChar(u'0'))).toStdU16String()),
                kTraceGeneral);
  zui::messageBox(m_mainWindow, what, {}, MB_ICONWARNING);
}

void CAlarmManagers::DeactivateAlarm(const AlarmHit& hit) {
  IAppCore* app = AppCore();
  try {
    const QString costCentre = app ? QString::fromStdU16String(app->GetKostenstelle().str()) : QString();
    DeactivateAlarmsNamed(AlarmResearch(m_connection, hit.filterTyp, costCentre), hit.filterName);
  } catch (const _com_error& error) {
    Report(u"Der Alarm konnte nicht deaktiviert werden"_qs, error.Error());
  }
}

void CAlarmManagers::DeleteWatchThisAlarm(const AlarmHit& hit) {
  IAppCore* app = AppCore();
  try {
    const QString costCentre = app ? QString::fromStdU16String(app->GetKostenstelle().str()) : QString();
    // Goes by the filter name within the AFTCrossRe research, whatever type the hit itself
    // carries; DeactivateAlarm uses the hit's own type.
    CComPtr<IZavRecherche> cross = AlarmResearch(m_connection, AFTCrossRe, costCentre);
    zav::com::Check(cross->DeleteWatchThis(CComBSTR(CString(hit.filterName.toStdU16String()))));
  } catch (const _com_error& error) {
    Report(u"Der Themenalarm konnte nicht gelöscht werden"_qs, error.Error());
  }
}

void CAlarmManagers::EditTemplates() {
  if (m_hooks.editTemplates) m_hooks.editTemplates();
}
