// The user's special-characters switch and chosen group against the protocol
// server: stored on the server, read back at the next sign-in, per user;
// and the switch, the group and the e-mail address written on one thread
// while another reads them.
#include "SignInTestSupport.h"

#include "server/store/UserDataStore.h"

#include <atomic>
#include <thread>

using namespace signintest;
using zavtest::CTestServer;

namespace {

LONG SpecialChars(CZavConnection& c) {
  LONG value = -7;
  EXPECT_EQ(c.get_m_PSSpecialChars(&value), S_OK);
  return value;
}

std::u16string ActiveGroup(CZavConnection& c) {
  CComBSTR group;
  EXPECT_EQ(c.get_m_ActiveGroup(&group), S_OK);
  return std::u16string(zav::com::BstrView(group));
}

void SignOut(CSignIn& s) {
  ErrorLevel level = Fatal;
  ASSERT_EQ(s.connection->DisConnect(&level), S_OK);
  EXPECT_EQ(level, None);
}

TEST(UserInfoRoundTrip, SpecialCharactersAndTheGroupComeBackAtTheNextSignInForTheirUserOnly) {
  CTestServer server(false);
  ASSERT_TRUE(server.Core().UserData());
  server.Core().UserData()->PutGroup("Wirtschaft");
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  EXPECT_EQ(SpecialChars(*s.connection), 0);
  EXPECT_EQ(ActiveGroup(*s.connection), u"Redaktion");
  ASSERT_EQ(s.connection->put_m_PSSpecialChars(1), S_OK);
  ASSERT_EQ(s.connection->SetGroup(CComBSTR(u"Wirtschaft")), S_OK);
  SignOut(s);

  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  EXPECT_EQ(SpecialChars(*s.connection), 1);
  EXPECT_EQ(ActiveGroup(*s.connection), u"Wirtschaft");
  // Switched off again, it stays off.
  ASSERT_EQ(s.connection->put_m_PSSpecialChars(0), S_OK);
  SignOut(s);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  EXPECT_EQ(SpecialChars(*s.connection), 0);
  ASSERT_EQ(s.connection->put_m_PSSpecialChars(1), S_OK);
  EXPECT_FALSE(s.Saw(u"ErrorCallback"));
  SignOut(s);

  // Another user sees neither.
  ASSERT_EQ(s.Connect(u"soon", u"bald").level, None);
  EXPECT_EQ(SpecialChars(*s.connection), 0);
  EXPECT_EQ(ActiveGroup(*s.connection), u"G");
}

TEST(UserInfoRoundTrip, TheSwitchTheGroupAndTheAddressMayBeWrittenWhileAnotherThreadReadsThem) {
  CTestServer server(false);
  ASSERT_TRUE(server.Core().UserData());
  server.Core().UserData()->PutGroup("Wirtschaft und Finanzen der Region");
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& c = *s.connection;
  constexpr int kRounds = 40;
  std::atomic<int> written{0};
  // The option sheet's writes run on a worker.
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      c.put_m_PSSpecialChars(i % 2);
      c.SetGroup(CComBSTR(i % 2 ? u"Wirtschaft und Finanzen der Region" : u"Redaktion"));
      written = i + 1;
    }
  });
  // Meanwhile the user-interface thread reads them and changes the address.
  int round = 0;
  while (written < kRounds) {
    const LONG value = SpecialChars(c);
    EXPECT_TRUE(value == 0 || value == 1) << value;
    const std::u16string group = ActiveGroup(c);
    EXPECT_TRUE(group == u"Redaktion" || group == u"Wirtschaft und Finanzen der Region");
    const CComBSTR address(++round % 2 ? u"eine.lange.adresse.der.redaktion@example.org" : u"kurz@example.org");
    c.put_m_Emailaddress(address);
  }
  worker.join();
  EXPECT_EQ(SpecialChars(c), 1);
  EXPECT_EQ(ActiveGroup(c), u"Wirtschaft und Finanzen der Region");
}

} // namespace
