#pragma once
// The agency (and cross) session's steps for the session tests: a session, a template
// with a term over the whole time range and a search.
#include "SearchSessionTestSupport.h"

#include "middleware/search/RechercheAgentur.h"
#include "middleware/search/RechercheCross.h"

namespace searchtest {

using namespace templatetest;

class CSearchSessionTest : public SignedInTest {
 protected:
  using SignedInTest::SignedInTest;

  CComPtr<IZavRechercheAgentur> Create(const char16_t* kostenstelle = u"4711") {
    CComPtr<IZavRechercheAgentur> session;
    EXPECT_EQ(connection().CreateRechercheAgentur(CComBSTR(kostenstelle), &session), S_OK);
    return session;
  }

  CComPtr<IZavRechercheCross> CreateCross() {
    CComPtr<IZavRechercheCross> session;
    EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }

  static CComPtr<IZavSuchvorlageAgentur> Template(IZavRechercheAgentur* session, const char16_t* term) {
    return TemplateOf<CSuchvorlageAgentur, IZavRechercheAgentur, IZavSuchvorlageAgentur>(session, term);
  }

  static CComPtr<IZavSuche> Search(IZavRechercheAgentur* session, IZavSuchvorlageAgentur* t) {
    return SearchWith(session, t);
  }
};

} // namespace searchtest
