// Sign-on tickets of the web pages: single use, five minutes, bound to their
// user, bounded per user and in all; the portal page redeems one once and
// greets its user with the name as text, and refuses any other.
#include "server/auth/TicketStore.h"
#include "server/protocol/PortalPage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zav::server;

// The time is passed in as seconds, so expiry can be tested to the second without waiting.
TEST(TicketStoreTest, ATicketIsTakenOnceWithinItsLifetimeByItsUser) {
  CTicketStore store;
  const std::string early = store.Issue("demo", 1000), late = store.Issue("redaktion1", 1000);
  EXPECT_NE(early, late);
  EXPECT_EQ(early.size(), 32u);
  // The end of the lifetime is exclusive: with five minutes, a ticket issued at 1000 is accepted
  // at 1299 and refused at 1300.
  EXPECT_EQ(store.Redeem(early, 1000 + CTicketStore::kLifetimeSeconds - 1), std::optional<std::string>("demo"));
  EXPECT_EQ(store.Redeem(early, 1001), std::nullopt) << "used once";
  EXPECT_EQ(store.Redeem(late, 1000 + CTicketStore::kLifetimeSeconds), std::nullopt) << "expired";
  // The time 1000 lies within the lifetime, so this refusal shows that the expired attempt above
  // removed the ticket.
  EXPECT_EQ(store.Redeem(late, 1000), std::nullopt) << "an expired ticket is gone";
  const std::string back = store.Issue("demo", 2000);
  EXPECT_EQ(store.Redeem(back, 1999), std::nullopt) << "a clock set back makes no ticket valid";
  EXPECT_EQ(store.Redeem("", 2000), std::nullopt);
  // The ticket presented at 1999 is gone too: a refusal for a time before its issue also uses it
  // up.
  EXPECT_EQ(store.Size(), 0u);
}

TEST(TicketStoreTest, AUserHoldsAFewTicketsAndTheTableIsBounded) {
  CTicketStore store;
  std::vector<std::string> tickets;
  // The bound is inclusive, so the loop issues one ticket more than a user may hold and the last
  // issue pushes out the first.
  for (std::size_t i = 0; i <= CTicketStore::kMaxPerUser; ++i) tickets.push_back(store.Issue("demo", 10));
  const std::string other = store.Issue("redaktion1", 10);
  EXPECT_EQ(store.Size(), CTicketStore::kMaxPerUser + 1);
  EXPECT_EQ(store.Redeem(tickets.front(), 11), std::nullopt) << "the user's oldest made room";
  EXPECT_EQ(store.Redeem(tickets.back(), 11), std::optional<std::string>("demo"));
  EXPECT_EQ(store.Redeem(other, 11), std::optional<std::string>("redaktion1")) << "another user's ticket stays";

  // Each ticket has a different user, so the limit per user never applies and only the limit of
  // the whole table can hold the size down.
  for (std::size_t i = 0; i < CTicketStore::kMaxTickets + 10; ++i) store.Issue("u" + std::to_string(i), 20);
  EXPECT_EQ(store.Size(), CTicketStore::kMaxTickets);
  // Expired tickets go when new ones come.
  store.Issue("demo", 20 + CTicketStore::kLifetimeSeconds);
  // Tickets issued at 20 reach the end of their lifetime at just this second and the older ones
  // are past it, so only the new ticket remains.
  EXPECT_EQ(store.Size(), 1u);
}

TEST(PortalPageTest, AValidTicketSignsItsUserInOnceAndAnythingElseIsRefused) {
  CTicketStore store;
  // The name contains markup characters so that the page's escaping can be checked.
  const std::string ticket = store.Issue("Zoe <b>&", 100);
  HttpRequest request;
  request.method = "GET";
  // The ticket stands between other parameters, so it must be found by its name and not by its
  // position.
  request.path = std::string(kPortalPagePath) + "?utm_source=zav&ticket=" + ticket + "&utm_medium=client";
  const auto first = ServePortalPage(request, store, 101);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200u);
  EXPECT_NE(first->body.find("Willkommen, Zoe &lt;b&gt;&amp;"), std::string::npos) << first->body;
  // Together with the check above: the escaped name is there, and the raw tag appears nowhere else
  // in the page.
  EXPECT_EQ(first->body.find("<b>"), std::string::npos);
  EXPECT_NE(first->contentPolicy.find("default-src 'none'"), std::string::npos);
  // One second later the ticket would still be within its lifetime, so the 403 comes from its
  // first use.
  EXPECT_EQ(ServePortalPage(request, store, 102)->status, 403u) << "the second use";

  // Redeemed only at the end, still at second 101. If one of the cases used it up, the final
  // request would get 403 instead of 200.
  const std::string valid = store.Issue("demo", 100);
  struct Case {
    const char* name;
    std::string method, path;
    // False expects no answer at all, which is different from a 403: the page leaves other paths
    // and methods alone.
    bool served;
  } cases[] = {
      {"no ticket", "GET", kPortalPagePath, true},
      {"unknown ticket", "GET", std::string(kPortalPagePath) + "?ticket=00ff", true},
      {"a ticket's prefix", "GET", std::string(kPortalPagePath) + "?ticket=" + valid.substr(0, 31), true},
      {"broken escapes", "GET", std::string(kPortalPagePath) + "?ticket=%zz%4", true},
      {"another path", "GET", std::string(kPortalPagePath) + "x?ticket=" + valid, false},
      {"a post", "POST", std::string(kPortalPagePath) + "?ticket=" + valid, false},
  };
  for (const Case& c : cases) {
    request.method = c.method;
    request.path = c.path;
    const auto answer = ServePortalPage(request, store, 101);
    // The presence of an answer is checked before its status, as an empty optional must not be
    // dereferenced.
    ASSERT_EQ(answer.has_value(), c.served) << c.name;
    if (answer) {
      EXPECT_EQ(answer->status, 403u) << c.name;
    }
  }
  // The refusals left the valid ticket as it was.
  request.method = "GET";
  request.path = std::string(kPortalPagePath) + "?ticket=" + valid;
  EXPECT_EQ(ServePortalPage(request, store, 101)->status, 200u);
}

} // namespace
