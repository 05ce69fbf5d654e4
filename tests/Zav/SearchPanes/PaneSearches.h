#pragma once
// What the search-tab panes' tests search on the server of the test: two
// stories its clustering tells apart, an agency search for a term and the
// hit count of a search.
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"

#include <gtest/gtest.h>

#include <string>

// Four glacier railway openings and three avalanche warnings, with the
// persons and places they name.
inline void AddClusterStories(CServerSession& server) {
  for (const char* place : {"Zermatt", "Saas-Fee", "Grindelwald", "Davos"})
    server.AddMessage("DPA", std::string("Gletscherbahn in ") + place + " eröffnet",
                      {"PERSON=Anna Berger", std::string("ORT=") + place});
  for (const char* place : {"Arosa", "Lenzerheide", "Klosters"})
    server.AddMessage("DPA", std::string("Lawinengefahr bei ") + place + " gestiegen", {std::string("ORT=") + place});
}

inline CComPtr<IZavSuche> AgencySearch(CServerSession& server, IZavRechercheAgentur* session, const char16_t* term) {
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  EXPECT_EQ(session->DoSuche(server.AgencyTemplate(session, term), TitleOnly, Time, RTNormal, 0, &errorPos, &found), S_OK);
  return found;
}

// −1 without a search.
inline LONG HitsOf(IZavSuche* search) {
  LONG hits = -1;
  if (search) search->get_m_NrOfTreffer(&hits);
  return hits;
}
