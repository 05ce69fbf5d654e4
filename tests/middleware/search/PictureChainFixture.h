/*
 * Runs one search and indexes its hits by message number, so a test can pick a story's hit
 * whatever its place in the list. The stories enter the store after the base class has signed in
 * but before a test body searches.
 */
#pragma once
// A signed-in agency session over a store that also holds the picture-chain
// stories (PictureStories.h).
#include "SearchSessionFixture.h"

#include "../../server/PictureStories.h"

#include <map>

namespace searchtest {

class CPictureChainTest : public CSearchSessionTest {
 protected:
  using Stories = zavtest::PictureStories;
  static constexpr std::int64_t kOpened = Stories::kOpened, kOpenedPhoto = Stories::kOpenedPhoto,
                                kOpenedLast = Stories::kOpenedLast, kTimetable = Stories::kTimetable,
                                kGraphic = Stories::kGraphic;

  CPictureChainTest() { Stories::AddTo(core().Store()); }

  // The hits of a search for the word, by message number.
  struct Found {
    // Members are destroyed in reverse order: the hits go first, then their result, then the
    // session.
    CComPtr<IZavRechercheAgentur> session;
    CComPtr<IZavSuche> suche;
    std::map<std::int64_t, CComPtr<IZavTreffer>> hits;
  };
  Found SearchGletscherbahn(VorschauType vorschau = TitleOnly) {
    Found found;
    found.session = Create();
    USHORT errorPos = 0;
    EXPECT_EQ(found.session->DoSuche(Template(found.session, u"Gletscherbahn"), vorschau, Time, RTNormal, 0, &errorPos,
                                     &found.suche),
              S_OK);
    // DoSuche can return S_OK without a result; the map then stays empty, so look hits up with
    // find or at.
    if (!found.suche) return found;
    for (LONG i = 0; i < Hits(found.suche); ++i) {
      CComPtr<IZavTreffer> hit;
      EXPECT_EQ(found.suche->get_m_Treffer(i, 0, &hit), S_OK);
      CComBSTR key;
      EXPECT_EQ(hit->get_m_MeldungsKey(&key), S_OK);
      // The key text "123" becomes 123; stoll throws if the text does not start with a number.
      found.hits[std::stoll(CString(std::u16string(zav::com::BstrView(key))).ToUtf8())] = hit;
    }
    return found;
  }

  static LONG Get(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(LONG*)) {
    // Stays -1 if the getter fails without writing, since EXPECT_EQ does not stop the test.
    LONG value = -1;
    EXPECT_EQ((hit->*get)(&value), S_OK);
    return value;
  }
  static CString Typ(IZavAnhang* anhang) {
    CComBSTR typ;
    EXPECT_EQ(anhang->get_m_Typ(&typ), S_OK);
    return CString(std::u16string(zav::com::BstrView(typ)));
  }
};

} // namespace searchtest
