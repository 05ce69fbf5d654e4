#pragma once
// The connection's state of storage folders, cost centres and groups,
// options and recipients, with the user's own data sent to the server
// (e-mail address, shortcut). Its code: FoldersAndOptions.cpp.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

struct FolderOptionState {
  // What a session's end resets (ResetSession).
  void Reset();

  LONG m_AblageDayCount = -1;
  std::vector<CString> m_Kostenstellen;
  CString m_Gruppe;
  CString m_Emailaddress;
  CString m_LastUsername;
  CString m_UserShortcut;
  SHORT m_PSSpecialChars = 0;
};
