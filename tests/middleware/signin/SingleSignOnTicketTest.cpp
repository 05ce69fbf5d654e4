// The web pages' sign-on ticket for a session opened with the identity
// provider's access token, against zavserver over loopback: the connection
// signs in with the token as single sign-on does, asks for a ticket without a
// password, and the portal page takes that ticket once.
#include "../../server/SignOnSupport.h"
#include "SignInTestSupport.h"

#include "server/protocol/PortalPage.h"

namespace {

using signintest::CSignIn;
using zavtest::CTestServer;

const std::string kSingleSignOnIni = "[SSO]\nSSOAUTHURL=http://127.0.0.1/idp/auth\n";

std::string Ticket(CZavConnection& connection) {
  CComBSTR ticket;
  EXPECT_EQ(connection.GetURLTicket(&ticket), S_OK);
  return ticket ? CString(std::u16string(zav::com::BstrView(ticket))).ToUtf8() : std::string();
}

zavtest::PageAnswer Portal(CTestServer& server, const std::string& ticket) {
  return zavtest::Fetch(server.Server().MainPort(), "GET",
                        std::string(zav::server::kPortalPagePath) + "?ticket=" + ticket + "&campaign=zav");
}

std::string Logged(CZavConnection& connection) {
  return connection.m_Log.m_pMemFile ? *connection.m_Log.m_pMemFile : std::string();
}

TEST(SingleSignOnTicketTest, ATokenSessionGetsATicketWithoutPasswordWhichThePortalTakesOnce) {
  CTestServer server(false, zavtest::WithProvider);
  CSignIn signIn(server, {}, kSingleSignOnIni);
  zav::server::CAccessTokens& tokens = *server.Core().AccessTokens();
  const std::string token = tokens.Sign(tokens.NewClaims("demo", "", server.Core().Now()));
  // The program hands the token over in the password's place; the name field is the provider's business.
  ASSERT_EQ(signIn.Connect(u"", CString::FromUtf8(token).c_str()).level, None);
  ASSERT_EQ(signIn.State(), Connected);

  const std::string ticket = Ticket(*signIn.connection);
  ASSERT_EQ(ticket.size(), 32u);
  EXPECT_EQ(Logged(*signIn.connection).find(token), std::string::npos) << "the token is never logged";
  const zavtest::PageAnswer first = Portal(server, ticket);
  EXPECT_EQ(first.Code(), 200u);
  EXPECT_NE(first.body.find("Willkommen, demo"), std::string::npos) << first.body;
  EXPECT_EQ(Portal(server, ticket).Code(), 403u) << "a ticket is taken once";
  // Each ask gives a new ticket of its own.
  const std::string second = Ticket(*signIn.connection);
  EXPECT_EQ(second.size(), 32u);
  EXPECT_NE(second, ticket);
  // The session vouches for its own user only.
  signIn.connection->m_RealUsername = u"anna";
  EXPECT_EQ(Ticket(*signIn.connection), "");
}

TEST(SingleSignOnTicketTest, APasswordSessionStillShowsItsPassword) {
  CTestServer server(false, zavtest::WithProvider);
  CSignIn signIn(server);
  ASSERT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  const std::string ticket = Ticket(*signIn.connection);
  ASSERT_EQ(ticket.size(), 32u);
  EXPECT_EQ(Portal(server, ticket).Code(), 200u);

  // Without its password, or with a wrong one, it gets none: only a session
  // signed in with a token is trusted as it stands.
  for (const char16_t* password : {u"", u"falsch"}) {
    signIn.connection->m_User->SetLoginData(u"demo", password);
    EXPECT_EQ(Ticket(*signIn.connection), "") << CString(password).ToUtf8();
  }
}

} // namespace
