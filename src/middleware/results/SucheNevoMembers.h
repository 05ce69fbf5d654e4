#pragma once
// The monitoring members of IZavSuche that the result lists declare alike:
// the core answers them with E_NOTIMPL (SucheLaterMembers.cpp), the
// monitoring folder's list, the editorial tasks' list and the merged list
// with their own bodies. A class declares them all with the one line
// ZAV_NEVO_MEMBERS; ZAV_FOR_NEVO_MEMBERS(X) names each as X(method, parameters).
#define ZAV_FOR_NEVO_MEMBERS(X)                                                                                   \
  X(DoMoveNevoSelectedTLSucheTreffer, (IZavTreffer* pTrefferToMove, IZavSuche* targetSuche, LONG closeZorbTasks)) \
  X(DoMoveNevoSelectedTLSuche, (IZavSuche* targetSuche, LONG closeZorbTasks))                                     \
  X(DoMoveNevoSelectedTLRechId, (LONG targetRechId, LONG closeZorbTasks))                                         \
  X(DoMoveNevoSelectedTLERI, (LONG targetERI, LONG closeZorbTasks))                                               \
  X(DoCopyNevoSelectedTLSucheTreffer, (IZavTreffer* pTrefferToCopy, IZavSuche* targetSuche))                      \
  X(DoCopyNevoSelectedTLSuche, (IZavSuche* targetSuche))                                                          \
  X(DoCopyNevoSelectedTLRechId, (LONG targetRechId))                                                              \
  X(DoCopyNevoSelectedTLERI, (LONG targetERI))                                                                    \
  X(SetNevoStatusSelectedTL, (NevoStatus status, BSTR note))                                                      \
  X(get_m_NrOfNevoNotes, (LONG* anzahl))                                                                          \
  X(SetNoteNevoSelectedTL, (BSTR note))                                                                           \
  X(DeleteNoteNevoSelectedTL, ())                                                                                 \
  X(SetCategorySelectedTL, (USHORT category))                                                                     \
  X(GetNevoStatusHistory, (LONG trefferIndex, NevoHistoryStatus status, IZavNevoStatusHistory** val))             \
  X(get_m_NrOfStationsTasksNotOwnedSelectedTL, (LONG* pVal))                                                      \
  X(get_m_StationTasksNotOwnedSelectedTL, (LONG index, BSTR* pVal))

#define ZAV_NEVO_MEMBER_DECLARATION(Method, Params) HRESULT Method Params override;
#define ZAV_NEVO_MEMBERS ZAV_FOR_NEVO_MEMBERS(ZAV_NEVO_MEMBER_DECLARATION)
