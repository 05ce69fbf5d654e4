// The duplicates queue: its window from the settings, messages and e-mails
// compared apart by their own keys, a window that runs from the first
// sighting, and messages with a status that never repeat.
#include "middleware/results/DuplicatesQueue.h"

#include "utility/FuncPtr.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMinute = 60;

DuplicateKey Message(const char16_t* key, const char16_t* note = u"", const char16_t* status = u"") {
  return {false, key, note, status};
}
DuplicateKey Mail(const char16_t* author, const char16_t* subject, const char16_t* note = u"") {
  return {true, author, subject, note};
}

TEST(DuplicatesQueueTest, TheWindowIsOneMinuteToOneDay) {
  const std::pair<long, long> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {5, 5}, {1440, 1440}, {99999, 1440}};
  for (const auto& [set, window] : cases) EXPECT_EQ(CDuplicatesQueue::ClampMinutes(set), window) << set;
}

TEST(DuplicatesQueueTest, ARepeatCountsWithinTheWindowOfItsFirstSighting) {
  CDuplicatesQueue queue(5);
  const std::int64_t t0 = 1'000'000;
  EXPECT_FALSE(queue.Check(Message(u"K1"), t0));
  EXPECT_TRUE(queue.Check(Message(u"K1"), t0 + 2 * kMinute));
  EXPECT_TRUE(queue.Check(Message(u"K1"), t0 + 5 * kMinute)) << "exactly the window old still counts";
  // Repeats do not refresh the window: seven minutes after the first it is new again.
  EXPECT_FALSE(queue.Check(Message(u"K1"), t0 + 7 * kMinute));
  EXPECT_TRUE(queue.Check(Message(u"K1"), t0 + 8 * kMinute));
  // Another note makes another message.
  EXPECT_FALSE(queue.Check(Message(u"K1", u"Notiz"), t0 + 8 * kMinute));
}

TEST(DuplicatesQueueTest, AMessageWithAStatusNeverRepeats) {
  CDuplicatesQueue queue(5);
  EXPECT_FALSE(queue.Check(Message(u"K2", u"", u"VERSCHOBEN"), 100));
  EXPECT_FALSE(queue.Check(Message(u"K2", u"", u"VERSCHOBEN"), 101));
  EXPECT_FALSE(queue.Check(Message(u"K2"), 102));
  EXPECT_FALSE(queue.Check(Message(u"K2", u"", u"VERSCHOBEN"), 103));
  EXPECT_TRUE(queue.Check(Message(u"K2"), 104));
}

TEST(DuplicatesQueueTest, MailsAndMessagesAreComparedApart) {
  CDuplicatesQueue queue(1);
  EXPECT_FALSE(queue.Check(Mail(u"", u"Betreff"), 0));
  EXPECT_FALSE(queue.Check(Message(u"", u"Betreff"), 0)) << "a message never matches a mail";
  EXPECT_TRUE(queue.Check(Mail(u"", u"Betreff"), 30));
  EXPECT_FALSE(queue.Check(Mail(u"A", u"Betreff"), 30)) << "another author, another mail";
  EXPECT_TRUE(queue.Check(Message(u"", u"Betreff"), 30));
  // Past the window each kind is new again.
  EXPECT_FALSE(queue.Check(Mail(u"", u"Betreff"), 200));
  EXPECT_FALSE(queue.Check(Message(u"", u"Betreff"), 200));
}

TEST(DuplicatesQueueTest, ExtraLoggingTellsWhatIsCheckedKeptAndFoundAndNothingWithoutIt) {
  for (const DWORD extra : {1u, 0u}) {
    SCOPED_TRACE(extra);
    CFuncPtrCache switches;
    switches.m_cstrLogFile.Empty();
    switches.m_dwWriteLog = 0;
    switches.m_dwMemoryLogging = switches.m_dwTimestamp = 1;
    switches.m_dwExtraLogging = extra;
    auto writer = std::make_unique<CFuncPtr>(u"LOGFILE", &switches);
    const std::string& log = *writer->m_pMemFile;
    CDuplicatesQueue queue(5, std::move(writer));
    queue.Check(Message(u"K1"), 0);
    queue.Check(Mail(u"A", u"Betreff", u"N"), 0);
    queue.Check(Message(u"K2", u"", u"NEU"), 5);
    EXPECT_TRUE(queue.Check(Message(u"K1"), 10));
    if (!extra) {
      EXPECT_EQ(log, "");
      continue;
    }
    for (const char* line : {"TIME:  CDuplicatesQueue: Found Message to check",
                             "TIME:  CDuplicatesQueue: Found eMail to check",
                             "TIME:  CDuplicatesQueue: adding new entry to DuplicatesQueue: <A, Betreff, N>",
                             "TIME:  CDuplicatesQueue: adding new entry to DuplicatesQueue: <K2, >", // no status shown
                             "TIME:  CDuplicatesQueue: removed out of date entries from DuplicatesQueuelist now:",
                             ": 0: <K1, >", ": 1: <K2, >",
                             "TIME:  CDuplicatesQueue: duplicate found in DuplicatesQueue: <K1, >"})
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

} // namespace
