// The password change against zavserver: the new password counts at the next
// sign-in, a wrong old one is refused and changes nothing, and a change asked
// for at sign-in keeps the Password state for the next Connect.
#include "SignInTestSupport.h"

#include "middleware/resources/StringTable.h"

using namespace signintest;
using zavtest::CTestServer;

namespace {

ErrorLevel Change(CSignIn& s, const char16_t* password) {
  ErrorLevel level = Abort;
  EXPECT_EQ(s.connection->ChangePassword(CComBSTR(password), &level), S_OK);
  return level;
}

TEST(PasswordChangeTest, TheNewPasswordCountsAtTheNextSignIn) {
  CTestServer server;
  {
    CSignIn s(server);
    ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
    EXPECT_EQ(Change(s, u"neu-und-lang"), None);
    EXPECT_EQ(s.connection->m_User->Password(), u"neu-und-lang");
    EXPECT_EQ(s.State(), Connected);
    // Neither password reaches the log.
    EXPECT_FALSE(s.Logged(u"neu-und-lang"));
    EXPECT_FALSE(s.Logged(u"geheim"));
  }
  CSignIn old(server);
  EXPECT_FALSE(old.Connect(u"demo", u"geheim").user);
  EXPECT_EQ(old.State(), NotConnected);
  CSignIn fresh(server);
  EXPECT_EQ(fresh.Connect(u"demo", u"neu-und-lang").level, None);
  EXPECT_EQ(fresh.State(), Connected);
}

TEST(PasswordChangeTest, AWrongOldPasswordIsRefusedAndChangesNothing) {
  CTestServer server;
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  s.connection->m_User->SetLoginData(u"demo", u"falsch");
  s.sink->dual.clear();
  EXPECT_EQ(Change(s, u"neu-und-lang"), StopOp);
  EXPECT_EQ(s.connection->m_User->Password(), u"falsch");
  EXPECT_TRUE(s.Saw(zavnet::LoadResString(300).str()));
  EXPECT_EQ(s.connection->ChangePassword(CComBSTR(u"x"), nullptr), E_POINTER);
  // The stored password is still the old one.
  CSignIn again(server);
  EXPECT_EQ(again.Connect(u"demo", u"geheim").level, None);
}

TEST(PasswordChangeTest, AnExpiredPasswordIsChangedInThePasswordStateAndTheNextConnectSignsIn) {
  CTestServer server;
  CSignIn s(server);
  const ConnectResult expired = s.Connect(u"expired", u"alt");
  ASSERT_EQ(s.State(), Password);
  ASSERT_TRUE(expired.user);
  EXPECT_EQ(Change(s, u"ganz-neu"), None);
  EXPECT_EQ(s.State(), Password);
  EXPECT_EQ(s.connection->m_User->Password(), u"ganz-neu");
  EXPECT_EQ(s.Connect(u"expired", u"ganz-neu").level, None);
  EXPECT_EQ(s.State(), Connected);
}

TEST(PasswordChangeTest, WithoutASessionNoSessionIdIsSent) {
  CTestServer server;
  CSignIn s(server);
  // Only the host is chosen: the login client is open, nobody is signed in.
  s.connection->ReadSettings();
  ASSERT_GE(s.connection->ChooseAndOpenHost(), 0);
  ASSERT_EQ(zav::com::MakeObject<CUser>(s.connection->m_User), S_OK);
  s.connection->m_User->Init(u"demo", u"geheim", s.connection.get());
  EXPECT_EQ(s.connection->m_SessionId, 0u);
  EXPECT_EQ(Change(s, u"ohne-sitzung"), None);
  EXPECT_FALSE(s.Logged(u"sessionid"));
  CSignIn fresh(server);
  EXPECT_EQ(fresh.Connect(u"demo", u"ohne-sitzung").level, None);
}

} // namespace
