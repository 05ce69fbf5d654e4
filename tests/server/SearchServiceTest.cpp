// Searches as the client meets them over the wire: limits and budgets
// answered with a status, hits beyond the block a search keeps, and a server
// that keeps serving while other users run expensive searches.
#include "RawHttpClient.h"
#include "ServerTestSupport.h"
#include "server/query/SearchQuery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;
using namespace std::chrono_literals;

namespace {

// Every word with a single-letter wildcard, ranked: the full-text index merges
// the lists of nearly all its terms, over and over.
std::string ExpensiveExpression() {
  std::string expression;
  for (int i = 0; i < kMaxSearchTerms; ++i) expression += std::string(i ? " ODER " : "") + char('a' + i % 26) + "*";
  return expression;
}

TEST(SearchServiceTest, TooManyTermsAreRefusedNamingTheLimit) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  std::string expression;
  for (int i = 0; i < 97; ++i) expression += "Wort" + std::to_string(i) + " ";
  const SearchResult refused = Search(c, expression);
  EXPECT_EQ(refused.status.code, 1);
  EXPECT_NE(refused.status.text.find("höchstens " + std::to_string(kMaxSearchTerms)), std::string::npos)
      << refused.status.text;
  EXPECT_GT(refused.errorPosition, 0);
  EXPECT_LE(refused.errorPosition, expression.size());
}

// A search keeps its first block of numbers; pages and messages further on are
// read again from the store, in the same order.
TEST(SearchServiceTest, HitsBeyondTheKeptBlockComeInTheSameOrder) {
  constexpr int kMessages = 2500;
  CTestServer server(false, [](ServerOptions& o) { o.generate = kMessages; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult all = Search(c, "");
  ASSERT_EQ(all.status.code, 0) << all.status.text;
  ASSERT_EQ(all.count, static_cast<DWORD>(kMessages));
  wire::_CErrorStatus* status = nullptr;
  for (const DWORD first : {DWORD(990), DWORD(2480)}) {
    wire::_CTrefferListe* hits = nullptr;
    ASSERT_EQ(c.reche.r_GetTreffer(c.session, all.searchId, first, first + 34, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
    DWORD index = first;
    for (auto* h = hits; h; h = h->pNext, ++index)
      EXPECT_EQ(Field(h, "MELDUNGSKEY"), std::to_string(index + 1)) << index; // oldest first
    EXPECT_EQ(index, std::min<DWORD>(first + 35, kMessages));
  }
  char16_t *text = nullptr, *meta = nullptr;
  ASSERT_EQ(c.reche.r_GetMeldung(c.session, all.searchId, 2000, nullptr, u"", u"VOLLFORMAT", 0, 1, &text, &meta, &status),
            0);
  EXPECT_NE(Utf8(text).find(" " + std::to_string(2000 + 1) + "."), std::string::npos) << Utf8(text);
  ASSERT_EQ(c.reche.r_GetMeldung(c.session, all.searchId, kMessages, nullptr, u"", u"VOLLFORMAT", 0, 1, &text, &meta,
                                 &status),
            0);
  EXPECT_EQ(status->Code, 1) << "an index past the hits";
}

// The fields of a hit record as the page sends them, from the stored message.
std::vector<std::string> ExpectedFields(const NewsDocument& d, bool withAttachments) {
  const std::string number = std::to_string(d.number);
  std::vector<std::string> fields = {"QUELLE=" + d.source,
                                     "RESSORT=" + d.section,
                                     "MELDUNGSKEY=" + number,
                                     "MELDUNGSNR=" + number,
                                     "UNIKEY=" + d.source + "-" + number,
                                     "DATUM=" + UtcText(d.timestamp, "%Y%m%d%H%M%S"),
                                     "TSTAMP=" + std::to_string(d.timestamp),
                                     "PRIO=5",
                                     d.pictures.empty() ? "TYP=T" : "TYP=B",
                                     "HEADER=" + UtcText(d.timestamp, "%d.%m.%Y %H:%M") + "\t" + d.source + "\t" +
                                         d.section};
  if (!d.pictures.empty() && !withAttachments) fields.push_back("GETEXTATTACHMENTINFO=1");
  fields.insert(fields.end(), d.attributes.begin(), d.attributes.end());
  return fields;
}

// A page holds per hit its title, fields and variant name, and what the
// request asks for besides: the first preview with the attachments, the
// second preview (the hit's surroundings). Each variant hangs below its hit
// with its own fields and name, without previews or attachments.
TEST(SearchServiceTest, AHitPageHoldsEachMessageAndWhatTheRequestAskedFor) {
  CTestServer server;
  // Earlier versions of the newest stories: their variants.
  std::vector<NewsDocument> versions;
  for (std::int64_t number = kCorpusSize; number > kCorpusSize - 5; --number) {
    const NewsDocument lead = server.Core().Store().Get(number).value();
    for (int k = 1; k <= 1 + number % 3; ++k) {
      NewsDocument earlier = lead;
      earlier.number = 0;
      earlier.timestamp -= 400 * 86400 + k;
      earlier.attributes.push_back("FASSUNG=" + std::to_string(k));
      versions.push_back(earlier);
    }
  }
  server.Core().Store().Insert(versions);
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult all = Search(c, "");
  ASSERT_EQ(all.status.code, 0) << all.status.text;
  struct Case {
    BYTE preview;
    BYTE surroundings;
  };
  for (const Case wants : {Case{0, 0}, Case{1, 0}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "preview " << int(wants.preview) << ", surroundings " << int(wants.surroundings));
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(c.reche.r_GetTreffer(c.session, all.searchId, 0, 99, wants.preview, wants.surroundings, u"", u"", 0, 1,
                                   &hits, &status),
              0);
    std::vector<std::int64_t> numbers;
    for (auto* h = hits; h; h = h->pNext) numbers.push_back(std::stoll(Field(h, "MELDUNGSKEY")));
    ASSERT_EQ(numbers.size(), 100u);
    const std::vector<NewsStory> stories = server.Core().Store().GetStories(numbers, 3);
    ASSERT_EQ(stories.size(), numbers.size());
    std::size_t variants = 0;
    std::size_t pictures = 0;
    const wire::_CTrefferListe* h = hits;
    for (const NewsStory& story : stories) {
      const NewsDocument& d = story.lead;
      EXPECT_EQ(Utf8(h->Title), d.title);
      EXPECT_EQ(Utf8(h->Preview2), wants.preview ? d.preview : "");
      EXPECT_EQ(Utf8(h->Preview3), wants.surroundings ? d.preview2 : "");
      EXPECT_EQ(TextListItems(h->Attributes), ExpectedFields(d, wants.preview));
      EXPECT_EQ(h->HitType, d.kind);
      EXPECT_EQ(TextListItems(h->MutationNames), std::vector<std::string>{d.variant.empty() ? "Aktuell" : d.variant});
      std::size_t picture = 0;
      for (auto* a = h->Attachments; a; a = a->pNext, ++picture) {
        ASSERT_LT(picture, d.pictures.size());
        EXPECT_EQ(Utf8(a->Text1), "BILD");
        EXPECT_EQ(Utf8(a->Text2), std::to_string(d.number) + ":" + std::to_string(picture));
        EXPECT_EQ(Utf8(a->Text3), d.pictures[picture].caption);
        EXPECT_EQ(a->Flag, 1);
      }
      EXPECT_EQ(picture, wants.preview ? d.pictures.size() : 0u);
      pictures += d.pictures.size();
      std::size_t version = 0;
      for (auto* v = h->pChild; v; v = v->pNext, ++version) {
        ASSERT_LT(version, story.variants.size());
        const NewsDocument& variant = story.variants[version];
        EXPECT_EQ(Utf8(v->Title), variant.title);
        EXPECT_EQ(v->Preview2, nullptr);
        EXPECT_EQ(v->Preview3, nullptr);
        EXPECT_EQ(v->Attachments, nullptr);
        EXPECT_EQ(TextListItems(v->Attributes), ExpectedFields(variant, false));
        EXPECT_EQ(v->HitType, variant.kind);
        EXPECT_EQ(TextListItems(v->MutationNames),
                  std::vector<std::string>{variant.variant.empty() ? "Version " + std::to_string(version + 1)
                                                                   : variant.variant});
      }
      EXPECT_EQ(version, story.variants.size());
      variants += version;
      h = h->pNext;
    }
    EXPECT_GT(variants, 0u) << "the page shows variants";
    EXPECT_GT(pictures, 0u) << "the page shows pictures";
  }
}

// The budget is the processor time the search spends: one that spends it is
// stopped, answered with the budget's text.
TEST(SearchServiceTest, ASearchThatSpendsItsBudgetIsStoppedWithItsText) {
  CTestServer server(false, [](ServerOptions& o) {
    o.generate = 20000;
    o.protocol.searchBudgetMilliseconds = 20;
  });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult stopped = Search(c, ExpensiveExpression(), {}, 2);
  EXPECT_EQ(stopped.status.code, 1);
  EXPECT_NE(stopped.status.text.find("nach 20 Millisekunden abgebrochen"), std::string::npos) << stopped.status.text;
}

// A cancel of the user's research ends the store search running in it at
// once, long before its budget, quietly; the next search of it runs whole.
TEST(SearchServiceTest, ACancelEndsTheRunningSearchOfItsResearchQuietly) {
  CTestServer server(false, [](ServerOptions& o) {
    o.generate = 20000;
    o.protocol.searchBudgetMilliseconds = 60000;
  });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  CTestClient canceller(server);
  canceller.session = c.session; // the connection's cancel client of the same session
  ASSERT_EQ(canceller.Open(canceller.reche, server.Server().ResearchPort(), kLoginPath), 0);
  WORD id = 0;
  {
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(c.reche.r_CreateRechercheAgentur(c.session, u"", &id, &status), 0);
  }
  auto run = [&](const std::string& expression, DWORD* count) {
    auto& b = c.Builder();
    auto* body = b.New<wire::_CSuchvorlageAgentur>();
    body->Text1 = b.Text(expression);
    body->SearchTime.From = wire::_CDateTime{'R', b.Text("BEGIN"), nullptr};
    body->SearchTime.To = wire::_CDateTime{'R', b.Text("JETZT"), nullptr};
    body->Text3 = b.Text("AI");
    wire::_CSuchzeit* period = nullptr;
    char16_t* suggestion = nullptr;
    WORD polling = 0, errorPosition = 0;
    wire::_CErrorStatus* status = nullptr;
    const int rc = c.reche.r_DoRechercheAgentur(c.session, id, 0, 0, u"", body, 2, u"", 0, 1, count, &period,
                                                &suggestion, &errorPosition, &polling, &status);
    return Result(rc, status);
  };
  std::atomic<bool> done{false};
  CallResult searched;
  const auto start = std::chrono::steady_clock::now();
  std::thread search([&] {
    DWORD count = 0;
    searched = run(ExpensiveExpression(), &count);
    done = true;
  });
  // The cancel counts only while the search runs: sent until the search ends.
  while (!done && std::chrono::steady_clock::now() - start < 30s) {
    wire::_CErrorStatus* status = nullptr;
    canceller.reche.r_Cancel(canceller.session, id, &status);
    std::this_thread::sleep_for(1ms);
  }
  search.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "ended long before its budget";
  EXPECT_EQ(searched.code, 0) << "no message for a search its user ended: " << searched.text;
  EXPECT_NE(searched.text.find("abgebrochen"), std::string::npos) << searched.text;
  DWORD count = 0;
  const CallResult next = run("Berlin", &count);
  EXPECT_EQ(next.code, 0) << next.text;
  EXPECT_GT(count, 0u) << "the cancel was for the search before";
}

// Eight other users run searches far beyond the budget, without pause (each
// would take seconds). The server stops each at its budget with a status, and
// meanwhile answers a normal user's small calls and search within a bound
// (without the pool and the budget they took up to 7 s and 17 s here).
TEST(SearchServiceTest, ExpensiveSearchesOfOthersLeaveSmallCallsAndSearchesServed) {
  constexpr int kHostile = 8;
  CTestServer server(false, [](ServerOptions& o) {
    o.generate = 20000;
    o.limits.threads = 2;
    o.searchThreads = 2;
    // The budget is processor time, which a small search spends little of
    // however busy the machine; an expensive one spends well over it even
    // in an optimised build on a fast machine (at 1000 ms some finished
    // within it there, and none was stopped).
    o.protocol.searchBudgetMilliseconds = 250;
    CUserDirectory users = CUserDirectory::Load(o.usersPath);
    for (int i = 0; i < kHostile; ++i)
      users.Put(UserRecord{"h" + std::to_string(i), HashPassword("x", 1000), "", "H", "1", "G"});
    users.Save(o.usersPath);
  });
  std::atomic<bool> stop{false};
  std::atomic<int> started{0};
  std::atomic<int> stopped{0}; // searches answered with the budget's status
  std::vector<std::thread> hostile;
  for (int i = 0; i < kHostile; ++i) {
    hostile.emplace_back([&, i] {
      CTestClient c(server, u"127.0.0.1", 60);
      ASSERT_EQ(c.Login("h" + std::to_string(i), "x").code, 0);
      bool first = true;
      while (!stop) {
        const SearchResult r = Search(c, ExpensiveExpression(), {}, 2);
        if (r.status.code == 1 && r.status.text.find("abgebrochen") != std::string::npos) ++stopped;
        if (std::exchange(first, false)) ++started;
        wire::_CErrorStatus* status = nullptr;
        WORD a = 0, b = 0;
        c.reche.r_DestroyRecherche(c.session, r.searchId, &a, &b, &status);
      }
    });
  }
  // However the checks below end, the hostile clients stop and are joined.
  struct JoinAtEnd {
    std::atomic<bool>& stop;
    std::vector<std::thread>& threads;
    ~JoinAtEnd() {
      stop = true;
      for (auto& thread : threads)
        if (thread.joinable()) thread.join();
    }
  } joinAtEnd{stop, hostile};
  while (started < kHostile) std::this_thread::yield(); // every hostile client searches now

  CTestClient normal(server);
  ASSERT_EQ(normal.Login("demo", "geheim").code, 0);
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(normal.reche.r_Cancel(normal.session, 1, &status), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a small call, round " << round;

    start = std::chrono::steady_clock::now();
    const SearchResult found = Search(normal, "Berlin");
    ASSERT_EQ(found.status.code, 0) << found.status.text;
    wire::_CTrefferListe* hits = nullptr;
    ASSERT_EQ(normal.reche.r_GetTreffer(normal.session, found.searchId, 0, 34, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
    EXPECT_NE(hits, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "a search and its first page, round " << round;
  }
  stop = true;
  for (auto& thread : hostile) thread.join();
  EXPECT_GT(stopped, 0) << "the expensive searches end at their budget";
}

// Clients poll at the interval the server recommends; a connection kept alive
// that long is still open for the next poll, also when the idle time-out was
// configured at or below the interval.
TEST(SearchServiceTest, AKeptAliveConnectionOutlivesThePollingInterval) {
  CTestServer server(false, [](ServerOptions& o) {
    o.protocol.pollingIntervalSeconds = 1;
    o.limits.idleTimeoutSeconds = 1;
  });
  CRawHttpClient poller(server.Server().ResearchPort());
  const std::string poll = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nPOLL";
  ASSERT_TRUE(poller.Send(poll));
  EXPECT_EQ(poller.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_FALSE(poller.ClosedWithin(1500ms)) << "closed within a polling interval and a half";
  ASSERT_TRUE(poller.Send(poll));
  EXPECT_EQ(poller.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_NE(server.Log().find("idle connection time-out raised"), std::string::npos);
}

} // namespace
