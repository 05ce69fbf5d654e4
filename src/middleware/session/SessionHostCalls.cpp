// What the search sessions' hits ask of the connection: a research client of
// their own for a long call, and the picture-chain sources.
#include "middleware/session/SessionListState.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"

std::unique_ptr<IRecheProcedures> CConnectionSessionHost::NewRecheClient() {
  return m_Connection.m_NewRecheClient ? m_Connection.m_NewRecheClient() : nullptr;
}

bool CConnectionSessionHost::IsImageChainSource(const CString& kuerzel) {
  return m_Connection.ValueLists().IsBilderketteQuelle(kuerzel);
}

ITrefferHost* CConnectionSessionHost::TrefferHost() { return &m_Connection.m_TrefferHost; }
