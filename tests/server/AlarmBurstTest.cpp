// A burst of matching messages that arrive at once, over the real wire: each
// of the user's alarms reports every one of them once over the polls, also
// those of the burst dated a little before the alarm's save (an agency's
// backlog arrives with its own times), and the clients are asked to poll
// often enough that a burst waits a minute at most.
#include "ServerTestSupport.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"

#include <gtest/gtest.h>

#include <map>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace alarmburst {

char16_t* Wide(const char16_t* text) { return const_cast<char16_t*>(text); }

// An agency template of the demo user with an alarm over the term, valid from its save on.
void SaveAlarm(CServerCore& core, const std::string& name, const char16_t* term) {
  wire::_CSuchvorlageAgentur body{};
  body.Text1 = Wide(term);
  wire::_CAlarmfilter alarm{};
  alarm.Gueltigkeit.From = wire::_CDateTime{'R', Wide(u"JETZT"), nullptr};
  alarm.Gueltigkeit.To = wire::_CDateTime{'R', Wide(u"ENDEB"), nullptr};
  alarm.Aktiv = 1;
  StoredTemplate stored;
  stored.product = 'A';
  stored.name = name;
  stored.owner = "demo";
  stored.body = RecordToBlob(body);
  stored.alarm = RecordToBlob(alarm);
  stored.alarmActive = true;
  stored.alarmSaved = core.Now();
  stored.alarmSince = core.Store().MaxNumber();
  core.Templates()->Put("demo", stored);
}

TEST(AlarmBurstTest, FiveHundredMatchingMessagesAtOnceRaiseEachAlarmOnceForEveryOne) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD alarmId = 0, interval = 0;
  ASSERT_EQ(c.reche.r_CreateRechercheAlarm(c.session, &alarmId, &interval, &status), 0);
  EXPECT_GT(interval, 0);
  EXPECT_LE(interval, 60) << "a burst waits for the next alarm poll";
  const std::vector<std::string> alarms{"Gong-Alarm", "Zweiter Gong"};
  for (const std::string& name : alarms) SaveAlarm(server.Core(), name, u"Gong");
  const std::int64_t saved = server.Core().Now();
  wire::_CPollingAlarmResult* result = nullptr;
  ASSERT_EQ(c.reche.r_PollingAlarm(c.session, &result, &status), 0);
  EXPECT_EQ(result, nullptr) << "nothing yet";

  // The first 23 are dated a minute before the save.
  std::vector<NewsDocument> burst(500);
  for (std::size_t i = 0; i < burst.size(); ++i) {
    NewsDocument& d = burst[i];
    d.timestamp = i < 23 ? saved - 60 : saved;
    d.source = "DPA";
    d.section = "POL";
    d.language = "de";
    d.title = d.text = "Gong im Saal " + std::to_string(i);
  }
  server.Server().Store().Insert(burst);
  std::vector<std::int64_t> expected;
  for (const NewsDocument& d : burst) expected.push_back(d.number);

  // Polled until a poll brings nothing: the ranges each alarm reported.
  std::map<std::string, std::vector<std::pair<DWORD, DWORD>>> ranges;
  for (int poll = 0; poll < 10; ++poll) {
    ASSERT_EQ(c.reche.r_PollingAlarm(c.session, &result, &status), 0);
    if (!result) break;
    for (auto* node = result; node; node = node->pNext) ranges[Utf8(node->Text1)].emplace_back(node->Number1, node->Number2);
  }
  const auto session = server.Core().Sessions().FindByUser("demo", server.Core().Now());
  ASSERT_TRUE(session);
  std::lock_guard lock(session->mutex);
  const SearchState& search = session->searches.at(alarmId);
  ASSERT_EQ(search.count, 1000) << "each message once for each alarm";
  for (const std::string& name : alarms) {
    SCOPED_TRACE(name);
    std::vector<std::int64_t> numbers;
    for (const auto& [first, last] : ranges[name]) {
      ASSERT_LE(first, last);
      ASSERT_LT(last, search.first.size());
      numbers.insert(numbers.end(), search.first.begin() + first, search.first.begin() + last + 1);
    }
    EXPECT_EQ(numbers, expected);
  }
}

} // namespace alarmburst
