// What the server sends of each message as a hit: its record kind, its
// fields and its editions, the read mark of the user who asks, and the text
// in the format asked for; and what the import takes of kind, edition and fields.
#include "ServerTestSupport.h"

#include "server/store/DocumentImport.h"
#include "server/store/RecordKinds.h"
#include "server/store/SqliteHandle.h"

#include <gtest/gtest.h>

#include <fstream>

namespace wire = zav::wire;

namespace {

using namespace zavtest;
using zav::server::ImportDefaults;
using zav::server::ImportError;
using zav::server::NewsDocument;
using zav::server::ParseJsonMessages;

constexpr const char* kStories = R"([
 {"time": "2024-05-01T08:00:00Z", "title": "Editionsprobe", "text": "Nord <script>x</script>", "kind": "Z",
  "variant": "Nord", "fields": {"SEITE": "3"}},
 {"time": "2024-05-01T09:00:00Z", "title": "Editionsprobe", "text": "S\u00fcd", "kind": "Z", "variant": "S\u00fcd"},
 {"time": "2024-05-01T10:00:00Z", "title": "Terminprobe", "text": "Termin", "kind": "T", "attributes": ["ORT=Bonn"]}
])";

void ImportStories(zav::server::ServerOptions& options) {
  const std::string file = std::filesystem::path(options.storePath).parent_path() / "stories.json";
  std::ofstream(file) << kStories;
  options.imports.push_back(file);
}

std::string Names(const zav::wire::_CTrefferListe* hit) {
  std::string names;
  for (const std::string& name : zav::server::TextListItems(hit->MutationNames)) names += name + ";";
  return names;
}

TEST(HitRecordsTest, TheImportTakesKindEditionAndFieldsAndRefusesWhatNoHitCanHold) {
  const auto documents = ParseJsonMessages(
      R"([{"title": "a", "kind": "M", "variant": "Ost", "attributes": ["A=1"], "fields": {"B": "2", "C": "x=y"}},
          {"title": "b"}])",
      ImportDefaults{});
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0].kind, 'M');
  EXPECT_EQ(documents[0].variant, "Ost");
  EXPECT_EQ(documents[0].attributes, (std::vector<std::string>{"A=1", "B=2", "C=x=y"}));
  EXPECT_EQ(documents[1].kind, 'A');
  EXPECT_EQ(documents[1].variant, "");
  for (const char* bad : {R"({"title": "a", "kind": "Q"})", R"({"title": "a", "kind": "AZ"})",
                          R"({"title": "a", "kind": 1})", R"({"title": "a", "fields": {"A": 1}})",
                          R"({"title": "a", "fields": ["A=1"]})", R"({"title": "a", "attributes": ["=kind=Z"]})",
                          R"({"title": "a", "attributes": ["OHNE"]})", R"({"title": "a", "variant": "a\nb"})"})
    EXPECT_THROW(ParseJsonMessages(bad, ImportDefaults{}), ImportError) << bad;
}

TEST(HitRecordsTest, KindAndEditionSurviveTheStoreAndOldRowsReadAsAgencyReports) {
  NewsDocument d;
  d.kind = 'Z';
  d.variant = "Nord";
  d.attributes = {"SEITE=3"};
  const auto stored = zav::server::AttributesToStore(d);
  NewsDocument back;
  back.attributes = stored;
  zav::server::AttributesFromStore(back);
  EXPECT_EQ(back.kind, 'Z');
  EXPECT_EQ(back.variant, "Nord");
  EXPECT_EQ(back.attributes, d.attributes);
  NewsDocument old;
  old.attributes = {"ORT=Bonn"};
  zav::server::AttributesFromStore(old);
  EXPECT_EQ(old.kind, 'A');
  EXPECT_EQ(old.attributes, (std::vector<std::string>{"ORT=Bonn"}));
}

TEST(HitRecordsTest, HitsCarryKindEditionsAndTheReadMarkOfTheirUser) {
  CTestServer server(false, ImportStories);
  CTestClient demo(server), other(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  auto page = [&](CTestClient& c, const std::string& term, DWORD* count) {
    WORD id = 0;
    EXPECT_EQ(c.Search(term, &id, count).code, 0);
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(c.reche.r_GetTreffer(c.session, id, 0, 34, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
    return std::make_pair(id, hits);
  };
  DWORD count = 0;
  auto [id, hits] = page(demo, "Editionsprobe", &count);
  ASSERT_EQ(count, 2u);
  ASSERT_NE(hits, nullptr);
  // Oldest first: the northern edition, the southern one hanging below it.
  EXPECT_EQ(hits->HitType, 'Z');
  EXPECT_EQ(Names(hits), "Nord;");
  ASSERT_NE(hits->pChild, nullptr);
  EXPECT_EQ(Names(hits->pChild), "S\xC3\xBC" "d;");
  EXPECT_EQ(Field(hits, "SEITE"), "3");
  EXPECT_NE(Field(hits, "HEADER").find('\t'), std::string::npos);
  EXPECT_EQ(hits->Read, 0);
  EXPECT_EQ(hits->pNext->Read, 0);

  // The text as plain lines or as an escaped page; fetching it marks the message read for this user only.
  char16_t *text = nullptr, *meta = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 0, nullptr, u"", u"ZAV_VOLLTEXT_HTML", 0, 1, &text, &meta, &status), 0);
  const std::string html = zav::server::Utf8(text);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("Nord &lt;script&gt;x&lt;/script&gt;"), std::string::npos) << html;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(zav::server::Utf8(meta).find("Ausgabe: Nord"), std::string::npos);
  ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 1, nullptr, u"", u"ZAV_MELDUNGSTEXT", 0, 1, &text, &meta, &status), 0);
  EXPECT_EQ(zav::server::Utf8(text), "\xC2\xBF" "F1Editionsprobe\xC2\xBF" "F0\n\nS\xC3\xBC" "d");

  auto [againId, again] = page(demo, "Editionsprobe", &count);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Read, 1);
  EXPECT_EQ(again->pNext->Read, 1);
  EXPECT_EQ(again->pChild->Read, 1) << "the edition read as a hit of its own";
  auto [otherId, theirs] = page(other, "Editionsprobe", &count);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->Read, 0) << "another user has not read it";
  EXPECT_EQ(theirs->pNext->Read, 0);

  auto [termId, event] = page(demo, "Terminprobe", &count);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->HitType, 'T');
  EXPECT_EQ(Field(event, "ORT"), "Bonn");
  EXPECT_EQ(Names(event), "Aktuell;");
}

// A read mark that cannot be read costs the page its marks, not the page.
TEST(HitRecordsTest, APageWhoseReadMarksCannotBeReadGoesOutUnread) {
  std::string store;
  CTestServer server(false, [&](zav::server::ServerOptions& options) {
    ImportStories(options);
    store = options.storePath;
  });
  CTestClient demo(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  WORD id = 0;
  DWORD count = 0;
  ASSERT_EQ(demo.Search("Terminprobe", &id, &count).code, 0);
  ASSERT_EQ(count, 1u);
  char16_t *text = nullptr, *meta = nullptr;
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 0, nullptr, u"", u"ZAV_MELDUNGSTEXT", 0, 1, &text, &meta, &status), 0);
  ASSERT_EQ(demo.reche.r_GetTreffer(demo.session, id, 0, 0, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_NE(hits, nullptr);
  ASSERT_EQ(hits->Read, 1);
  zav::server::CSqliteConnection(store, false).Execute("DROP TABLE rm_read");
  hits = nullptr;
  ASSERT_EQ(demo.reche.r_GetTreffer(demo.session, id, 0, 0, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_NE(hits, nullptr) << "the page still goes out";
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(zav::server::Utf8(hits->Title), "Terminprobe");
  EXPECT_EQ(hits->Read, 0);
  EXPECT_NE(server.Log().find("read marks were not read"), std::string::npos) << server.Log();
}

} // namespace
