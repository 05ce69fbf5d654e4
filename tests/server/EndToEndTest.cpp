// The main road over the real wire: client proxies → HTTP(S) → zavserver.
#include "ServerTestSupport.h"
#include "server/store/RecordKinds.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

// Works out the right answer without the server: it generates the corpus again and keeps the
// numbers of messages whose text holds the word. This is a plain substring test, case-sensitive
// and blind to word borders, so it suits only a word for which the server's search picks the same
// messages.
std::vector<std::int64_t> ExpectedNumbers(const std::string& word) {
  std::vector<std::int64_t> numbers;
  CorpusOptions corpus;
  // Must describe the corpus the server under test was filled with; with another count the two
  // lists could differ though the search is right.
  corpus.count = kCorpusSize;
  for (std::int64_t i = 0; i < kCorpusSize; ++i) { // oldest first, as the hits are counted
    const NewsDocument d = GenerateMessage(corpus, i);
    if (d.text.find(word) != std::string::npos) numbers.push_back(d.number);
  }
  return numbers;
}

// The parameter goes straight to CTestServer and chooses the transport: false runs the test as
// Http, true as Https.
class EndToEndTest : public ::testing::TestWithParam<bool> {};

// One long test, because each stage needs what an earlier one obtained: the login gives the
// session, the session a search id, and the search the hit positions that the message and picture
// calls take.
TEST_P(EndToEndTest, LoginValueListsSearchPagingMessagePictureLogout) {
  CTestServer server(GetParam());
  CTestClient c(server);
  wire::_CErrorStatus* status = nullptr;

  wire::_CParamList* load = nullptr;
  // This call and the update check come before the login, so they have to work without a session.
  ASSERT_EQ(c.login.r_GetAuslastung(c.Params({{"appname", "RAROVOVED"}}), &load, &status), 0);
  EXPECT_EQ(ParamMap(load)["auslastung"], "10");
  wire::_CParamList* update = nullptr;
  ASSERT_EQ(c.login.r_CheckUpdate(c.Params({{"clientversion", "6.8.2.1"}}), &update, &status), 0);
  EXPECT_EQ(ParamMap(update)["valid"], "1");

  const CallResult login = c.Login("demo", "geheim");
  ASSERT_EQ(login.rc, 0);
  ASSERT_EQ(login.code, 0) << login.text;
  EXPECT_EQ(c.values["realusername"], "demo");
  EXPECT_EQ(c.values["passwordvalid"], "9999");
  EXPECT_EQ(c.values["oldrechbinding"], "");

  // Value lists of the Globals interface.
  LONG version = 0;
  wire::_CAgenturenWerteListe* agencies = nullptr;
  wire::_CMetaRessortListe* meta = nullptr;
  wire::_CAgenturRessortListe* sections = nullptr;
  char16_t *t1 = nullptr, *t2 = nullptr;
  ASSERT_EQ(c.globals.r_GetWertelisteAgentur(u"RAROVOVED", u"KEY", u"test", u"Zav", u"de", 0, &version, &agencies,
                                             &t1, &meta, &t2, &sections, &status),
            0);
  EXPECT_NE(version, 0);
  std::vector<std::string> codes;
  for (auto* a = agencies; a; a = a->pNext) codes.push_back(Utf8(a->Kuerzel));
  // Comparing whole vectors also fixes the order and rules out a missing or additional agency.
  EXPECT_EQ(codes, (std::vector<std::string>{"AFP", "DPA", "KNA", "RTR", "SID"}));
  wire::_CRelZeitLOV* relative = nullptr;
  ASSERT_EQ(c.globals.r_GetRelZeit(u"RAROVOVED", u"KEY", u"test", u"", u"de", 0, &version, &relative, &status), 0);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(Utf8(relative->Text1), "BEGIN");
  char16_t* xml = nullptr;
  ASSERT_EQ(c.globals.r_GetSourceGroups(u"RAROVOVED", u"KEY", u"test", u"", u"", u"de", 0, &version, &xml, &status), 0);
  EXPECT_NE(Utf8(xml).find("<SrcGroup name=\"Agenturquellengruppen\" kuerzel=\"AGTQG\">"), std::string::npos);
  auto* names = c.Builder().New<wire::_CResourceNameList>();
  names->Name = c.Builder().Text("logo.png");
  // The number is the caller's own mark: the answer must carry the same 7 back, which ties a
  // resource to its request.
  names->Number = 7;
  wire::_CBinaryResourceList* binaries = nullptr;
  ASSERT_EQ(c.globals.r_GetBinaryResource(u"RAROVOVED", u"KEY", u"", u"", u"", names, 1, u"", u"", u"", &binaries,
                                          &status),
            0);
  ASSERT_NE(binaries, nullptr);
  EXPECT_EQ(binaries->Number, 7);
  // Compared by the length sent along, since picture data may hold zero bytes and can't be read as
  // a terminated string.
  EXPECT_EQ(std::vector<std::uint8_t>(binaries->Data.bytes, binaries->Data.bytes + binaries->Data.length),
            SamplePicturePng());
  // The request node from the picture is used again with only its name changed.
  names->Name = c.Builder().Text("impressum");
  wire::_CTextResourceList* texts = nullptr;
  ASSERT_EQ(c.globals.r_GetTextResource(u"RAROVOVED", u"KEY", u"", u"", u"", u"", u"", u"", names, &texts, &status), 0);
  ASSERT_NE(texts, nullptr);
  EXPECT_NE(Utf8(texts->Text).find("zavserver"), std::string::npos);

  // Session start-up on the research port.
  wire::_CTextList *rights = nullptr, *costCentres = nullptr, *more = nullptr;
  wire::_CUserInfo* info = nullptr;
  wire::_CParamList* settings = nullptr;
  LONG figure = 0;
  ASSERT_EQ(c.reche.r_GetUserInfo(c.session, u"demo", &rights, &info, &costCentres, &settings, &more, &figure, &status), 0);
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(TextListItems(rights), zav::server::DefaultProducts());
  ASSERT_NE(info, nullptr);
  // An account without an e-mail address gets this marker in the field where others have the
  // address.
  EXPECT_EQ(Utf8(info->Text1), "--EMPTY--");
  WORD alarmId = 0, alarmInterval = 0;
  ASSERT_EQ(c.reche.r_CreateRechercheAlarm(c.session, &alarmId, &alarmInterval, &status), 0);
  EXPECT_NE(alarmId, 0);
  EXPECT_EQ(alarmInterval, 60);

  // Search by time and page through the hits.
  const auto expected = ExpectedNumbers("number");
  // More than 40 hits make sure that the loop below, which reads blocks of 35, needs at least two
  // pages. With 41 hits it asks for 0 to 34 and then 35 to 69, so a last page reaching past the
  // end is covered too.
  ASSERT_GT(expected.size(), 40u);
  const SearchResult found = Search(c, "number");
  ASSERT_EQ(found.status.rc, 0);
  ASSERT_EQ(found.status.code, 0) << found.status.text;
  EXPECT_EQ(found.count, expected.size());
  EXPECT_EQ(found.periodFrom.size(), 8u);
  std::vector<std::int64_t> seen;
  for (DWORD first = 0; first < found.count; first += 35) {
    wire::_CTrefferListe* hits = nullptr;
    ASSERT_EQ(c.reche.r_GetTreffer(c.session, found.searchId, first, first + 34, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
    // Only the outer list counts as hits; the variants hanging under pChild are checked for their
    // title but not added to seen.
    for (auto* h = hits; h; h = h->pNext) {
      seen.push_back(std::stoll(Field(h, "MELDUNGSKEY")));
      EXPECT_TRUE(zav::server::IsRecordKind(h->HitType)) << int(h->HitType);
      EXPECT_FALSE(Field(h, "QUELLE").empty());
      for (auto* variant = h->pChild; variant; variant = variant->pNext)
        EXPECT_EQ(Utf8(variant->Title), Utf8(h->Title)); // grouped: the same story
    }
  }
  // Equality here shows that no hit is lost, repeated or out of order at a page border.
  EXPECT_EQ(seen, expected);

  // The full text of the first hit and a picture of a hit that has one.
  char16_t *text = nullptr, *metaText = nullptr;
  ASSERT_EQ(c.reche.r_GetMeldung(c.session, found.searchId, 0, nullptr, u"", u"VOLLFORMAT", 0, 1, &text, &metaText, &status), 0);
  EXPECT_NE(Utf8(text).find("number"), std::string::npos);
  EXPECT_NE(Utf8(metaText).find("Quelle: "), std::string::npos);
  // Looks for a hit whose message number is 1, 11, 21 and so on, the ones expected to have a
  // picture. The calls below want its position in the hit list, not that number: for hits 3, 8, 11
  // the match is 11 and the index 2.
  const auto picturePosition = std::find_if(expected.begin(), expected.end(), [](std::int64_t n) { return (n - 1) % 10 == 0; });
  ASSERT_NE(picturePosition, expected.end());
  const DWORD pictureIndex = static_cast<DWORD>(picturePosition - expected.begin());
  wire::_CAnhangInfo* attachments = nullptr;
  ASSERT_EQ(c.reche.r_GetExtAttachmentInfo(c.session, found.searchId, pictureIndex, u"", u"", &attachments, &status), 0);
  ASSERT_NE(attachments, nullptr);
  auto* id = c.Builder().New<wire::_CAttachmentIdList>();
  id->Number = pictureIndex;
  // The picture is requested by the name the attachment call just returned, so
  // r_GetExtAttachmentInfo has to come first.
  id->Text1 = attachments->Text2;
  wire::_CImageDataList* images = nullptr;
  ASSERT_EQ(c.reche.r_GetImage(c.session, found.searchId, 0, id, 0, 1, &images, &status), 0);
  ASSERT_NE(images, nullptr) << Utf8(status ? status->Text1 : nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(images->Data.bytes, images->Data.bytes + images->Data.length), SamplePicturePng());

  // Ending: the search, then the session; afterwards the session is lost.
  WORD a = 0, b = 0;
  ASSERT_EQ(c.reche.r_DestroyRecherche(c.session, found.searchId, &a, &b, &status), 0);
  EXPECT_EQ(status->Code, 0);
  ASSERT_EQ(c.reche.r_DoLogoutRe(c.session, &status), 0);
  EXPECT_EQ(status->Code, 0);
  wire::_CPollingEventResult* events = nullptr;
  // The call itself still succeeds after the logout; the lost session shows only in the status
  // code.
  ASSERT_EQ(c.reche.r_PollingEvent(c.session, &events, &status), 0);
  EXPECT_EQ(status->Code, 4);
  // Read last, so that the check covers the calls of the whole run: neither the password nor
  // either form of the session's identity may appear in the log.
  const std::string log = server.Log();
  EXPECT_EQ(log.find("geheim"), std::string::npos);
  EXPECT_EQ(log.find(std::to_string(c.session)), std::string::npos);
  EXPECT_EQ(log.find(c.values["sessionid"]), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, EndToEndTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

} // namespace
