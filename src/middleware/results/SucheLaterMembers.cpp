// The members of IZavSuche that come with a later area (monitoring): until
// then a list does not offer them and answers E_NOTIMPL, changing nothing.
#include "middleware/results/Suche.h"

HRESULT CSucheCore::DoMoveNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLSuche(IZavSuche*, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLRechId(LONG, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLERI(LONG, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLSuche(IZavSuche*) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLRechId(LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLERI(LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::SetNevoStatusSelectedTL(NevoStatus, BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfNevoNotes(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NevoNote(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::SetNoteNevoSelectedTL(BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::DeleteNoteNevoSelectedTL() { return E_NOTIMPL; }
HRESULT CSucheCore::SetCategorySelectedTL(USHORT) { return E_NOTIMPL; }
HRESULT CSucheCore::GetNevoStatusHistory(LONG, NevoHistoryStatus, IZavNevoStatusHistory**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStationsHandledSelectedTL(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StationHandledSelectedTL(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StationTasksNotOwnedSelectedTL(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::DeleteZorbTaskNevoSelectedTL() { return E_NOTIMPL; }
