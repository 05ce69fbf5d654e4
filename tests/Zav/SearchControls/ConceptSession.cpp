#include "ConceptSession.h"

#include "../../middleware/signin/SignInTestSupport.h"
#include "middleware/interfaces/IZavRechercheCross.h"

namespace {

class CLoopbackConceptSession : public CConceptSession {
 public:
  CLoopbackConceptSession() : m_signIn(m_server) {
    m_signedIn = m_signIn.Connect(u"demo", u"geheim").level == None;
    if (m_signedIn) m_signIn.connection->CreateRechercheCross(CComBSTR(u""), &m_cross);
  }
  ~CLoopbackConceptSession() override {
    m_cross = nullptr;
    ErrorLevel level = None;
    if (m_signedIn) m_signIn.connection->DisConnect(&level);
  }
  bool SignedIn() const override { return m_signedIn && m_cross; }
  IZavRecherche* Recherche() override { return m_cross; }

 private:
  zavtest::CTestServer m_server;
  signintest::CSignIn m_signIn;
  bool m_signedIn = false;
  CComPtr<IZavRechercheCross> m_cross;
};

} // namespace

std::unique_ptr<CConceptSession> CConceptSession::Start() { return std::make_unique<CLoopbackConceptSession>(); }
