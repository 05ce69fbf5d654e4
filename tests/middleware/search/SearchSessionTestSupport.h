#pragma once
// Search sessions in tests: a connection signed in as the demo user against
// zavserver over loopback, templates of a session's kind searching a term
// over all time, and the counts a test reads.
#include "../signin/SignInTestSupport.h"
#include "../templates/TemplateTestSupport.h"
#include "ListTestSupport.h"
#include "middleware/interfaces/IZavRecherche.h"

#include <functional>
#include <string>
#include <vector>

namespace searchtest {

class SignedInTest : public ::testing::Test {
 protected:
  explicit SignedInTest(const std::string& extraIni = "",
                        const std::function<void(zav::server::ServerOptions&)>& adjust = {})
      : server(false, adjust), signIn(server, {}, extraIni) {
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  CZavConnection& connection() { return *signIn.connection; }
  zav::server::CServerCore& core() { return server.Core(); }
  std::int64_t Calls(const char* procedure) { return core().Counters().Calls(procedure); }

  // Signs out and in again: a new login with empty per-login lists.
  void SignInAgain() {
    ErrorLevel level = None;
    connection().DisConnect(&level);
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  zavtest::CTestServer server;
  signintest::CSignIn signIn;
};

// A new template of the session's kind for the term, from BEGIN to JETZT.
template <class Kind, class Session, class Template>
CComPtr<Template> TemplateOf(Session* session, const char16_t* term) {
  CComPtr<Template> t;
  EXPECT_EQ(session->MakeSuchvorlage(&t), S_OK);
  auto* core = dynamic_cast<Kind*>(t.get());
  core->m_Suchbegriff = term;
  core->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
  core->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
  return t;
}

// A plain search newest first, titles only.
template <class Session, class Template>
CComPtr<IZavSuche> SearchWith(Session* session, Template* t) {
  CComPtr<IZavSuche> suche;
  USHORT errorPos = 0;
  EXPECT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
  return suche;
}

// The connection's Information events the sign-in's sink has seen, in order.
inline std::vector<std::u16string> InformationLines(const signintest::CSignIn& signIn) {
  std::vector<std::u16string> lines;
  for (const auto& line : signIn.sink->dual)
    if (line.rfind(u"Information", 0) == 0) lines.push_back(line);
  return lines;
}

inline LONG Results(IZavRecherche* session) {
  LONG n = -1;
  EXPECT_EQ(session->get_m_NrOfSuchergebnisse(&n), S_OK);
  return n;
}

inline LONG Hits(IZavSuche* suche) {
  LONG n = -1;
  EXPECT_EQ(suche->get_m_NrOfTreffer(&n), S_OK);
  return n;
}

} // namespace searchtest
