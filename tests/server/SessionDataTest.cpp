// The server's display lists and watch items at the wire: what one user
// keeps is never another's, a watch item names the hit it was made for, and
// display positions outside the list are refused or left out.
#include "ServerTestSupport.h"

namespace {

using namespace zavtest;
namespace wire = zav::wire;

class SessionDataTest : public ::testing::Test {
 protected:
  SessionDataTest() {
    EXPECT_EQ(demo.Login("demo", "geheim").code, 0);
    EXPECT_EQ(other.Login("soon", "bald").code, 0);
  }

  static std::string KeyOfHit(CTestClient& c, WORD searchId, DWORD index) {
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(c.reche.r_GetTreffer(c.session, searchId, index, index, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
    return hits ? Field(hits, "MELDUNGSKEY") : std::string();
  }

  static CallResult SaveWatch(CTestClient& c, WORD searchId, DWORD index, const std::string& key) {
    WORD interval = 0;
    wire::_CErrorStatus* status = nullptr;
    const std::u16string text = CString::FromUtf8(key).str();
    const int rc = c.reche.r_SaveWatchThis(c.session, searchId, index, text.c_str(), nullptr, u"", nullptr, nullptr,
                                           &interval, &status);
    return Result(rc, status);
  }

  static std::vector<std::string> WatchKeys(CTestClient& c) {
    wire::_CWatchThisInfo* items = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(c.reche.r_GetWatchThisInfo(c.session, &items, &status), 0);
    std::vector<std::string> keys;
    for (const auto* item = items; item; item = item->pNext) keys.push_back(zav::server::Utf8(item->Text1));
    return keys;
  }

  CTestServer server;
  CTestClient demo{server};
  CTestClient other{server};
};

TEST_F(SessionDataTest, WatchItemsBelongToTheirUserAndNameTheirHit) {
  const SearchResult found = Search(demo, "Bahn");
  ASSERT_EQ(found.status.code, 0);
  ASSERT_GT(found.count, 1u);
  const std::string first = KeyOfHit(demo, found.searchId, 0);
  ASSERT_FALSE(first.empty());
  // Another hit's index, an unknown search, a hit index past the end: refused.
  EXPECT_NE(SaveWatch(demo, found.searchId, 1, first).code, 0);
  EXPECT_NE(SaveWatch(demo, static_cast<WORD>(found.searchId + 1), 0, first).code, 0);
  EXPECT_NE(SaveWatch(demo, found.searchId, found.count, first).code, 0);
  EXPECT_EQ(SaveWatch(demo, found.searchId, 0, first).code, 0);
  EXPECT_EQ(WatchKeys(demo), std::vector<std::string>{first});

  // The other user sees none of them and cannot delete them.
  EXPECT_TRUE(WatchKeys(other).empty());
  WORD interval = 0;
  wire::_CErrorStatus* status = nullptr;
  const std::u16string key = CString::FromUtf8(first).str();
  ASSERT_EQ(other.reche.r_DeleteWatchThis(other.session, key.c_str(), &interval, &status), 0);
  EXPECT_NE(Result(0, status).code, 0);
  EXPECT_EQ(WatchKeys(demo), std::vector<std::string>{first});
}

TEST_F(SessionDataTest, DisplayPositionsStayInsideTheSessionsList) {
  const SearchResult found = Search(demo, "Bahn");
  auto* body = demo.Builder().New<wire::_CSuchvorlageAgentur>();
  body->Text1 = demo.Builder().Text("Bahn Streik");
  DWORD terms = 0;
  WORD position = 0;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(demo.reche.r_DoDisplayAgentur(demo.session, found.searchId, body, 0, 1, &terms, &position, &status), 0);
  EXPECT_EQ(Result(0, status).code, 0);
  EXPECT_EQ(terms, 2u);
  const struct {
    WORD first, last;
    std::vector<std::string> expected; // empty with refused: the call is refused
    bool refused;
  } cases[] = {{1, 2, {"Bahn", "Streik"}, false},
               {2, 900, {"Streik"}, false},
               {3, 3, {}, false},
               {0, 1, {}, true},
               {2, 1, {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    wire::_CDisplay* list = nullptr;
    status = nullptr;
    ASSERT_EQ(demo.reche.r_GetDisplay(demo.session, found.searchId, c.first, c.last, &list, &status), 0);
    EXPECT_EQ(Result(0, status).code != 0, c.refused);
    std::vector<std::string> got;
    for (const auto* node = list; node; node = node->pNext) got.push_back(zav::server::Utf8(node->Text));
    EXPECT_EQ(got, c.expected);
  }
  // Another user's session does not know the search.
  wire::_CDisplay* list = nullptr;
  status = nullptr;
  ASSERT_EQ(other.reche.r_GetDisplay(other.session, found.searchId, 1, 2, &list, &status), 0);
  EXPECT_NE(Result(0, status).code, 0);
  EXPECT_EQ(list, nullptr);
}

// A search without hits whose words nearly match index terms gets the query
// of those terms; operators, phrases and words with hits stay as typed.
TEST_F(SessionDataTest, ASearchWithoutHitsSuggestsTheNearestIndexTerms) {
  const struct {
    const char* expression;
    const char* suggestion; // empty: none
  } cases[] = {{"Bahm", "bahn"},
               {"Bahn Strek", "Bahn streik"},
               {"Bhan", "bahn"}, // two neighbours swapped count as one edit
               {"Strek ODER \"Bahm Strek\"", "streik ODER \"Bahm Strek\""},
               {"Xqzvwjk", ""},
               {"Bahm*", ""},
               {"Bahn", ""}}; // found: nothing to suggest
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const SearchResult found = Search(demo, c.expression);
    ASSERT_EQ(found.status.code, 0);
    if (*c.suggestion) {
      EXPECT_EQ(found.count, 0u);
    }
    EXPECT_EQ(found.suggestion, c.suggestion);
  }
}

} // namespace
