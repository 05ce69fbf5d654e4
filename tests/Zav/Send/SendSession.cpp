/*
 * Gives a test a server that lives in its own process, together with the demo user's connection to
 * it. The constructor adds three accounts to the server's user file and only then signs the demo
 * user in; colleagues sign in on request, and their connections are kept until the destructor
 * disconnects them. Folders, call counts and faults go straight to the server's objects, not
 * through a connection.
 */
#include "SendSession.h"

#include "../../middleware/signin/SignInTestSupport.h"

#include "server/auth/PasswordHash.h"
#include "server/protocol/FaultSwitches.h"
#include "server/store/UserDataStore.h"

#include <gtest/gtest.h>

namespace {

class CLoopbackSendSession : public CSendSession {
 public:
  CLoopbackSendSession() {
    using namespace zav::server;
    // Loaded first, so that saving writes the accounts already in the file back along with these
    // three.
    CUserDirectory users = CUserDirectory::Load(m_server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
    users.Put(UserRecord{"kathrin", HashPassword("passwort", 1000), "", "Kathrin Kurz", "4711", "Redaktion"});
    users.Put(UserRecord{"fremd", HashPassword("passwort", 1000), "", "Fritz Fremd", "9999", "Andere"});
    users.Save(m_server.UsersPath());
    m_server.Server().UserData().PutShortcut("kollege", "KK");
    m_signedIn = m_signIn.Connect(u"demo", u"geheim").level == None;
  }
  ~CLoopbackSendSession() override {
    // Members are destroyed after this body, so the server is still there to take the disconnects.
    for (auto& other : m_others) {
      ErrorLevel level = None;
      other->DisConnect(&level);
    }
    ErrorLevel level = None;
    if (m_signIn.connection) m_signIn.connection->DisConnect(&level);
  }

  bool SignedIn() const override { return m_signedIn; }
  int Port() override { return m_server.Server().MainPort(); }
  IZavConnection* Connection() override { return m_signIn.connection.get(); }
  // SignIn leaves a reference in m_others, which keeps this raw pointer valid; null means the
  // sign-in failed.
  IZavConnection* Colleague(const char16_t* user) override { return SignIn(user).get(); }
  bool PutFolder(const std::string& owner, const std::string& name, const std::vector<long long>& numbers) override {
    zav::server::CUserDataStore& data = m_server.Server().UserData();
    if (!data.CreateFolder(owner, name)) return false;
    const auto folder = data.Folder(owner, name);
    if (!folder) return false;
    data.AddHits(folder->id, std::vector<std::int64_t>(numbers.begin(), numbers.end()));
    return true;
  }
  long long ServerCalls(const char* procedure) override { return m_server.Core().Counters().Calls(procedure); }
  void Fault(const std::string& spec) override {
    // Cleared first, so at most the fault named by spec is active afterwards.
    m_server.Core().Faults().Clear();
    if (spec.empty()) return;
    if (auto parsed = zav::server::CFaultSwitches::Parse(spec)) m_server.Core().Faults().Set(*parsed);
    else ADD_FAILURE() << "no fault " << spec;
  }

 private:
  CComPtr<CComObject<CZavConnection>> SignIn(const char16_t* user) {
    CComPtr<CComObject<CZavConnection>> other;
    if (FAILED(zav::com::MakeObject<CZavConnection>(other))) return nullptr;
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> account;
    ErrorLevel level = None;
    const HRESULT hr = other->Connect(CComBSTR(user), CComBSTR(u"passwort"), CComBSTR(u"test"), 0, 1,
                                      CComBSTR(u"6.8.2.0"), CComBSTR(u"de"), &doUpdate, &url, &account, &level);
    // Freed before the checks, so that a refused sign-in does not leak it; null is allowed.
    SysFreeString(url);
    if (FAILED(hr) || level != None) return nullptr;
    m_others.push_back(other);
    return other;
  }

  // Declared before m_signIn, which is built from it, and therefore destroyed last.
  zavtest::CTestServer m_server{false};
  signintest::CSignIn m_signIn{m_server};
  bool m_signedIn = false;
  std::vector<CComPtr<CComObject<CZavConnection>>> m_others;
};

} // namespace

std::unique_ptr<CSendSession> CSendSession::Start() { return std::make_unique<CLoopbackSendSession>(); }
