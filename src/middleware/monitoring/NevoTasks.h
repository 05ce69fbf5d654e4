#pragma once
// The station's editorial tasks as the monitoring connection serves them:
// what its folders' task lists ask of it (IZorbTaskHost), and the poller's
// task polls, which reach the inbox's task list through it (ISearchResult).
#include "middleware/connection/SearchSlots.h"
#include "middleware/results/ZorbTaskHost.h"

class CNevoConnection;
class CSucheZORB;

class CNevoTaskHost final : public IZorbTaskHost, public ISearchResult {
 public:
  explicit CNevoTaskHost(CNevoConnection& connection) : m_Connection(connection) {}

  // --- IZorbTaskHost ---------------------------------------------------------------------
  CString StationCode() override;
  CString RealUserName() override;
  std::vector<CString> MonitoredStations() override;
  bool HoldsTask(const CString& key) override;
  CComPtr<IZavSuche> FolderList(LONG rechercheId) override;
  Recipient ResolveRecipient(const CString& name) override;

  // --- ISearchResult: the poller's view of the inbox's tasks ----------------------------------
  bool FiltersTasksByRealName() override;
  CString TaskMarker(const CString& editor) override;
  void SetTaskMarker(const CString& editor, const CString& marker) override;
  // Closed tasks leave every folder but the completed one; new ones join the inbox.
  void DropKnownTasks(const IZorbTaskList& tasks) override;
  void AppendTasks(const IZorbTaskList& tasks) override;

  // The inbox's tasks forget the change tokens of the stations not in the list.
  void PruneStationTokens(const std::vector<CString>& stations);
  // The task list of the folder at that place, held; null when there is none.
  CComPtr<IZavSuche> TaskListAt(LONG place);

 private:
  CNevoConnection& m_Connection;
};
