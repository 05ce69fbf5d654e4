#pragma once
// The connection's state of storage folders, cost centres and groups,
// options and recipients, with the user's own data sent to the server
// (e-mail address, shortcut). Its code: FoldersAndOptions.cpp,
// StorageFolders.cpp, CostCentres.cpp, ServerOptions.cpp, Recipients.cpp.
#include "middleware/recipients/RecipientUser.h"
#include "middleware/session/AblageNamen.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "utility/LRUCache.h"

#include <atomic>
#include <map>
#include <mutex>
#include <memory>
#include <utility>
#include <vector>

struct FolderOptionState {
  // What a session's end resets (ResetSession).
  void Reset();

  LONG m_AblageDayCount = -1;
  // The names of the user's storage folders in the server's order, fetched
  // at the first read and dropped after every change of a folder.
  CAblageNamen m_AblageNamen;
  std::vector<CString> m_Kostenstellen;
  std::vector<CString> m_Gruppen;
  CString m_Gruppe;
  CString m_Emailaddress;
  CString m_LastUsername;
  CString m_UserShortcut;
  SHORT m_PSSpecialChars = 0;
  // The options of the section last loaded whole, by key.
  std::map<CString, CString> m_Options;
  // The recipients and stations of the login, loaded at their first use.
  // Loads on several threads (the program's and the monitoring connection's)
  // run one at a time; a reader that finds the list loaded reads it as it stands.
  std::vector<CComPtr<CComObject<CRecipientUser>>> m_RecipientUserListe;
  std::atomic<bool> m_RecipientUserGeladen = false;
  std::recursive_mutex m_RecipientLoadLock;
  std::unique_ptr<CLRUCache> m_RecipientEmailListe;
  NevoStationList m_NevoStationListe;
  bool m_NevoStationGeladen = false;
};
