#pragma once
// Two stories the server's clustering tells apart, with the persons and
// places they name: four glacier railway openings and three avalanche warnings.
#include "ServerSession.h"

#include <string>

inline void AddClusterStories(CServerSession& server) {
  for (const char* place : {"Zermatt", "Saas-Fee", "Grindelwald", "Davos"})
    server.AddMessage("DPA", std::string("Gletscherbahn in ") + place + " eröffnet",
                      {"PERSON=Anna Berger", std::string("ORT=") + place});
  for (const char* place : {"Arosa", "Lenzerheide", "Klosters"})
    server.AddMessage("DPA", std::string("Lawinengefahr bei ") + place + " gestiegen", {std::string("ORT=") + place});
}
