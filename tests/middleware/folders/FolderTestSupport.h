#pragma once
// A signed-in connection against zavserver over loopback, with a colleague of
// the same customer who can sign in on a connection of his own, the server's
// per-user store at hand and the procedure calls the server counted.
#include "../signin/SignInTestSupport.h"

#include "server/auth/PasswordHash.h"
#include "server/store/UserDataStore.h"

namespace foldertest {

inline CString Text(const CComBSTR& text) { return CString(std::u16string(text.view())); }

class FolderTest : public ::testing::Test {
 protected:
  FolderTest() {
    using namespace zav::server;
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
    users.Put(UserRecord{"fremd", HashPassword("passwort", 1000), "", "Fritz Fremd", "9999", "Andere"});
    users.Save(server.UsersPath());
  }

  ErrorLevel SignIn() { return signIn.Connect(u"demo", u"geheim").level; }
  CZavConnection& connection() { return *signIn.connection; }
  zav::server::CUserDataStore& Store() { return server.Server().UserData(); }
  std::int64_t Calls(const char* procedure) { return server.Core().Counters().Calls(procedure); }

  // A second connection object in the same settings, signed in as that user.
  CComPtr<CComObject<CZavConnection>> Colleague(const char16_t* user = u"kollege") {
    CComPtr<CComObject<CZavConnection>> other;
    EXPECT_EQ(zav::com::MakeObject<CZavConnection>(other), S_OK);
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> account;
    ErrorLevel level = None;
    EXPECT_EQ(other->Connect(CComBSTR(user), CComBSTR(u"passwort"), CComBSTR(u"test"), 0, 1, CComBSTR(u"6.8.2.0"),
                             CComBSTR(u"de"), &doUpdate, &url, &account, &level),
              S_OK);
    SysFreeString(url);
    EXPECT_EQ(level, None);
    m_others.push_back(other);
    return other;
  }

  ~FolderTest() override {
    for (auto& other : m_others) {
      ErrorLevel level = None;
      other->DisConnect(&level);
    }
  }

  zavtest::CTestServer server{false};
  signintest::CSignIn signIn{server};

 private:
  std::vector<CComPtr<CComObject<CZavConnection>>> m_others;
};

} // namespace foldertest
