#pragma once
// The visualisation tests' server: a zavserver with two stories its
// clustering tells apart, and agency searches on it.
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <string>

class ServerSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::English);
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

  static inline CServerSession* server = nullptr;
  CComPtr<IZavRechercheAgentur> session;
};
