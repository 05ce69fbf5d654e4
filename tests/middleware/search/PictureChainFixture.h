#pragma once
// A signed-in agency session over a store that also holds a few stories of
// known shape: an AFP story ("Gletscherbahn eroeffnet") of three messages of
// which the middle one has a photo, an AFP story ("Gletscherbahn Fahrplan")
// of two messages without pictures, and a DPA message with a graphic. AFP is
// the server's picture-chain source, DPA is not.
#include "SearchSessionFixture.h"

#include "server/store/CorpusGenerator.h"

#include <ctime>

namespace searchtest {

class CPictureChainTest : public CSearchSessionTest {
 protected:
  static constexpr std::int64_t kOpened = 910001, kOpenedPhoto = 910002, kOpenedLast = 910003;
  static constexpr std::int64_t kTimetable = 910011, kTimetableLast = 910012, kGraphic = 910021;

  CPictureChainTest() {
    const std::int64_t now = std::time(nullptr);
    auto message = [&](std::int64_t number, const char* source, const char* title, std::int64_t age,
                       const char* picture) {
      zav::server::NewsDocument d;
      d.number = number;
      d.timestamp = now - age;
      d.source = source;
      d.section = "VER";
      d.language = "de";
      d.title = title;
      d.text = std::string(title) + ": Meldung " + std::to_string(number);
      if (picture) d.pictures.push_back({picture, "Bild zu " + std::to_string(number), zav::server::SamplePicturePng()});
      return d;
    };
    std::vector<zav::server::NewsDocument> docs{
        message(kOpened, "AFP", "Gletscherbahn eroeffnet", 3000, nullptr),
        message(kOpenedPhoto, "AFP", "Gletscherbahn eroeffnet", 2000, "image/png"),
        message(kOpenedLast, "AFP", "Gletscherbahn eroeffnet", 1000, nullptr),
        message(kTimetable, "AFP", "Gletscherbahn Fahrplan", 2500, nullptr),
        message(kTimetableLast, "AFP", "Gletscherbahn Fahrplan", 1500, nullptr),
        message(kGraphic, "DPA", "Gletscherbahn Bilanz", 500, "image/gif"),
    };
    core().Store().Insert(docs);
  }

  // The hits of a search for the word, by message number.
  struct Found {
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
    if (!found.suche) return found;
    for (LONG i = 0; i < Hits(found.suche); ++i) {
      CComPtr<IZavTreffer> hit;
      EXPECT_EQ(found.suche->get_m_Treffer(i, 0, &hit), S_OK);
      CComBSTR key;
      EXPECT_EQ(hit->get_m_MeldungsKey(&key), S_OK);
      found.hits[std::stoll(CString(std::u16string(zav::com::BstrView(key))).ToUtf8())] = hit;
    }
    return found;
  }

  static LONG Get(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(LONG*)) {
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
