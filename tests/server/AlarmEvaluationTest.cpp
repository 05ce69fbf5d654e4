// The server's evaluation of a session's alarms: each active alarm of the
// user reports the messages that arrive after it and match its term, within
// its validity (by its own time or its arrival), once; only the new messages are looked at, a bounded number
// a poll, and the rest follow with the next poll; another user's alarms and
// inactive ones report nothing. The same with the newest messages in an
// index of their own, which holds two generations and sends older questions
// to the store.
#include "server/alarms/AlarmWatch.h"
#include "server/query/SearchQuery.h"
#include "server/store/RecordBlob.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using namespace zav::server;

constexpr std::int64_t kNow = 1767225600; // 2026-01-01 00:00:00 UTC

char16_t* W(const char16_t* text) { return const_cast<char16_t*>(text); }

struct Validity {
  zav::wire::_CDateTime from{'R', W(u"JETZT"), nullptr};
  zav::wire::_CDateTime to{'R', W(u"ENDEB"), nullptr};
};

// With the newest messages in an index of their own, or the store alone.
class AlarmEvaluationTest : public ::testing::TestWithParam<bool> {
 protected:
  AlarmEvaluationTest()
      : store((home.Root() / "news.db").string()), templates((home.Root() / "templates.db").string()) {
    if (GetParam()) recent = std::make_unique<CRecentMessages>();
  }

  // An agency template of the user with an alarm over the term.
  void Alarm(const std::string& user, const std::string& name, const char16_t* term, Validity validity = {},
             bool active = true, std::int64_t saved = kNow) {
    zav::wire::_CSuchvorlageAgentur body{};
    body.Text1 = W(term);
    zav::wire::_CAlarmfilter alarm{};
    alarm.Gueltigkeit.From = validity.from;
    alarm.Gueltigkeit.To = validity.to;
    alarm.Aktiv = active ? 1 : 0;
    StoredTemplate stored;
    stored.product = 'A';
    stored.name = name;
    stored.owner = user;
    stored.body = RecordToBlob(body);
    stored.alarm = RecordToBlob(alarm);
    stored.alarmActive = active;
    stored.alarmSaved = saved;
    stored.alarmSince = store.MaxNumber();
    templates.Put(user, stored);
  }

  std::int64_t Arrive(const std::string& title, std::int64_t timestamp = kNow + 60) {
    std::vector<NewsDocument> documents(1);
    documents[0].timestamp = timestamp;
    documents[0].source = "DPA";
    documents[0].section = "POL";
    documents[0].language = "de";
    documents[0].title = title;
    documents[0].text = title;
    store.Insert(documents);
    return documents[0].number;
  }

  // A poll a minute after the save.
  std::vector<AlarmBatch> Poll(CAlarmWatch& watch, const std::string& user = "demo", std::int64_t room = 10000,
                               bool pinned = true) {
    return watch.Poll(
        store, recent.get(), templates, user, {}, room,
        [&](std::size_t count) { return pinned ? budget.Take(count) : std::nullopt; }, kNow + 60);
  }

  static std::vector<std::int64_t> Numbers(const std::vector<AlarmBatch>& batches, const std::string& name) {
    for (const AlarmBatch& batch : batches)
      if (batch.name == name) return batch.numbers;
    return {};
  }

  zavtest::TempHome home;
  CNewsStore store;
  CTemplateStore templates;
  CPinBudget budget{1000000};
  // The newest messages in an index of their own, or (null) the store alone.
  std::unique_ptr<CRecentMessages> recent;
};

TEST_P(AlarmEvaluationTest, AnAlarmReportsEachMatchingNewMessageOnceAndOnlyItsUsersAlarmsReport) {
  Arrive("Xylophon vor der Zeit");
  Alarm("demo", "Xylophon-Alarm", u"Xylophon");
  Alarm("demo", "Ruhender Alarm", u"Xylophon", {}, false);
  Alarm("kollege", "Alarm des Kollegen", u"Xylophon");
  CAlarmWatch watch(store.MaxNumber());
  EXPECT_TRUE(Poll(watch).empty());

  const std::int64_t matching = Arrive("Xylophon im Konzerthaus");
  Arrive("Trompete im Konzerthaus");
  const std::vector<AlarmBatch> batches = Poll(watch);
  ASSERT_EQ(batches.size(), 1u) << "the inactive alarm and the colleague's report nothing";
  EXPECT_EQ(batches[0].name, "Xylophon-Alarm");
  EXPECT_EQ(batches[0].kind, 'A');
  EXPECT_EQ(batches[0].numbers, std::vector<std::int64_t>{matching});
  EXPECT_TRUE(Poll(watch).empty()) << "a message is reported once";

  // The colleague's own watch sees only the colleague's alarm.
  CAlarmWatch colleague(matching - 1);
  const std::vector<AlarmBatch> theirs = Poll(colleague, "kollege");
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0].name, "Alarm des Kollegen");
}

// A kept watch item reports the new messages its message's similarity search
// finds, stamped as WatchThis; removed, it reports nothing more; another
// user's items never report to this one; a user's items beyond the bound stay quiet.
TEST_P(AlarmEvaluationTest, AWatchItemReportsNewSimilarMessagesOfItsOwnUserOnly) {
  const std::int64_t watched = Arrive("Gletscherschmelze bedroht Alpendörfer");
  StoredWatchItem item;
  item.key = std::to_string(watched);
  item.title = "Gletscherschmelze bedroht Alpendörfer";
  item.created = kNow;
  ASSERT_TRUE(templates.PutWatchItem("demo", item));
  StoredWatchItem theirs = item;
  theirs.key = std::to_string(Arrive("Zugspitzbahn erneuert Seilbahnkabinen"));
  ASSERT_TRUE(templates.PutWatchItem("kollege", theirs));
  CAlarmWatch watch(store.MaxNumber());
  EXPECT_TRUE(Poll(watch).empty()) << "the watched message itself is no news";

  const std::int64_t similar = Arrive("Gletscherschmelze erreicht Rekordwert");
  Arrive("Zugspitzbahn meldet Besucherrekord");
  Arrive("Stadtrat beschließt Haushalt");
  std::vector<AlarmBatch> batches = Poll(watch);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].name, "WatchThis: Gletscherschmelze bedroht Alpendörfer");
  EXPECT_EQ(batches[0].kind, 'C');
  EXPECT_EQ(batches[0].numbers, std::vector<std::int64_t>{similar});
  EXPECT_TRUE(Poll(watch).empty());

  // An old message dated before the watch was kept is not reported, though it arrives now.
  Arrive("Gletscherschmelze im Archiv", kNow - 3600);
  EXPECT_TRUE(Poll(watch).empty());

  ASSERT_EQ(templates.DeleteWatchItem("demo", item.key), 1);
  Arrive("Gletscherschmelze schreitet voran");
  EXPECT_TRUE(Poll(watch).empty()) << "a removed watch item reports nothing";
}

TEST_P(AlarmEvaluationTest, OnlyTheFirstHundredWatchItemsOfAUserRaiseAlarms) {
  std::vector<std::int64_t> watched;
  for (int i = 0; i < 101; ++i) watched.push_back(Arrive("Thema" + std::to_string(1000 + i) + " beginnt"));
  for (int i = 0; i < 101; ++i) {
    StoredWatchItem item;
    item.key = std::to_string(watched[static_cast<std::size_t>(i)]);
    item.title = "Thema" + std::to_string(1000 + i);
    item.created = kNow + i; // the oldest first
    ASSERT_TRUE(templates.PutWatchItem("demo", item));
  }
  CAlarmWatch watch(store.MaxNumber());
  Arrive("Thema1000 geht weiter");
  Arrive("Thema1100 geht weiter");
  const std::vector<AlarmBatch> batches = Poll(watch);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].name, "WatchThis: Thema1000");
}

TEST_P(AlarmEvaluationTest, WildcardsAndPhrasesFindTheirMessages) {
  Alarm("demo", "Stamm", u"Trompe*");
  Alarm("demo", "Wendung", u"\"Oboe im Saal\"");
  CAlarmWatch watch(store.MaxNumber());
  const std::int64_t trumpet = Arrive("Trompeter im Saal");
  Arrive("Oboe spielt im Saal");
  const std::int64_t oboe = Arrive("Die Oboe im Saal");
  const std::vector<AlarmBatch> batches = Poll(watch);
  EXPECT_EQ(Numbers(batches, "Stamm"), std::vector<std::int64_t>{trumpet});
  EXPECT_EQ(Numbers(batches, "Wendung"), std::vector<std::int64_t>{oboe});
}

TEST_P(AlarmEvaluationTest, OnlyMessagesOfTheAlarmsValidityAreReported) {
  struct Case {
    const char* what;
    Validity validity;
    std::int64_t messageTime;
    bool reported;
  };
  const Case cases[] = {
      {"from the save to the end of time", {}, kNow + 60, true},
      {"a message dated before the save that arrives after it", {}, kNow - 3600, true},
      {"within an absolute validity",
       {{'A', W(u"20251231"), W(u"000000")}, {'A', W(u"20260102"), W(u"000000")}}, kNow + 60, true},
      {"after an absolute validity ended",
       {{'A', W(u"20251201"), W(u"000000")}, {'A', W(u"20251231"), W(u"235959")}}, kNow + 60, false},
      {"before an absolute validity begins",
       {{'A', W(u"20260201"), W(u"000000")}, {'A', W(u"20260301"), W(u"000000")}}, kNow + 60, false},
      {"dated within an absolute validity that ended before it arrived",
       {{'A', W(u"20251201"), W(u"000000")}, {'A', W(u"20251231"), W(u"235959")}}, kNow - 3600, true},
      {"an end at the moment of the save stays open", {{'R', W(u"BEGIN"), nullptr}, {'R', W(u"ZULET"), nullptr}},
       kNow + 86400, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Alarm " + std::to_string(++n);
    CAlarmWatch watch(store.MaxNumber());
    Alarm("demo", name, u"Vibraphon", c.validity);
    Arrive("Vibraphon", c.messageTime);
    EXPECT_EQ(Numbers(Poll(watch), name).size(), c.reported ? 1u : 0u);
    templates.Delete("demo", 'A', false, name, "demo");
  }
}

TEST_P(AlarmEvaluationTest, APollReportsABoundedNumberAndTheRestComeWithTheNext) {
  Alarm("demo", "Breit", u"Glocke");
  CAlarmWatch watch(store.MaxNumber());
  std::vector<NewsDocument> many(CAlarmWatch::kMaxPerAlarmAndPoll + 5);
  for (NewsDocument& d : many) {
    d.timestamp = kNow + 60;
    d.source = "DPA";
    d.title = "Glocke";
  }
  store.Insert(many);
  const std::vector<std::int64_t> first = Numbers(Poll(watch), "Breit");
  ASSERT_EQ(static_cast<std::int64_t>(first.size()), CAlarmWatch::kMaxPerAlarmAndPoll);
  EXPECT_EQ(first.front(), many.front().number);
  const std::vector<std::int64_t> rest = Numbers(Poll(watch), "Breit");
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(rest.back(), many.back().number);
  // Room for fewer: those, the others next time.
  Arrive("Glocke");
  Arrive("Glocke");
  EXPECT_EQ(Numbers(Poll(watch, "demo", 1), "Breit").size(), 1u);
  EXPECT_EQ(Numbers(Poll(watch), "Breit").size(), 1u);
}

TEST_P(AlarmEvaluationTest, WithoutAShareOfTheBudgetNothingIsLostAndAChangedTemplateStartsAfresh) {
  Alarm("demo", "Pauke", u"Pauke");
  CAlarmWatch watch(store.MaxNumber());
  const std::int64_t first = Arrive("Pauke");
  EXPECT_TRUE(Poll(watch, "demo", 10000, false).empty());
  EXPECT_EQ(Numbers(Poll(watch), "Pauke"), std::vector<std::int64_t>{first}) << "asked again at the next poll";
  // Saved again, the alarm looks at the messages after the save only.
  Arrive("Pauke vor dem neuen Speichern");
  Alarm("demo", "Pauke", u"Pauke");
  const std::int64_t after = Arrive("Pauke danach");
  EXPECT_EQ(Numbers(Poll(watch), "Pauke"), std::vector<std::int64_t>{after});
  // Deleted, it reports nothing more.
  templates.Delete("demo", 'A', false, "Pauke", "demo");
  Arrive("Pauke");
  EXPECT_TRUE(Poll(watch).empty());
}

INSTANTIATE_TEST_SUITE_P(StoreAndRecentIndex, AlarmEvaluationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RecentIndex" : "StoreAlone"; });

class RecentMessagesTest : public AlarmEvaluationTest {};

TEST_P(RecentMessagesTest, TwoGenerationsAreHeldAndOlderQuestionsGoToTheStore) {
  CRecentMessages index(3, 2); // two generations of three messages
  Arrive("Harfe vorher");
  const std::int64_t start = index.CatchUp(store);
  EXPECT_EQ(start, store.MaxNumber());
  std::vector<std::int64_t> harps;
  for (int i = 0; i < 7; ++i) harps.push_back(Arrive(i % 2 ? "Harfe" : "Laute"));
  EXPECT_EQ(index.CatchUp(store), harps.back());
  SearchTemplate harp;
  harp.expression = "Harfe";
  const StoreQuery query = std::get<StoreQuery>(TranslateSearch(harp, kNow));
  // Seven came: the oldest generation went, the last four are held.
  EXPECT_FALSE(index.Matches(query, start, harps.back(), 100)) << "not all of them are held any more";
  const auto found = index.Matches(query, harps[2], harps.back(), 100);
  ASSERT_TRUE(found);
  std::vector<std::int64_t> numbers;
  for (const auto& [number, timestamp] : *found) {
    numbers.push_back(number);
    EXPECT_EQ(timestamp, kNow + 60);
  }
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{harps[3], harps[5]}));
  const auto limited = index.Matches(query, harps[2], harps.back(), 1);
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->size(), 1u);
  EXPECT_FALSE(index.Matches(query, harps[2], harps.back() + 1, 100)) << "beyond what it took in";

  // Asked together, each answers as alone; one that reaches back past the
  // generations or that the index cannot read is left to the store.
  StoreQuery unreadable;
  unreadable.match = "\"Harfe";
  const auto answers = index.MatchesEach(
      {{&query, harps[2], 100}, {&query, start, 100}, {&unreadable, harps[2], 100}, {&query, harps[2], 1}},
      harps.back());
  ASSERT_EQ(answers.size(), 4u);
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(*answers[0], *found);
  EXPECT_FALSE(answers[1]);
  EXPECT_FALSE(answers[2]);
  ASSERT_TRUE(answers[3]);
  EXPECT_EQ(answers[3]->size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Once, RecentMessagesTest, ::testing::Values(false));

} // namespace
