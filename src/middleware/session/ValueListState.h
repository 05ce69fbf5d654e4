#pragma once
// The connection's state of value lists and permissions: the permission
// flags of the user and the captions of the special source groups. Its code:
// ValueLists.cpp.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <array>
#include <vector>

// The sixteen permission flags in the order of their getters.
enum PermissionFlag : int {
  kAgenturen, kZeitungen, kFirmen, kTermine, kAblagen, kReceiveNevoAblagen, kSendNevoAblagen, kFieldGroups,
  kSMS, kEmail, kEmailVolltext, kExternSearch, kNevoProfile, kNevo, kNewsCards, kLyrPlan, kPermissionCount
};

struct ValueListState {
  ValueListState();
  // What a session's end resets (ResetSession).
  void Reset();

  std::array<LONG, kPermissionCount> m_Permission{};
  std::vector<CString> m_Permissions;
  bool m_ValueListCacheEnabled = true;
  CString m_MetaRessortGruppenName;
  CString m_ServiceMeldungGruppenName;
};
