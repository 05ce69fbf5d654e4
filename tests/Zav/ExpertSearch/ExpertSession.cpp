#include "ExpertSession.h"

#include "../../middleware/signin/SignInTestSupport.h"
#include "middleware/interfaces/IZavRechercheCross.h"

namespace {

class CLoopbackExpertSession : public CExpertSession {
 public:
  CLoopbackExpertSession() : m_signIn(m_server) {
    m_signedIn = m_signIn.Connect(u"demo", u"geheim").level == None;
    if (m_signedIn) m_signIn.connection->CreateRechercheCross(CComBSTR(u""), &m_cross);
  }
  ~CLoopbackExpertSession() override {
    m_cross = nullptr;
    ErrorLevel level = None;
    if (m_signedIn) m_signIn.connection->DisConnect(&level);
  }
  bool SignedIn() const override { return m_signedIn && m_cross; }
  IZavRecherche* Recherche() override { return m_cross; }
  IZavConnection* Connection() override { return m_signIn.connection; }
  CComPtr<IZavExpertenTyp> Fields() override {
    CComPtr<IZavExpertenTyp> fields;
    m_signIn.connection->CalculateFields(nullptr, CComBSTR(u""), &fields);
    return fields;
  }

 private:
  zavtest::CTestServer m_server;
  signintest::CSignIn m_signIn;
  bool m_signedIn = false;
  CComPtr<IZavRechercheCross> m_cross;
};

} // namespace

std::unique_ptr<CExpertSession> CExpertSession::Start() { return std::make_unique<CLoopbackExpertSession>(); }
