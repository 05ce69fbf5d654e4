// What the server sends of each message as a hit: its record kind, its
// fields and its editions, the read mark of the user who asks, and the text
// in the format asked for; and what the import takes of kind, edition and fields.
#include "ServerTestSupport.h"

#include "server/store/DocumentImport.h"
#include "server/store/MessageBounds.h"
#include "server/store/RecordKinds.h"
#include "server/store/SqliteHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before its path is handed on as an import.
  std::ofstream(file) << kStories;
  options.imports.push_back(file);
}

// Each name is followed by a semicolon: one name gives "Nord;", an empty list gives an empty
// string, so a surplus name cannot go unnoticed.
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
  // The entries of "fields" are added after the given attributes as NAME=value. Only the first
  // equals sign separates, so the value "x=y" stays whole.
  EXPECT_EQ(documents[0].attributes, (std::vector<std::string>{"A=1", "B=2", "C=x=y"}));
  // A message that names neither kind nor variant gets 'A' and an empty variant.
  EXPECT_EQ(documents[1].kind, 'A');
  EXPECT_EQ(documents[1].variant, "");
  // In turn: an unknown letter, two letters, a number for the kind, a field value that is no
  // string, fields given as an array, an attribute with an empty name, one without an equals sign,
  // and a line break in the variant.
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
  // Kind and variant travel inside the stored attribute list: back receives nothing but that list
  // and still regains both. Reading must also take them out again, or the attributes would no
  // longer equal the original ones.
  const auto stored = zav::server::AttributesToStore(d);
  NewsDocument back;
  back.attributes = stored;
  zav::server::AttributesFromStore(back);
  EXPECT_EQ(back.kind, 'Z');
  EXPECT_EQ(back.variant, "Nord");
  EXPECT_EQ(back.attributes, d.attributes);
  // A row whose list names no kind keeps the default 'A', and its own attributes come through
  // unchanged.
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
  // Searches afresh on each call and reads up to 35 hits with previews. The marks are those known
  // when the page is built, so seeing a new one takes a new page.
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
  // Both editions count as hits of their own, although each also hangs below the other. That is
  // why the list has a second entry as well as a child.
  ASSERT_EQ(count, 2u);
  ASSERT_NE(hits, nullptr);
  // Oldest first: the northern edition, the southern one hanging below it.
  EXPECT_EQ(hits->HitType, 'Z');
  EXPECT_EQ(Names(hits), "Nord;");
  ASSERT_NE(hits->pChild, nullptr);
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // \xBC escape. The same goes for the "F" in the text expected below.
  EXPECT_EQ(Names(hits->pChild), "S\xC3\xBC" "d;");
  EXPECT_EQ(Field(hits, "SEITE"), "3");
  EXPECT_NE(Field(hits, "HEADER").find('\t'), std::string::npos);
  EXPECT_EQ(hits->Read, 0);
  EXPECT_EQ(hits->pNext->Read, 0);

  // The text as plain lines or as an escaped page; fetching it marks the message read for this user only.
  char16_t *text = nullptr, *meta = nullptr;
  wire::_CErrorStatus* status = nullptr;
  // Index 0 is the northern edition, the older of the two; index 1, fetched below, is the southern
  // one.
  ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 0, nullptr, u"", u"ZAV_VOLLTEXT_HTML", 0, 1, &text, &meta, &status), 0);
  const std::string html = zav::server::Utf8(text);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("Nord &lt;script&gt;x&lt;/script&gt;"), std::string::npos) << html;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(zav::server::Utf8(meta).find("Ausgabe: Nord"), std::string::npos);
  ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 1, nullptr, u"", u"ZAV_MELDUNGSTEXT", 0, 1, &text, &meta, &status), 0);
  // In this format the title stands between two markers that begin with an inverted question mark
  // (C2 BF in UTF-8), then comes an empty line and the text.
  EXPECT_EQ(zav::server::Utf8(text), "\xC2\xBF" "F1Editionsprobe\xC2\xBF" "F0\n\nS\xC3\xBC" "d");

  auto [againId, again] = page(demo, "Editionsprobe", &count);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Read, 1);
  EXPECT_EQ(again->pNext->Read, 1);
  // The child below the northern hit is the southern edition, whose mark came from fetching index
  // 1. The mark belongs to the message, not to its place in a list.
  EXPECT_EQ(again->pChild->Read, 1) << "the edition read as a hit of its own";
  auto [otherId, theirs] = page(other, "Editionsprobe", &count);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->Read, 0) << "another user has not read it";
  EXPECT_EQ(theirs->pNext->Read, 0);

  auto [termId, event] = page(demo, "Terminprobe", &count);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->HitType, 'T');
  EXPECT_EQ(Field(event, "ORT"), "Bonn");
  // The event was imported without a variant; its hit still carries one name, "Aktuell".
  EXPECT_EQ(Names(event), "Aktuell;");
}

// A read mark that cannot be read costs the page its marks, not the page.
TEST(HitRecordsTest, APageWhoseReadMarksCannotBeReadGoesOutUnread) {
  // Declared before the server because the options callback fills it in; the test needs the path
  // later to open the same file itself.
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
  // The mark has to be seen as set first; otherwise the 0 expected at the end would prove nothing
  // about the lost table.
  ASSERT_EQ(hits->Read, 1);
  // A second connection to the server's own store file removes the table while the server runs; as
  // a temporary it is gone again after this statement.
  zav::server::CSqliteConnection(store, false).Execute("DROP TABLE rm_read");
  // Cleared so that the check below cannot pass on the pointer left over from the previous page.
  hits = nullptr;
  ASSERT_EQ(demo.reche.r_GetTreffer(demo.session, id, 0, 0, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_NE(hits, nullptr) << "the page still goes out";
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(zav::server::Utf8(hits->Title), "Terminprobe");
  EXPECT_EQ(hits->Read, 0);
  EXPECT_NE(server.Log().find("read marks were not read"), std::string::npos) << server.Log();
}

// A store may hold a message longer than one may be (kept before the bounds,
// or written by another program): a hit and a text go out within the bounds,
// cut before a whole character, and the story's other editions are still found.
TEST(HitRecordsTest, AnOverlongStoredMessageGoesOutWithinTheBoundsOfAMessage) {
  CTestServer server(false);
  std::vector<NewsDocument> documents(2);
  // "Überlang" and then a title of two-byte letters that no bound cuts in the middle of one.
  std::string title = "\xC3\x9C" "berlang ";
  while (title.size() < (1u << 20)) title += "\xC3\xA4";
  for (NewsDocument& d : documents) {
    // The pointer difference is the index, 0 or 1, so the second message is one second younger and
    // "Nord" stays hit 0.
    d.timestamp = 1767225600 + (&d - documents.data());
    d.source = "IMP";
    d.section = "VM";
    d.language = "de";
    d.title = title;
    // 200000 bytes against a bound of 65536; the text below has 6 bytes plus 10 MiB against a
    // bound of 4 MiB.
    d.preview = std::string(200000, 'p');
    d.text = "Anfang" + std::string(10u << 20, 'x');
    d.kind = 'Z';
    d.variant = &d == documents.data() ? "Nord" : "S\xC3\xBC" "d";
  }
  // The messages go straight into the store, past the import, which would refuse such lengths.
  server.Core().Store().Insert(documents);
  CTestClient demo(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  WORD id = 0;
  DWORD count = 0;
  ASSERT_EQ(demo.Search("\xC3\x9C" "berlang", &id, &count).code, 0);
  ASSERT_EQ(count, 2u);
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(demo.reche.r_GetTreffer(demo.session, id, 0, 34, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_NE(hits, nullptr);
  const std::string shown = zav::server::Utf8(hits->Title);
  EXPECT_LE(shown.size(), zav::server::kMaxTitleBytes);
  // Together with the line above this leaves 4095 or 4096 bytes: a cut may give up one byte to
  // spare a two-byte letter, but no more. The title opens with 10 bytes and goes on in pairs, so
  // 4096 falls between two letters.
  EXPECT_GT(shown.size(), zav::server::kMaxTitleBytes - 2);
  EXPECT_EQ(title.rfind(shown, 0), 0u) << "the title's beginning, whole characters";
  EXPECT_LE(zav::server::Utf8(hits->Preview2).size(), zav::server::kMaxPreviewBytes);
  ASSERT_NE(hits->pChild, nullptr) << "the other edition is found by the whole title";
  // Hit 0 is the older story, "Nord"; its other edition is the newer one.
  EXPECT_EQ(Names(hits->pChild), "S\xC3\xBC" "d;");

  for (const char16_t* format : {u"ZAV_MELDUNGSTEXT", u"ZAV_VOLLTEXT_HTML"}) {
    char16_t *text = nullptr, *meta = nullptr;
    ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, id, 0, nullptr, u"", format, 0, 1, &text, &meta, &status), 0);
    const std::string sent = zav::server::Utf8(text);
    // The bound leaves room for the cut text, the title twice and 200 bytes of frame around them:
    // 4194304 + 8192 + 200 = 4202696. "Anfang" opens the stored text, so finding it shows that the
    // beginning is what was kept.
    EXPECT_LT(sent.size(), zav::server::kMaxTextBytes + 2 * zav::server::kMaxTitleBytes + 200);
    EXPECT_NE(sent.find("Anfang"), std::string::npos);
  }
}

// Texts longer than a message may have are refused, naming file, message and member.
TEST(HitRecordsTest, TheImportRefusesMessagesLongerThanAMessageMayBe) {
  using zav::server::kMaxPreviewBytes;
  using zav::server::kMaxTextBytes;
  using zav::server::kMaxTitleBytes;
  zavtest::TempHome home;
  // The long member goes into the second message, hence "message 2" in the expected errors. For
  // "title" that message then has the member twice, and the long one, coming second, must be the
  // one that is measured.
  const auto json = [](const std::string& member, std::size_t length) {
    return R"([{"title": "a"}, {"title": "b", ")" + member + R"(": ")" + std::string(length, 'x') + R"("}])";
  };
  // Each case is one byte over its bound: 4096 + 1 for titles and variants, 65536 + 1 for
  // previews, 4194304 + 1 for texts. The .txt files hold a single message, a title line, an empty
  // line and the text, so their errors name message 1.
  const struct {
    const char* file;
    std::string content;
    const char* named; // after "<path>, "
  } refused[] = {
      {"title.json", json("title", kMaxTitleBytes + 1), "message 2: member \"title\" is 4097 bytes long, longer than the 4 KiB"},
      {"text.json", json("text", kMaxTextBytes + 1), "message 2: member \"text\" is 4194305 bytes long, longer than the 4 MiB"},
      {"preview.json", json("preview", kMaxPreviewBytes + 1), "message 2: member \"preview\" is 65537 bytes"},
      {"preview2.json", json("preview2", kMaxPreviewBytes + 1), "message 2: member \"preview2\""},
      {"variant.json", json("variant", kMaxTitleBytes + 1), "message 2: member \"variant\""},
      {"title.txt", std::string(kMaxTitleBytes + 1, 'x') + "\n\nText", "message 1: the title is 4097 bytes long"},
      {"text.txt", "Titel\n\n" + std::string(kMaxTextBytes + 1, 'x'), "message 1: the text is 4194305 bytes long"},
  };
  for (const auto& c : refused) {
    const auto file = home.Root() / c.file;
    zavtest::WriteFile(file, c.content);
    // Caught by hand rather than with EXPECT_THROW, because the wording counts too. If nothing is
    // thrown, ADD_FAILURE reports the file and the loop goes on.
    try {
      zav::server::ReadImportFile(file.string(), ImportDefaults{});
      ADD_FAILURE() << c.file << " was taken";
    } catch (const ImportError& e) {
      // Only the beginning is compared, path first, so the expected strings may stop before the
      // end of the message.
      EXPECT_EQ(std::string(e.what()).rfind(file.string() + ", " + c.named, 0), 0u) << e.what();
    }
  }
  // At the bounds a message is taken whole; a preview taken from a long first line is cut to a preview's length.
  const auto taken = ParseJsonMessages(R"({"title": ")" + std::string(kMaxTitleBytes, 't') + R"(", "text": ")" +
                                           std::string(kMaxTextBytes, 'x') + R"("})",
                                       ImportDefaults{});
  // A single object without an array around it is taken as one message.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].title.size(), kMaxTitleBytes);
  EXPECT_EQ(taken[0].text.size(), kMaxTextBytes);
  // No preview was given, so it comes from the text's only line, 4194304 bytes long, and is cut to
  // 65536 instead of being refused as a given preview of that length would be.
  EXPECT_EQ(taken[0].preview.size(), kMaxPreviewBytes);
}

} // namespace
