/*
 * Runs one server for a whole test suite and gives each test a fresh agency session on it. The
 * suite's set-up signs in and adds four messages on one topic and three on another; Search then
 * queries the current session and Clustered waits until the clusters are there.
 */
#pragma once
// The visualisation tests' server: a zavserver with two stories its
// clustering tells apart, agency searches on it, and searches it has
// clustered.
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <string>

class ServerSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::English);
    // The raw pointer takes over ownership here; TearDownTestSuite deletes it and clears it for
    // the next suite.
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    for (const char* place : {"Zermatt", "Saas-Fee", "Grindelwald", "Davos"})
      server->AddMessage("DPA", std::string("Gletscherbahn in ") + place + " eröffnet");
    for (const char* place : {"Arosa", "Lenzerheide", "Klosters"})
      server->AddMessage("DPA", std::string("Lawinengefahr bei ") + place + " gestiegen");
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK); }
  CComPtr<IZavSuche> Search(const char16_t* term) {
    USHORT errorPos = 0;
    CComPtr<IZavSuche> found;
    EXPECT_EQ(session->DoSuche(server->AgencyTemplate(session, term), TitleOnly, Time, RTNormal, 0, &errorPos, &found),
              S_OK);
    return found;
  }
  // The search, clustered by the server.
  CComPtr<IZavSuche> Clustered(const char16_t* term) {
    CComPtr<IZavSuche> search = Search(term);
    ErrorLevel level = StopOp;
    EXPECT_EQ(search->StartClustering(Tag, &level), S_OK);
    // StartClustering returns before the clusters exist, so the state is polled while events keep
    // running.
    EXPECT_TRUE(zuitest::pumpUntil([&] {
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    return search;
  }

  static inline CServerSession* server = nullptr;
  CComPtr<IZavRechercheAgentur> session;
};
