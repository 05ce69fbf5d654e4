// The members of IZavSuche that come with a later area (monitoring): until
// then a list does not offer them and answers E_NOTIMPL, changing nothing.
#include "middleware/results/Suche.h"
#include "middleware/results/SucheNevoMembers.h"

// Not offered: the parameters are named for the declarations only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZAV_NEVO_NOT_OFFERED(Method, Params) \
  HRESULT CSucheCore::Method Params { return E_NOTIMPL; }
ZAV_FOR_NEVO_MEMBERS(ZAV_NEVO_NOT_OFFERED)
#undef ZAV_NEVO_NOT_OFFERED
#pragma GCC diagnostic pop

HRESULT CSucheCore::get_m_NevoNote(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStationsHandledSelectedTL(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StationHandledSelectedTL(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::DeleteZorbTaskNevoSelectedTL() { return E_NOTIMPL; }
