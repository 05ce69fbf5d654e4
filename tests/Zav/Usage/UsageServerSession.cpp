/*
 * Wraps the middleware's server-session fixture as an ordinary object: construction sets it up,
 * adds two users and signs in, and destruction takes it down again. RecordDocument writes straight
 * into the server's usage log, while Query hands out an object created by the signed-in
 * connection.
 */
#include "UsageServerSession.h"

#include "../../middleware/session/ServerSessionFixture.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/store/UsageLog.h"

namespace {

class CUsageServerSessionImpl : public CUsageServerSession, public sessiontest::ServerSessionTest {
 public:
  CUsageServerSessionImpl() {
    SetUp();
    // The customer's users of the server's usage list, as users of the user file.
    auto users = zav::server::CUserDirectory::Load(server.UsersPath());
    users.Put({"redaktion1", zav::server::HashPassword("x", 1000), "", "Redaktion", "4711", "Redaktion"});
    users.Put({"praktikant", zav::server::HashPassword("x", 1000), "", "Praktikant", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    SignIn();
  }
  ~CUsageServerSessionImpl() override {
    // The query came from the connection, so its reference goes before TearDown ends the session.
    m_query.Release();
    TearDown();
  }
  void TestBody() override {}
  void RecordDocument(const std::string& user, const std::string& day, const std::string& source) override {
    if (zav::server::CUsageLog* log = server.Core().Usage()) {
      log->RecordSearch(user, day);
      log->RecordDocument(user, day, source, "ZAV_MELDUNGSTEXT", 10);
    }
  }
  CComPtr<IZavRechercheVDBD> Query() override {
    // Created at the first call and shared afterwards; if creation leaves it empty, the next call
    // tries again.
    if (!m_query) connection->CreateRechercheVDBD(&m_query);
    return m_query;
  }

 private:
  CComPtr<IZavRechercheVDBD> m_query;
};

} // namespace

std::unique_ptr<CUsageServerSession> CUsageServerSession::Start() { return std::make_unique<CUsageServerSessionImpl>(); }
