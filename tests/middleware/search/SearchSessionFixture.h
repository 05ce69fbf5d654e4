#pragma once
// A signed-in connection against zavserver over loopback, with the steps of
// the session tests: an agency session, a template with a term over the
// whole time range, a search and its hit count.
#include "../signin/SignInTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "middleware/search/RechercheAgentur.h"

namespace searchtest {

using namespace templatetest;

class CSearchSessionTest : public ::testing::Test {
 protected:
  explicit CSearchSessionTest(const std::string& extraIni = "",
                              const std::function<void(zav::server::ServerOptions&)>& adjust = {})
      : server(false, adjust), signIn(server, {}, extraIni) {
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  CZavConnection& connection() { return *signIn.connection; }
  zav::server::CServerCore& core() { return server.Core(); }
  std::int64_t Calls(const char* procedure) { return core().Counters().Calls(procedure); }

  CComPtr<IZavRechercheAgentur> Create(const char16_t* kostenstelle = u"4711") {
    CComPtr<IZavRechercheAgentur> session;
    EXPECT_EQ(connection().CreateRechercheAgentur(CComBSTR(kostenstelle), &session), S_OK);
    return session;
  }

  static CComPtr<IZavSuchvorlageAgentur> Template(IZavRechercheAgentur* session, const char16_t* term) {
    CComPtr<IZavSuchvorlageAgentur> t;
    EXPECT_EQ(session->MakeSuchvorlage(&t), S_OK);
    auto* core = dynamic_cast<CSuchvorlageAgentur*>(t.get());
    core->m_Suchbegriff = term;
    core->putref_m_SuchzeitVon(Relative(u"BEGIN"));
    core->putref_m_SuchzeitBis(Relative(u"JETZT"));
    return t;
  }

  CComPtr<IZavSuche> Search(IZavRechercheAgentur* session, IZavSuchvorlageAgentur* t) {
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    return suche;
  }

  static LONG Hits(IZavSuche* suche) {
    LONG hits = -1;
    EXPECT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    return hits;
  }

  // Signs out and in again: a new login with empty per-login lists.
  void SignInAgain() {
    ErrorLevel level = None;
    connection().DisConnect(&level);
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  zavtest::CTestServer server;
  signintest::CSignIn signIn;
};

} // namespace searchtest
