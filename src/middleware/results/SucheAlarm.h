#pragma once
// The alarm list: where the alarms of the signed-in user arrive, the hits
// that the server's alarm filters (templates with an alarm) found since the
// last poll. It belongs to no search session: the connection makes it with
// the server's alarm search, keeps it, and hands it the new alarm hits the
// poller learns of. It reads its hits from the alarm search, stamps each
// batch with the filter that found it, and gives the alarm search back once.
#include "middleware/results/SucheKinds.h"

class CSucheAlarm : public CSuche<CSucheAlarm> {
 public:
  CSucheAlarm();
  ~CSucheAlarm() override;

  // The connection binds the list: its side of the connection, the id of the
  // alarm search the server made, and loads outside the connection's
  // operations (parallel mode), as the poller makes them.
  void BindAlarm(ISearchSessionHost* host, USHORT alarmRechId);
  // The connection lets the list go with its session (a sign-out, a lost
  // session): it never reaches the connection again and sends nothing more.
  void Unbind();
  USHORT AlarmRechercheId();

  // Stamps the hits first..last with the filter's name and kind ("A" agency,
  // "C" cross, "W" watch item, in any case; anything else is not valid):
  // their number, or -1 for a range the list does not hold.
  LONG SetAlarmFilter(CString filterName, const CString& filterKind, ULONG first, ULONG last);
  // Gives the alarm search back (r_DestroyRecherche), at most once, and only
  // while the sign-in it was made in lasts. Quiet (the sign-out's, the last
  // release's): a failure is logged, not reported, the session ending anyway.
  void DestroyAlarmRecherche(bool quiet = false);
  bool AlarmRechercheAlive();

  // Its own alarm search, not a session's.
  Binding CurrentBinding() override;

  static AlarmFilterTyp FilterTypOf(const CString& kind);

 private:
  USHORT m_AlarmRechId = 0;
  bool m_AlarmRechercheAlive = true;
};

// The alarm list behind an IZavSuche; null for any other object.
CSucheAlarm* AsSucheAlarm(IZavSuche* suche);
