#include "middleware/results/TrefferLoader.h"

#include "middleware/results/Suche.h"
#include "platform/Sync.h"

CTrefferBlockLoader::CTrefferBlockLoader() {
  const std::shared_ptr<Queue> queue = m_Queue;
  m_Thread = zav::WorkerThread::Start([queue] { Run(queue); });
}

CTrefferBlockLoader::~CTrefferBlockLoader() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(m_Queue->mutex);
    m_Queue->stop = true;
    dropped.swap(m_Queue->jobs);
  }
  m_Queue->wake.notify_all();
  // The list goes while requests still wait only when nobody holds it but
  // the thread: on that thread, which then ends on its own.
  if (m_Thread && m_Thread->Id() != GetCurrentThreadId()) m_Thread->Wait(INFINITE);
  for (Job& job : dropped)
    if (job.sink) job.sink->TrefferBlockLoaded(job.index, job.index, job.index, E_ABORT);
}

void CTrefferBlockLoader::Request(CSucheCore* list, LONG index, IZavTrefferLoadSink* sink) {
  Job pushedOut;
  {
    std::lock_guard lock(m_Queue->mutex);
    m_Queue->jobs.push_front(Job{CComPtr<IZavSuche>(list), index, CComPtr<IZavTrefferLoadSink>(sink)});
    if (m_Queue->jobs.size() > kMaxWaiting) {
      pushedOut = std::move(m_Queue->jobs.back());
      m_Queue->jobs.pop_back();
    }
  }
  m_Queue->wake.notify_one();
  if (pushedOut.sink) pushedOut.sink->TrefferBlockLoaded(pushedOut.index, pushedOut.index, pushedOut.index, E_ABORT);
}

void CTrefferBlockLoader::Run(const std::shared_ptr<Queue>& queue) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stop || !queue->jobs.empty(); });
      if (queue->jobs.empty()) return;
      job = std::move(queue->jobs.front());
      queue->jobs.pop_front();
    }
    CSucheCore* list = SucheOf(job.list.get());
    ULONG first = static_cast<ULONG>(job.index), last = first;
    HRESULT result = E_FAIL;
    if (list) {
      list->GetTrefferBlock(static_cast<ULONG>(job.index), first, last);
      // Beside the program's own calls: no operation of the connection, its client for parallel calls.
      result = list->LoadTreffer(static_cast<ULONG>(job.index), true, true);
    }
    // The list's last reference may go here (its loader then ends this
    // thread): the sink hears of the load once the list is done with it.
    const CComPtr<IZavTrefferLoadSink> sink = std::move(job.sink);
    const LONG index = job.index;
    job = Job{};
    if (sink) sink->TrefferBlockLoaded(index, static_cast<LONG>(first), static_cast<LONG>(last), result);
  }
}
