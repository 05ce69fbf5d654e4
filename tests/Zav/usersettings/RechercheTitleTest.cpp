// The monitoring inbox's title with the hit count of the connection's inbox.
#include "ServerSession.h"
#include "app/helpers/RechercheTitle.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(RechercheTitleTest, TheInboxTitleCountsTheInboxListOfTheConnection) {
  // The expected titles below are German literals, so the language is fixed first.
  zui::setLanguage(zui::Language::German);
  const std::unique_ptr<CServerSession> server = CServerSession::StartWithProducts({"EMO_ZAVINB"});
  ASSERT_TRUE(server->SignedIn());
  // The count is read before the title, so the two agree only while no message arrives in between.
  const std::optional<LONG> hits = InboxHitCount(server->Connection());
  ASSERT_TRUE(hits);
  EXPECT_EQ(GetRechercheTypeTitle(server->Connection(), 6, false), CString::Formatted(u"Eingang [%d]", *hits));
  // The fourth argument drops the count, and a null connection below gives the same bare title.
  EXPECT_EQ(GetRechercheTypeTitle(server->Connection(), 6, false, true), u"Eingang");
  EXPECT_EQ(GetRechercheTypeTitle(server->Connection(), 0, true), u"Agenturen (Neues Fenster)");
  EXPECT_EQ(GetRechercheTypeTitle(nullptr, 6, false), u"Eingang");

  // Without EMO_ZAVINB the count is nullopt, not 0.
  const std::unique_ptr<CServerSession> withoutInbox = CServerSession::Start();
  EXPECT_EQ(InboxHitCount(withoutInbox->Connection()), std::nullopt) << "a user who receives no storages";
}

} // namespace
