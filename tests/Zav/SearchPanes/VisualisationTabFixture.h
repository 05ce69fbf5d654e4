#pragma once
// What the visualisation host's tab tests share: a zavserver with the
// glacier and avalanche stories, signed in once for the suite in the
// language its texts are checked in, a fresh agency session for every test,
// and the pane's side of the host for the cluster tabs.
#include "PaneSearches.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <vector>

template <zui::Language kLanguage>
class CVisualisationTabTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(kLanguage);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK); }
  // Starts the search's clustering and waits for its clusters; call
  // it under ASSERT_NO_FATAL_FAILURE so a failure still ends the test.
  static void ClusterAndWait(IZavSuche* search) {
    ErrorLevel level = StopOp;
    ASSERT_EQ(search->StartClustering(Tag, &level), S_OK);
    ASSERT_TRUE(zuitest::pumpUntil([&] {
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
  }

  static inline CServerSession* server = nullptr;
  CComPtr<IZavRechercheAgentur> session;
};

// The pane's side of a cluster tab: what it is asked to cluster, to show
// and to cluster further, and the column layouts it is given to store.
class CClusterPane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message == WM_VIS_STARTCLUSTERING) {
      ++clusterings;
      return 1;
    }
    if (m.message == WM_VIS_RECLUSTER) {
      if (const auto* choice = reinterpret_cast<const ClusterChoice*>(m.lParam)) subClusters.push_back(choice->indices);
      return 1;
    }
    if (m.message == WM_VIS_LISTLAYOUT && m.lParam) {
      layouts.push_back(*reinterpret_cast<const QString*>(m.lParam));
      return 1;
    }
    if (m.message != WM_VIS_CLUSTERSELECTION) return 0;
    if (const auto* choice = reinterpret_cast<const ClusterChoice*>(m.lParam)) {
      shown.push_back(choice->indices);
      searches.push_back(choice->search);
    }
    return 1;
  }
  int clusterings = 0;
  std::vector<std::vector<int32_t>> shown;
  std::vector<std::vector<int32_t>> subClusters;
  std::vector<IZavSuche*> searches;
  std::vector<QString> layouts;
};
