#include "ConnectionTestSupport.h"

#include "platform/Sync.h"

#include <chrono>
#include <thread>

namespace {

// What a started thread saw: the barrier it was handed and its record.
struct Values {
  LONG value = 0;
  USHORT id = 0;
};
struct Seen {
  CSerialMutex* barrier = reinterpret_cast<CSerialMutex*>(1);
  Values values;
};
Seen g_seen;
CEvent g_hold(true, false);
std::atomic<int> g_ended{0};

DWORD Record(const Values& values, CSerialMutex* barrier) {
  g_seen.barrier = barrier;
  g_seen.values = values;
  return 0;
}

DWORD Hold(void*) {
  g_hold.Wait();
  ++g_ended;
  return 0;
}

DWORD Quick(void*) {
  ++g_ended;
  return 0;
}

class ThreadHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.WriteIni(conntest::kLoggingIni);
    log = std::make_unique<CFuncPtr>(u"LOGFILE");
    handler = std::make_unique<ConnectionThreadHandler>(&mutex, log.get());
    g_hold.ResetEvent();
    g_ended = 0;
  }
  void TearDown() override {
    g_hold.SetEvent();
    for (ULONG key : {1u, 2u, 5u, 5u}) handler->WaitForOne(key);
  }

  SettingsSandbox settings;
  CSerialMutex mutex;
  std::unique_ptr<CFuncPtr> log;
  std::unique_ptr<ConnectionThreadHandler> handler;
};

} // namespace

TEST_F(ThreadHandlerTest, TheThreadGetsItsRecordAndTheMutexWhenHandedIt) {
  const Values values{-42, 7};
  EXPECT_NE(handler->AddThread(Record, true, 1u, values), 0u);
  EXPECT_TRUE(handler->WaitForOne(1u));
  EXPECT_EQ(g_seen.barrier, &mutex);
  EXPECT_EQ(g_seen.values.value, values.value);
  EXPECT_EQ(g_seen.values.id, values.id);

  EXPECT_NE(handler->AddThread(Record, false, 1u, values), 0u);
  EXPECT_TRUE(handler->WaitForOne(1u));
  EXPECT_EQ(g_seen.barrier, nullptr); // not handed over
}

TEST_F(ThreadHandlerTest, WaitingRemovesTheEntryAndUnknownKeysAreDoneAtOnce) {
  EXPECT_TRUE(handler->WaitForOne(3u)); // empty registry
  ASSERT_NE(handler->AddThread(Quick, false, 2u), 0u);
  EXPECT_TRUE(handler->WaitForOne(3u)); // no thread with that key
  EXPECT_EQ(handler->GetCount(), 1u);
  EXPECT_TRUE(handler->WaitForOne(2u));
  EXPECT_EQ(handler->GetCount(), 0u);
  EXPECT_EQ(g_ended, 1);

  const std::string lines = *log->m_pMemFile;
  for (const char* line :
       {"RACE_DEBUG: CThreadHandler::WaitForOne unlock 1", "RACE_DEBUG: CThreadHandler::AddThread lock",
        "RACE_DEBUG: CThreadHandler::AddThread unlock", "RACE_DEBUG: CThreadHandler::WaitForOne unlock 2",
        "RACE_DEBUG: CThreadHandler::WaitForOne WaitForSingleObject(10000)",
        "RACE_DEBUG: CThreadHandler::RemoveElement unlock"})
    EXPECT_NE(lines.find(line), std::string::npos) << line;
}

TEST_F(ThreadHandlerTest, TheFirstThreadOfAKeyIsWaitedFor) {
  ASSERT_NE(handler->AddThread(Hold, false, 5u), 0u);
  ASSERT_NE(handler->AddThread(Quick, false, 5u), 0u);
  std::thread releaser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g_hold.SetEvent();
  });
  EXPECT_TRUE(handler->WaitForOne(5u));
  releaser.join();
  EXPECT_EQ(g_ended, 2); // the held thread had ended when the wait returned
  EXPECT_EQ(handler->GetCount(), 1u);
  EXPECT_TRUE(handler->WaitForOne(5u));
}

TEST_F(ThreadHandlerTest, RemovingByIndex) {
  EXPECT_EQ(handler->RemoveElement(-1, true), 0u);
  EXPECT_THROW(handler->RemoveElement(4, true), std::invalid_argument);
  // The lock was given back both times: the registry still works.
  ASSERT_NE(handler->AddThread(Quick, false, 1u), 0u);
  EXPECT_TRUE(handler->WaitForOne(1u));
}
