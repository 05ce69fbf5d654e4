#pragma once
// CSucheZORB: the open tasks the editorial system assigns to the station,
// the task half of a monitoring folder's merged list. A task is a hit of
// kind 'M' whose fields name its key ("MELDUNGSKEY"), state ("STATUS=O" or
// "C"), assignee ("ASSIGNEDTO") and type. Only the inbox fetches and is
// polled; the other folders hold the tasks moved into them. Forwarding and
// closing in the editorial system: SucheZorbForward.cpp.
#include "middleware/results/SucheKinds.h"

#include <map>
#include <mutex>

class CSucheMergeNevo;
class IZorbTaskHost;

class CSucheZORB : public CSuche<CSucheZORB> {
 public:
  static constexpr LONG kCompleteFolder = 2; // the station's fixed place of the completed folder
  CSucheZORB() : CSuche(CrossRe) {}

  // The merged list that holds this one (uncounted); it announces the tasks.
  void SetMergeParent(CSucheMergeNevo* parent);
  CSucheMergeNevo* GetMergeParent() const;
  // Binds the list to its folder; a shown list (the station's inbox) fetches
  // the station's open tasks and queues their poll, except in the Kiv edition.
  void InitZorb(ISucheSession* session, bool show, bool fetchUserTasks);
  bool GetFetchUserTasks() const;
  // A poll's records: the open ones no folder holds yet join this list (and are
  // announced); the closed ones this list holds go into the completed folder.
  void AddNewTasks(std::vector<TrefferRecord> records);
  void RemoveClosedTasks(const std::vector<TrefferRecord>& records);
  // A task moved here from another folder; false when no hit could be made.
  bool AddTaskFromRecord(const TrefferRecord& record, bool update);
  // The change token of a station's tasks (empty or own code: the own station's).
  CString GetStationToken(const CString& station);
  void SetStationToken(const CString& station, const CString& token);
  // Empties the token of every other station not in the list.
  void PruneStationTokens(const std::vector<CString>& stations);
  bool HoldsTaskKey(const CString& key);
  LONG TaskCount();

  // Moves the selected tasks into the folder of that server id (closing them
  // first in the editorial system when asked and the target is the completed folder).
  HRESULT MoveTasks(LONG targetRechId, bool closeZorbTasks);
  // Closes the selected tasks (only those owned here with ownedOnly) and,
  // unless keep, moves them into the completed folder (SucheZorbForward.cpp).
  HRESULT CloseAufgaben(bool keep, bool ownedOnly);
  // Forwards the selected tasks to the recipients (SucheZorbForward.cpp).
  virtual HRESULT ForwardAufgaben(NevoRecipientTyp recipientTyp, const CString& note, bool moveTreffer,
                                  LONG forceSend, LONG* pbSuccess);

  // --- IZavSuche -------------------------------------------------------------------
  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                               LONG* pbSuccess) override;
  ZAV_NEVO_MEMBERS
  HRESULT get_m_NevoNote(LONG index, BSTR* note) override;
  HRESULT get_m_NrOfStationsHandledSelectedTL(LONG* pVal) override;
  HRESULT get_m_StationHandledSelectedTL(LONG index, BSTR* pVal) override;
  HRESULT DeleteZorbTaskNevoSelectedTL() override;

  // --- the list's hits ----------------------------------------------------------------
  LONG MapTrefferIndex(LONG index) override;
  IZavSuche* Suche() override;
  // A task is complete when it arrives: nothing to load.
  HRESULT GetTreffer(ULONG, bool) override { return S_OK; }
  HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText, char16_t recordKind,
                     const CString& uniKey, CString& text) override;
  // There is no search of the tasks on the server.
  void DoRechercheProduct(USHORT, LONG&, RpcErrorStatus&) override {}

  // Record accessors.
  static CString GetRecordField(const TrefferRecord& record, std::u16string_view name);
  static bool IsOpenTask(const TrefferRecord& record);
  static bool IsClosedTask(const TrefferRecord& record);

 private:
  IZorbTaskHost* TaskHost();
  // The task at an index: its key, assignee, type and whether the station owns it.
  CString GetTaskKey(LONG index);
  CString GetTaskAssignedTo(LONG index);
  bool IsInfoTask(LONG index);
  bool IsTaskOwnedAt(LONG index);
  bool HasTaskAt(LONG index);
  CComPtr<IZavTreffer> TaskAt(LONG index);
  // Appends the records as new tasks (filled at once) and announces them.
  void AppendTaskRecords(std::vector<TrefferRecord> records, bool update);
  // This folder's place among the station's folders.
  LONG FolderIndex();

  std::vector<TrefferRecord> m_Tasks; // each task's record, by index (m_Mutex)
  // One move of tasks at a time: the user's close or move and the poller
  // taking closed tasks away each choose their tasks and move them under
  // it, so no task is moved twice. The poller takes it holding its event
  // list's lock: nothing under it may wait for that lock.
  std::recursive_mutex m_TaskMoves;
  // The hold on m_TaskMoves. The folders the moves filled have their
  // messages initialised on the server (which may take the event list's
  // lock) once the outermost hold has let go.
  class CTaskMoveHold {
   public:
    explicit CTaskMoveHold(CSucheZORB& list);
    ~CTaskMoveHold();
    CTaskMoveHold(const CTaskMoveHold&) = delete;
    CTaskMoveHold& operator=(const CTaskMoveHold&) = delete;

   private:
    CSucheZORB& m_List;
  };
  int m_TaskMoveDepth = 0;                              // under m_TaskMoves
  std::vector<CComPtr<IZavSuche>> m_FoldersToInit;      // under m_TaskMoves
  std::vector<CString> m_NotOwnedStations;
  bool m_FetchUserTasks = true;
  CSucheMergeNevo* m_MergeParent = nullptr;
  CString m_AufgabenToken;
  std::map<CString, CString> m_StationTokens;
};
