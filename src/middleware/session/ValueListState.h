#pragma once
// The connection's state of value lists and permissions: the permission
// flags of the user and the value lists of the login (sources, relative
// times, source trees, cache files; middleware/valuelists), which the
// connection serves as their host. Its code: ValueLists.cpp.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <array>
#include <memory>
#include <vector>

class CValueLists;
class IValueListHost;

// The sixteen permission flags in the order of their getters.
enum PermissionFlag : int {
  kAgenturen, kZeitungen, kFirmen, kTermine, kAblagen, kReceiveNevoAblagen, kSendNevoAblagen, kFieldGroups,
  kSMS, kEmail, kEmailVolltext, kExternSearch, kNevoProfile, kNevo, kNewsCards, kLyrPlan, kPermissionCount
};

struct ValueListState {
  ValueListState();
  ~ValueListState();
  // What a session's end resets (ResetSession): the lists of the login go,
  // the switch of the cache files stays.
  void Reset();

  std::array<LONG, kPermissionCount> m_Permission{};
  std::vector<CString> m_Permissions;
  // Set up with the connection (CZavConnection::Construct).
  std::unique_ptr<IValueListHost> m_ValueListHost;
  std::unique_ptr<CValueLists> m_ValueLists;
};
