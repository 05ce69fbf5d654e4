// The turns at writing one store file: writers are let in in the order they
// came, a holder enters again freely, a waiter gives up after its limit (its
// write fails), and the SQLite wrapper's writes (in a transaction or alone)
// wait their turn while reads do not.
#include "server/store/SqliteHandle.h"
#include "server/store/WriteGate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zav::server::CSqliteConnection;
using zav::server::CSqliteStatement;
using zav::server::CSqliteTransaction;
using zav::server::CWriteGate;
using zav::server::StoreError;

// The other thread has queued: its wait is the condition, given ten seconds.
template <class Predicate>
bool Eventually(Predicate done) {
  // The limit turns a condition that never comes true into a failed assertion instead of a test
  // that hangs.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  // Asked once more after the loop, so a condition met just as the time ran out still counts.
  return done();
}

TEST(WriteGateTest, AWriterThatLeavesAndComesStraightBackQueuesBehindTheOneThatWaited) {
  CWriteGate gate;
  std::mutex orderMutex;
  std::vector<std::string> order;
  auto note = [&](const char* who) {
    std::lock_guard lock(orderMutex);
    order.push_back(who);
  };
  CWriteGate::Turn first = gate.Enter();
  ASSERT_TRUE(first.Held());
  // The name is noted while the turn is still held, so the list follows the order of the turns;
  // the mutex only protects the vector.
  std::thread other([&] {
    const CWriteGate::Turn turn = gate.Enter();
    note("other");
  });
  // Without this wait the main thread could enter again before the other had queued, and the order
  // would prove nothing.
  ASSERT_TRUE(Eventually([&] { return gate.Waiting() == 1; }));
  first.Leave();
  {
    const CWriteGate::Turn again = gate.Enter();
    EXPECT_TRUE(again.Held());
    note("again");
  }
  // After the join no other thread touches the list, so it is read without the mutex.
  other.join();
  EXPECT_EQ(order, (std::vector<std::string>{"other", "again"}));
}

TEST(WriteGateTest, TheHolderEntersAgainAndAWaiterGivesUpAfterItsLimit) {
  CWriteGate gate(std::chrono::milliseconds(50));
  CWriteGate::Turn outer = gate.Enter();
  {
    // Same thread as the outer turn. When the inner turn ends the gate must stay held, which the
    // late thread's failure below confirms.
    const CWriteGate::Turn inner = gate.Enter();
    EXPECT_TRUE(inner.Held());
  }
  bool gaveUp = false;
  // This needs a thread of its own, because the holding thread would be let in at once.
  std::thread late([&] { gaveUp = !gate.Enter().Held(); });
  late.join();
  EXPECT_TRUE(gaveUp);
  // A waiter that gave up no longer counts as waiting.
  EXPECT_EQ(gate.Waiting(), 0u);
  outer.Leave();
  bool entered = false;
  std::thread next([&] { entered = gate.Enter().Held(); });
  next.join();
  EXPECT_TRUE(entered) << "free again once the outer turn left";
}

TEST(WriteGateTest, TheStoresWritesWaitTheirTurnAndItsReadsDoNot) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "gate.db").string();
  auto gate = std::make_shared<CWriteGate>();
  {
    // WAL mode stays with the file, so the connections opened later use it too; in that mode
    // SQLite lets readers work beside a writer.
    CSqliteConnection setup(path, true);
    setup.Execute("PRAGMA journal_mode=WAL");
    setup.Execute("CREATE TABLE t(x INTEGER)");
  }
  struct Case {
    const char* name;
    std::function<void(CSqliteConnection&)> write;
  };
  const std::vector<Case> cases{
      {"a transaction",
       [](CSqliteConnection& db) {
         CSqliteTransaction transaction(db);
         CSqliteStatement(db, "INSERT INTO t VALUES(1)").Step();
         transaction.Commit();
       }},
      {"a write alone", [](CSqliteConnection& db) { CSqliteStatement(db, "INSERT INTO t VALUES(2)").Step(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by the main thread while the write runs on another, since the gate lets its holder in
    // again.
    CWriteGate::Turn held = gate->Enter();
    std::atomic<bool> written = false;
    std::thread writer([&] {
      CSqliteConnection db(path, false);
      db.ShareWriteGate(gate);
      c.write(db);
      written = true;
    });
    ASSERT_TRUE(Eventually([&] { return gate->Waiting() == 1; }));
    // Stays at -1 if the reader gets no row, which sets that apart from a count of 0, the right
    // answer in the first case.
    std::int64_t rows = -1;
    std::thread reader([&] {
      CSqliteConnection db(path, false);
      db.ShareWriteGate(gate);
      CSqliteStatement count(db, "SELECT count(*) FROM t");
      if (count.Step()) rows = count.Int(0);
    });
    // Joined while the gate is still held: the read has to finish without a turn.
    reader.join();
    EXPECT_GE(rows, 0);
    EXPECT_FALSE(written) << "the write waits while the gate is held";
    held.Leave();
    writer.join();
    EXPECT_TRUE(written);
  }
}

TEST(WriteGateTest, AWriteThatWaitedPastTheLimitFailsAndWritesNothing) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "late.db").string();
  {
    CSqliteConnection setup(path, true);
    setup.Execute("PRAGMA journal_mode=WAL");
    setup.Execute("CREATE TABLE t(x INTEGER)");
  }
  auto gate = std::make_shared<CWriteGate>(std::chrono::milliseconds(50));
  // One connection serves both failing writes and the last insert, so a write that timed out must
  // leave it usable.
  CSqliteConnection db(path, false);
  db.ShareWriteGate(gate);
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  const std::vector<Case> cases{
      {"a transaction",
       [&] {
         CSqliteTransaction transaction(db);
         CSqliteStatement(db, "INSERT INTO t VALUES(1)").Step();
         transaction.Commit();
       }},
      {"a write alone", [&] { CSqliteStatement(db, "INSERT INTO t VALUES(2)").Step(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another thread holds the turn (not SQLite's lock) past the writer's limit.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, done = false;
    // Flag and condition are checked under the mutex, so a notification sent before the other side
    // waits is not lost.
    std::thread holder([&] {
      CWriteGate::Turn turn = gate->Enter();
      std::unique_lock lock(mutex);
      holding = true;
      changed.notify_all();
      // Waiting releases the mutex but not the turn, which lasts until the main thread sets done.
      changed.wait(lock, [&] { return done; });
    });
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return holding; });
    }
    // Done is set only after this returns, so the write can end only by giving up at its 50 ms
    // limit.
    EXPECT_THROW(c.write(), StoreError);
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
    holder.join();
    CSqliteStatement count(db, "SELECT count(*) FROM t");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), 0) << "nothing written without its turn";
  }
  // The gate free again, the same connection writes.
  CSqliteStatement(db, "INSERT INTO t VALUES(3)").Step();
  CSqliteStatement count(db, "SELECT count(*) FROM t");
  ASSERT_TRUE(count.Step());
  // Only the insert of 3 counts; neither refused write turned up later.
  EXPECT_EQ(count.Int(0), 1);
}

TEST(WriteGateTest, AGatedWriterCopiesTheLogBackItselfSoTheLogStaysShort) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "log.db").string();
  CSqliteConnection db(path, true);
  db.Execute("PRAGMA journal_mode=WAL");
  db.Execute("CREATE TABLE t(x BLOB)");
  // The gate comes after the setup statements, so only the inserts below run under it.
  db.ShareWriteGate(std::make_shared<CWriteGate>(), 16);
  const std::vector<std::uint8_t> page(4000, 7);
  // Each row is committed by itself, giving the log 300 separate chances to be copied back.
  for (int i = 0; i < 300; ++i) {
    CSqliteTransaction transaction(db);
    CSqliteStatement(db, "INSERT INTO t VALUES(?1)").BindBlob(1, page).Step();
    transaction.Commit();
  }
  // Three hundred pages written; copied back every sixteen, the log never held many more.
  const auto log = std::filesystem::file_size(path + "-wal");
  // The bound is 409,600 bytes, while the blobs alone come to 300 * 4000 = 1,200,000, so a log
  // never copied back would exceed it. The connection is still open here; SQLite normally deletes
  // the log when the last one closes.
  EXPECT_LT(log, 100u * 4096u) << log;
}

} // namespace
