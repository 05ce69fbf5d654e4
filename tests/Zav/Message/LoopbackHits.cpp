/*
 * Signs the demo user in to a server object owned by the test, runs one search and keeps its first
 * hits for the caller. The constructor does all of this in order and returns at the first step
 * that fails, so a failure shows as null pointers or an empty list and not as an error. Pointers
 * handed out stay owned by this object.
 */
#include "LoopbackHits.h"

#include "../../middleware/search/SearchSessionFixture.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "server/protocol/FaultSwitches.h"
#include "server/store/ValueListCatalogue.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

class CLoopbackHitsImpl : public CLoopbackHits {
 public:
  CLoopbackHitsImpl(const char16_t* term, bool demoStories, const std::vector<std::string>& products)
      : m_server(false, [demoStories](zav::server::ServerOptions& options) { options.demoStories = demoStories; }),
        m_signIn(m_server) {
    // Rights are set before the sign-in so that the session starts with them. The list begins with
    // the default products, because the extra ones are meant to be added and not to replace them.
    if (!products.empty()) {
      zav::server::CatalogueRights rights;
      rights.products = zav::server::DefaultProducts();
      rights.products.insert(rights.products.end(), products.begin(), products.end());
      m_server.Server().Catalogue().SetRights("demo", rights);
    }
    if (m_signIn.Connect(u"demo", u"geheim").level != None) return;
    m_signedIn = true;
    if (FAILED(m_signIn.connection->CreateRechercheAgentur(CComBSTR(u"4711"), &m_session)) || !m_session) return;
    m_search = searchtest::SearchWith(m_session.get(), searchtest::TemplateOf<CSuchvorlageAgentur, IZavRechercheAgentur, IZavSuchvorlageAgentur>(m_session.get(), term).get());
    LONG count = 0;
    if (!m_search || FAILED(m_search->get_m_NrOfTreffer(&count))) return;
    // At most five hits are fetched: a count of 12 reads indexes 0 to 4. A hit that cannot be read
    // is skipped, so positions in m_hits can differ from the search's own.
    for (LONG i = 0; i < std::min<LONG>(count, 5); ++i) {
      CComPtr<IZavTreffer> hit;
      if (SUCCEEDED(m_search->get_m_Treffer(i, 0, &hit)) && hit) m_hits.emplace_back(hit.get());
    }
  }
  ~CLoopbackHitsImpl() override {
    // Hits, search and sessions are released before disconnecting. Left to the members' own
    // destructors, they would go only after DisConnect.
    m_hits.clear();
    m_search = nullptr;
    m_session = nullptr;
    m_cross = nullptr;
    ErrorLevel level = None;
    if (m_signedIn) m_signIn.connection->DisConnect(&level);
  }
  const std::vector<CComPtr<IUnknown>>& Hits() const override { return m_hits; }
  IUnknown* Search() const override { return m_search.get(); }
  IUnknown* Connection() const override { return static_cast<IZavConnection*>(m_signIn.connection.get()); }
  IUnknown* CrossSession() override {
    if (!m_cross && m_signedIn) m_signIn.connection->CreateRechercheCross(CComBSTR(u"4711"), &m_cross);
    return m_cross.get();
  }
  void Fault(const std::string& spec) override {
    // Old faults are cleared first, so a new spec replaces them, and one that does not parse
    // leaves none set.
    m_server.Core().Faults().Clear();
    if (spec.empty()) return;
    if (auto parsed = zav::server::CFaultSwitches::Parse(spec)) m_server.Core().Faults().Set(*parsed);
  }
  long ServerCalls(const char* procedure) const override {
    return static_cast<long>(m_server.Core().Counters().Calls(procedure));
  }

 private:
  // Declared before m_signIn, which is built on it and must be destroyed first.
  mutable zavtest::CTestServer m_server;
  signintest::CSignIn m_signIn;
  bool m_signedIn = false;
  CComPtr<IZavRechercheAgentur> m_session;
  CComPtr<IZavRechercheCross> m_cross;
  CComPtr<IZavSuche> m_search;
  std::vector<CComPtr<IUnknown>> m_hits;
};

} // namespace

std::unique_ptr<CLoopbackHits> CLoopbackHits::Search(const char16_t* term, bool demoStories,
                                                     const std::vector<std::string>& products) {
  return std::make_unique<CLoopbackHitsImpl>(term, demoStories, products);
}
