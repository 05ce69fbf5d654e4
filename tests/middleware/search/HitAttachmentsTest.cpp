// A hit's attachments and picture chain against zavserver over loopback:
// attachments marked for a request of their own load once on the first
// count, a preview page brings them with the hit, and the picture chain of a
// hit of a picture-chain source is a new list of the hit's story.
#include "PictureChainFixture.h"

#include "middleware/results/SessionSuche.h"

#include <set>

namespace {

using namespace searchtest;

// The tests look hits up by message number in what SearchGletscherbahn returns, then compare the
// server's call counters before and after reading a hit, so a load that is missing or repeated
// shows up as a wrong difference.
class HitAttachmentsTest : public CPictureChainTest {};

TEST_F(HitAttachmentsTest, MarkedAttachmentsLoadOnceOnTheFirstCount) {
  Found found = SearchGletscherbahn();
  ASSERT_EQ(found.hits.size(), 6u);
  struct Case {
    std::int64_t number;
    LONG ext, count;
    const char16_t* typ;
  };
  // The ext column is both the expected flag and the expected number of requests: TRUE adds 1 to
  // the counter, FALSE adds 0.
  for (const Case c : {Case{kOpenedPhoto, TRUE, 1, u"BILD"}, Case{kGraphic, TRUE, 1, u"GRAFIK"},
                       Case{kOpened, FALSE, 0, nullptr}}) {
    SCOPED_TRACE(c.number);
    // A borrowed pointer; found has to outlive it.
    IZavTreffer* hit = found.hits[c.number];
    const std::int64_t before = Calls("r_GetExtAttachmentInfo");
    EXPECT_EQ(Get(hit, &IZavTreffer::get_m_ExtAttachments), c.ext);
    EXPECT_EQ(Get(hit, &IZavTreffer::get_m_NrOfAttachments), c.count);
    // The second read must be answered from what the first one loaded, since the counter below is
    // compared after both.
    EXPECT_EQ(Get(hit, &IZavTreffer::get_m_NrOfAttachments), c.count);
    EXPECT_EQ(Calls("r_GetExtAttachmentInfo"), before + c.ext) << "one request at most, only for a marked hit";
    if (c.typ) {
      CComPtr<IZavAnhang> first, again;
      ASSERT_EQ(hit->get_m_Attachment(0, &first), S_OK);
      EXPECT_EQ(Typ(first), c.typ);
      ASSERT_EQ(hit->get_m_Attachment(0, &again), S_OK);
      EXPECT_EQ(again.get(), first.get());
    }
    // The first index below and the first above the valid range: -1 and 1 for a hit with one
    // attachment, -1 and 0 for the hit with none. LONG{-1} gives both list elements the same type,
    // which the braced list needs.
    for (const LONG outside : {LONG{-1}, c.count}) {
      CComPtr<IZavAnhang> none;
      EXPECT_EQ(hit->get_m_Attachment(outside, &none), E_FAIL);
      EXPECT_FALSE(none);
    }
    // For the hit without attachments index 0 is also out of range, so E_POINTER here shows that
    // the null check comes before the range check.
    EXPECT_EQ(hit->get_m_Attachment(0, nullptr), E_POINTER);
    EXPECT_EQ(hit->get_m_NrOfAttachments(nullptr), E_POINTER);
  }
}

TEST_F(HitAttachmentsTest, APreviewPageBringsTheAttachmentsWithTheHit) {
  // Taken before the search, so a request sent while the page loads would count as well.
  const std::int64_t before = Calls("r_GetExtAttachmentInfo");
  Found found = SearchGletscherbahn(Vorschau);
  IZavTreffer* hit = found.hits[kOpenedPhoto];
  ASSERT_TRUE(hit);
  // The same message carries the flag TRUE in a list searched without Vorschau.
  EXPECT_EQ(Get(hit, &IZavTreffer::get_m_ExtAttachments), FALSE);
  EXPECT_EQ(Get(hit, &IZavTreffer::get_m_NrOfAttachments), 1);
  CComPtr<IZavAnhang> anhang;
  ASSERT_EQ(hit->get_m_Attachment(0, &anhang), S_OK);
  EXPECT_EQ(Typ(anhang), u"BILD");
  EXPECT_EQ(Calls("r_GetExtAttachmentInfo"), before);
}

TEST_F(HitAttachmentsTest, ThePictureChainIsANewListOfTheHitsStory) {
  Found found = SearchGletscherbahn();
  IZavTreffer* hit = found.hits[kOpened];
  ASSERT_TRUE(hit);
  EXPECT_EQ(Get(hit, &IZavTreffer::IsImageChainPossible), TRUE);
  EXPECT_EQ(Get(found.hits[kGraphic], &IZavTreffer::IsImageChainPossible), FALSE) << "DPA has no picture chains";
  EXPECT_EQ(hit->IsImageChainPossible(nullptr), E_POINTER);
  EXPECT_EQ(hit->DoSucheBilderKette(0, nullptr), E_POINTER);

  CComPtr<IZavSuche> chain;
  ASSERT_EQ(hit->DoSucheBilderKette(0, &chain), S_OK);
  ASSERT_TRUE(chain);
  // An absolute count: the two calls with a null pointer above must not have reached the server.
  EXPECT_EQ(Calls("r_DoRechercheBilderKette"), 1);
  // Refers into the object chain holds, so it must not be used after chain is released below.
  auto& list = *SucheOf(chain.get());
  EXPECT_EQ(list.Suchtyp(), SuchType::Kette);
  EXPECT_EQ(list.Description(), u"Gletscherbahn");
  // Its own copy of the template, over the chain's period (the parent's ran from BEGIN to JETZT).
  CComPtr<IZavSuchvorlage> vorlage = list.Suchvorlage();
  ASSERT_TRUE(vorlage);
  EXPECT_NE(vorlage, SucheOf(found.suche.get())->Suchvorlage().get());
  CComPtr<IZavSuchzeit> von;
  ASSERT_EQ(vorlage->get_m_SuchzeitVon(&von), S_OK);
  ASSERT_TRUE(von);
  LONG year = 0;
  EXPECT_EQ(von->get_m_Jahr(&year), S_OK);
  EXPECT_GT(year, 2000) << "an absolute time from the period";
  ASSERT_EQ(Hits(chain), 3);
  // A set drops duplicates, so three hits that give three numbers are three different messages.
  std::set<std::int64_t> numbers;
  LONG photos = 0;
  for (LONG i = 0; i < 3; ++i) {
    CComPtr<IZavTreffer> member;
    ASSERT_EQ(chain->get_m_Treffer(i, 0, &member), S_OK);
    CComBSTR key;
    ASSERT_EQ(member->get_m_MeldungsKey(&key), S_OK);
    numbers.insert(std::stoll(CString(std::u16string(zav::com::BstrView(key))).ToUtf8()));
    // Only kOpenedPhoto has an attachment, so the sum over the members is 1.
    photos += Get(member, &IZavTreffer::get_m_NrOfAttachments);
  }
  EXPECT_EQ(numbers, (std::set<std::int64_t>{kOpened, kOpenedPhoto, kOpenedLast}));
  EXPECT_EQ(photos, 1);
  chain.Release();

  // A hit whose list has gone asks nothing.
  CComPtr<IZavTreffer> orphan = hit;
  // orphan already holds its own reference, so the hit survives when the map entries and then the
  // list go; without it, hit would dangle.
  found.hits.clear();
  found.suche.Release();
  CComPtr<IZavSuche> none;
  // S_OK comes with a null list, so a caller has to test the pointer and not just the result.
  EXPECT_EQ(orphan->DoSucheBilderKette(0, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(Calls("r_DoRechercheBilderKette"), 1);
}

} // namespace

namespace {

using namespace searchtest;

class HitAttachmentFailureTest : public CPictureChainTest {
 protected:
  std::size_t Errors() const {
    std::size_t n = 0;
    // rfind from position 0 matches only at the start of the line, and each match adds 1.
    for (const auto& line : signIn.sink->dual) n += line.rfind(u"ErrorCallback ", 0) == 0;
    return n;
  }
};

TEST_F(HitAttachmentFailureTest, AFailedRequestIsReportedOnceAndNotRepeated) {
  Found found = SearchGletscherbahn();
  IZavTreffer* photo = found.hits[kOpenedPhoto];
  ASSERT_TRUE(photo);
  const std::size_t errors = Errors();
  const std::int64_t requests = Calls("r_GetExtAttachmentInfo");
  core().Faults().Set({zav::server::FaultKind::Status, "r_GetExtAttachmentInfo", 1, "Anhang fehlt"});
  EXPECT_EQ(Get(photo, &IZavTreffer::get_m_NrOfAttachments), 0);
  // With the fault gone a repeated request would succeed and give 1, so the 0 below proves that
  // the failure is remembered.
  core().Faults().Clear();
  EXPECT_EQ(Get(photo, &IZavTreffer::get_m_NrOfAttachments), 0) << "the hit does not ask again";
  // The failed request itself counts as the one call.
  EXPECT_EQ(Calls("r_GetExtAttachmentInfo"), requests + 1);
  EXPECT_EQ(Errors(), errors + 1);

  // A refused picture chain gives no list and is reported.
  core().Faults().Set({zav::server::FaultKind::Status, "r_DoRechercheBilderKette", 1, "Keine Kette"});
  CComPtr<IZavSuche> chain;
  EXPECT_EQ(found.hits[kOpened]->DoSucheBilderKette(0, &chain), S_OK);
  core().Faults().Clear();
  EXPECT_FALSE(chain);
  // One report for the attachments and one for the chain, both measured from the count taken at
  // the start.
  EXPECT_EQ(Errors(), errors + 2);
}

} // namespace
