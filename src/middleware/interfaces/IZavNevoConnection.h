#pragma once
// IZavNevoConnection: the monitoring connection, the second server session of
// the middleware, which signs in as one station of the monitoring service and
// serves the monitoring terminal: its storages, stations, day and night mode,
// note check boxes, the online state of recipients, server-side options, the
// editorial system's folder tree, and the lists of automatic filters and
// profiles. Members in the order of the type library.
#include "middleware/interfaces/IZavNevoStation.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

struct IZavNevoConnection : IUnknown {
  // --- session, state and polling
  virtual HRESULT DisConnect(ErrorLevel* retVal) = 0;
  virtual HRESULT Cleanup(USHORT countDays) = 0;
  virtual HRESULT get_m_State(ConnectionState* pVal) = 0;
  virtual HRESULT get_m_NevoModus(NevoModus* pVal) = 0;
  virtual HRESULT put_m_NevoModus(NevoModus newVal) = 0;
  virtual HRESULT get_m_Benutzername(BSTR* pVal) = 0;
  virtual HRESULT get_m_NevoStation(IZavNevoStation** pVal) = 0;
  // lock: a PollerMessagesLock value; S_OK once the lock is taken or given back, a failure otherwise.
  virtual HRESULT PollerMessagesUnLock(LONG lock) = 0;
  virtual HRESULT PollerUnLock(LONG lock) = 0;
  virtual HRESULT PollerUnLockGUI(LONG lock) = 0;
  virtual HRESULT get_m_Canceled(LONG* pVal) = 0;
  virtual HRESULT put_m_Canceled(LONG newVal) = 0;
  // --- storages, stations, recipients and options
  virtual HRESULT get_m_NrOfRechercheNevo(LONG* count) = 0;
  virtual HRESULT get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) = 0;
  virtual HRESULT CreateRechercheNevo(BSTR name, LONG* rechercheIndex, IZavRechercheNevo** rech) = 0;
  virtual HRESULT DeleteRechercheNevo(BSTR name) = 0;
  virtual HRESULT RenameRechercheNevo(BSTR name, BSTR newName) = 0;
  virtual HRESULT IndexRechercheNevo(BSTR name, LONG* rechercheIndex) = 0;
  virtual HRESULT SearchNevoStation(BSTR searchstring, IZavNevoStation** station) = 0;
  virtual HRESULT GetOption(BSTR sectionName, BSTR key, BSTR* value) = 0;
  virtual HRESULT SetOption(BSTR sectionName, BSTR key, BSTR value) = 0;
  virtual HRESULT DeleteOption(BSTR sectionName, BSTR key) = 0;
  virtual HRESULT GetOptions(BSTR sectionName, LONG* count) = 0;
  virtual HRESULT GetOptionsValue(BSTR key, BSTR* value) = 0;
  virtual HRESULT get_m_NrOfNoteChecks(LONG* count) = 0;
  virtual HRESULT get_m_NoteCheckBoxText(LONG index, BSTR* text) = 0;
  virtual HRESULT get_m_NoteCheckNoteText(LONG index, BSTR* text) = 0;
  virtual HRESULT get_m_NrOfOwnedNevoStations(LONG* count) = 0;
  virtual HRESULT get_m_OwnedNevoStationKuerzel(LONG index, BSTR* kuerzel) = 0;
  virtual HRESULT ClearUserPolling() = 0;
  virtual HRESULT AddUserPolling(BSTR userName, RecipientEditorTyp editorTyp) = 0;
  virtual HRESULT RemoveUserPolling(BSTR userName, RecipientEditorTyp editorTyp) = 0;
  virtual HRESULT get_m_UserOnline(BSTR userName, RecipientEditorTyp editorTyp, LONG* online) = 0;
  virtual HRESULT GetNevoAutomaticFilterList(IZavNevoAutomaticFilterList** list) = 0;
  virtual HRESULT GetNevoProfileList(IZavNevoProfileList** list) = 0;
  virtual HRESULT GetZorbFolders(LONG refresh, IZavZorbFolder** folder) = 0;
  virtual HRESULT GetZorbFolder(BSTR zorbFolderId, IZavZorbFolder** folder) = 0;
  virtual HRESULT GetZorbFolderByPath(BSTR zorbFolderPath, IZavZorbFolder** folder) = 0;
  virtual HRESULT AddMonitoringStation(BSTR val) = 0;
  virtual HRESULT ClearMonitoringStations() = 0;
  virtual HRESULT get_m_DuplicatesMove2Complete(LONG* pVal) = 0;
  virtual HRESULT put_m_DuplicatesMove2Complete(LONG newVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoConnection, u"{5E9DD24E-949C-432D-B4F2-71BD3CCABC8A}");
