// The user's special-characters switch and chosen group against the protocol
// server: stored on the server, read back at the next sign-in, per user;
// and the switch, the group and the e-mail address written on one thread
// while another reads them.
#include "SignInTestSupport.h"

#include "server/store/UserDataStore.h"

#include <atomic>
#include <thread>
#include <vector>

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

std::u16string Address(CZavConnection& c) {
  CComBSTR address;
  EXPECT_EQ(c.get_m_Emailaddress(&address), S_OK);
  return std::u16string(zav::com::BstrView(address));
}

// Values of very different lengths: a copy made while another thread
// assigns them reads a buffer being overwritten or freed, which shows as a
// value that is neither (or as the address sanitizer's report).
TEST(UserInfoRoundTrip, TheSwitchTheGroupAndTheAddressMayBeWrittenWhileOtherThreadsReadThem) {
  CTestServer server(false);
  ASSERT_TRUE(server.Core().UserData());
  const std::u16string groups[] = {u"Redaktion", u"Wirtschaft und Finanzen der Region, Ressort Landespolitik"};
  const std::u16string addresses[] = {u"kurz@example.org",
                                      u"eine.sehr.lange.adresse.der.redaktion.wirtschaft@example.org"};
  server.Core().UserData()->PutGroup("Redaktion");
  server.Core().UserData()->PutGroup("Wirtschaft und Finanzen der Region, Ressort Landespolitik");
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& c = *s.connection;
  constexpr int kRounds = 60, kReaders = 6;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  // The option sheet's writes run on a worker.
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      c.put_m_PSSpecialChars(i % 2);
      c.SetGroup(CComBSTR(groups[(i + 1) % 2].c_str()));
      c.put_m_Emailaddress(CComBSTR(addresses[i % 2].c_str()));
    }
    done = true;
  });
  // Meanwhile the user-interface thread and others read them.
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&] {
      while (!done) {
        LONG value = -7;
        c.get_m_PSSpecialChars(&value);
        CComBSTR group, address;
        c.get_m_ActiveGroup(&group);
        c.get_m_Emailaddress(&address);
        const std::u16string g(zav::com::BstrView(group)), a(zav::com::BstrView(address));
        if ((value != 0 && value != 1) || (g != groups[0] && g != groups[1]) ||
            (!a.empty() && a != addresses[0] && a != addresses[1]))
          ++torn;
        ++reads;
      }
    });
  writer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_GT(reads.load(), kRounds) << "the readers ran beside the writes";
  EXPECT_EQ(SpecialChars(c), 1);
  EXPECT_EQ(ActiveGroup(c), groups[0]);
  EXPECT_EQ(Address(c), addresses[1]);
}

} // namespace
