#include "ConnectionTestSupport.h"

#include "platform/Sync.h"

#include <chrono>
#include <thread>

namespace {

TEST(PackThreadArguments, HeaderWordsThenTheArgumentsUnpadded) {
  const std::uint32_t a = 0x11223344;
  const std::uint16_t b = 0xBEEF;
  const std::uint64_t c = 0x0102030405060708;
  const ThreadArgument arguments[] = {ArgumentOf(a), ArgumentOf(b), ArgumentOf(c)};
  ThreadBlock block = PackThreadArguments(0xA1, 0xB2, arguments);
  ASSERT_TRUE(block);
  const std::vector<unsigned char> expected = {
      0xA1, 0, 0, 0, 0, 0, 0, 0,              // first header word
      0xB2, 0, 0, 0, 0, 0, 0, 0,              // second header word
      0x44, 0x33, 0x22, 0x11,                 // a at 16
      0xEF, 0xBE,                             // b at 20
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // c at 22, unaligned
  };
  EXPECT_EQ(std::vector<unsigned char>(block.get(), block.get() + expected.size()), expected);
  EXPECT_EQ(ReadThreadArgument<std::uint64_t>(block.get(), 22), c);
  EXPECT_EQ(ReadThreadArgument<std::uint16_t>(block.get(), 20), b);

  // No arguments: exactly the two header words (an overrun would show under the sanitizer).
  ThreadBlock empty = PackThreadArguments(1, 2, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(ReadThreadArgument<std::uintptr_t>(empty.get(), 8), 2u);
}

// What a started thread saw in its block.
struct Seen {
  std::uintptr_t mutex = 1, log = 1;
  LONG value = 0;
  USHORT id = 0;
};
Seen g_seen;
CEvent g_hold(true, false);
std::atomic<int> g_ended{0};

DWORD Record(void* block) {
  g_seen.mutex = ReadThreadArgument<std::uintptr_t>(block, 0);
  g_seen.log = ReadThreadArgument<std::uintptr_t>(block, 8);
  g_seen.value = ReadThreadArgument<LONG>(block, kThreadHeaderSize);
  g_seen.id = ReadThreadArgument<USHORT>(block, kThreadHeaderSize + sizeof(LONG));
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

TEST_F(ThreadHandlerTest, TheBlockCarriesMutexLogAndValues) {
  const LONG value = -42;
  const USHORT id = 7;
  EXPECT_NE(handler->AddThread(Record, true, 1u, value, id), 0u);
  EXPECT_TRUE(handler->WaitForOne(1u));
  EXPECT_EQ(g_seen.mutex, reinterpret_cast<std::uintptr_t>(&mutex));
  EXPECT_EQ(g_seen.log, reinterpret_cast<std::uintptr_t>(log.get()));
  EXPECT_EQ(g_seen.value, value);
  EXPECT_EQ(g_seen.id, id);

  EXPECT_NE(handler->AddThread(Record, false, 1u, value, id), 0u);
  EXPECT_TRUE(handler->WaitForOne(1u));
  EXPECT_EQ(g_seen.mutex, 0u); // not handed over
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
