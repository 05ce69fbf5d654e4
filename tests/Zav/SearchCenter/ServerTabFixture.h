#pragma once
// The fixture of search tabs against zavserver in this process: one session
// for the suite, seeded with the demo's templates by Seed; every test's
// message boxes recorded and answered with kReply; a tab bound to a mode.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace sctest {

template <std::size_t (CServerSession::*Seed)(), int kReply>
class ServerTabTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::Start().release();
    ASSERT_TRUE(session->SignedIn());
    ASSERT_GT((session->*Seed)(), 0u);
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  ServerTabTest() {
    previousBoxes = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return kReply;
    });
  }
  ~ServerTabTest() override {
    services.JoinAll();
    zui::setMessageBoxHandler(previousBoxes);
  }
  void Bind(SearchTabLayout& t, int mode) {
    ASSERT_TRUE(t.center && t.sources);
    ASSERT_TRUE(t.center->InitForTab(mode, 0, true));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !t.center->IsBinding(); }, 30000));
    ASSERT_TRUE(t.center->HasRecherche());
  }

  static inline CServerSession* session = nullptr;
  std::vector<QString> boxes;
  zui::MessageBoxHandler previousBoxes;
  Settings settings;
  ServerServices services{*session};
};

} // namespace sctest
