#pragma once
// The loading thread of a result list: block loads that a window asks for
// without waiting (IZavSuche::LoadTrefferBlock), run one after the other,
// the newest first, each told to its sink when it has ended. A request holds
// a reference to its list, so the list lives while its request runs; the
// thread itself holds only the shared queue, and ends when the list goes.
#include "middleware/interfaces/IZavSuche.h"
#include "platform/WorkerThread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class CSucheCore;

class CTrefferBlockLoader {
 public:
  // Requests beyond this are pushed out, oldest first (their sinks hear E_ABORT).
  static constexpr std::size_t kMaxWaiting = 8;

  CTrefferBlockLoader();
  // Asks the thread to end and, unless it is the calling thread, waits for it.
  ~CTrefferBlockLoader();
  CTrefferBlockLoader(const CTrefferBlockLoader&) = delete;
  CTrefferBlockLoader& operator=(const CTrefferBlockLoader&) = delete;

  void Request(CSucheCore* list, LONG index, IZavTrefferLoadSink* sink);

 private:
  struct Job {
    CComPtr<IZavSuche> list;
    LONG index = 0;
    CComPtr<IZavTrefferLoadSink> sink;
  };
  struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs; // the newest at the front
    bool stop = false;
  };
  static void Run(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> m_Queue = std::make_shared<Queue>();
  std::unique_ptr<zav::WorkerThread> m_Thread;
};
