/*
 * Builds what the expert search tests need without an outside server: a demo session against a
 * test server in the same process, and fields assembled by hand. Start always returns an object,
 * even after a failed sign-in, so a test asks SignedIn before it uses the search or the
 * connection. MakeTestField needs no session; it turns nested test values into a tree of entries.
 */
#include "ExpertSession.h"

#include "../../middleware/signin/SignInTestSupport.h"
#include "../../middleware/templates/TemplateTestSupport.h"
#include "middleware/expert/DBEntry.h"
#include "middleware/interfaces/IZavRechercheCross.h"

namespace {

class CLoopbackExpertSession : public CExpertSession {
 public:
  CLoopbackExpertSession() : m_signIn(m_server) {
    m_signedIn = m_signIn.Connect(u"demo", u"geheim").level == None;
    if (m_signedIn) m_signIn.connection->CreateRechercheCross(CComBSTR(u""), &m_cross);
  }
  ~CLoopbackExpertSession() override {
    // The search came from the connection, so it is released before the sign-out.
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
  CComPtr<IUnknown> RelativeTime(const char16_t* keyword) override {
    return CComPtr<IUnknown>(static_cast<IZavSuchzeit*>(templatetest::Relative(keyword).get()));
  }
  long long ServerCalls(const char* procedure) override { return m_server.Core().Counters().Calls(procedure); }

 private:
  // Declared before m_signIn, which is built from it: members are destroyed in reverse order, so
  // the server outlives the sign-in.
  zavtest::CTestServer m_server;
  signintest::CSignIn m_signIn;
  bool m_signedIn = false;
  CComPtr<IZavRechercheCross> m_cross;
};

} // namespace

std::unique_ptr<CExpertSession> CExpertSession::Start() { return std::make_unique<CLoopbackExpertSession>(); }

namespace {

void AddValues(CDBEntry& parent, const std::vector<TestValue>& values, const std::u16string& op) {
  for (const TestValue& v : values) {
    auto value = CDBEntry::Make(CString(v.code), CString(v.name), 0, v.allowed ? 1 : 0);
    value->m_Anzahl = v.count;
    value->m_Operator = CString(op);
    AddValues(*value, v.values, op);
    parent.m_Wert.push_back(std::move(value));
  }
  // Set on leaves too, since the recursion reaches them with an empty list: a value without
  // children then counts as loaded with none.
  parent.m_ValuesLoaded = true;
}

} // namespace

CComPtr<IZavDBEntry> MakeTestField(const std::u16string& code, const std::u16string& name, std::vector<long> types,
                                   const std::vector<TestValue>& values, bool numeric,
                                   const std::u16string& valueOperator) {
  auto field = CDBEntry::Make(CString(code), CString(name), 10, 1);
  for (long t : types) field->m_Typ.push_back(t);
  field->m_Numerisch = numeric ? 1 : 0;
  AddValues(*field, values, valueOperator);
  return CComPtr<IZavDBEntry>(field.get());
}
