#pragma once
// The application's part for the search center's tests against zavserver in
// this process: the test's signed-in connection, the pending display request,
// workers on threads of the test (joined at the end), a start barrier of its
// own and search times of the middleware.
#include "../usersettings/ServerSession.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenterFixture.h"
#include "platform/Semaphore.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace sctest {

class ServerServices : public ISearchCenterServices {
 public:
  bool abbreviationWins = false;
  bool AbbreviationWins() override { return abbreviationWins; }
  explicit ServerServices(CServerSession& session) : m_session(session) {
    m_times.create = [&session](IZavSuchzeit** out) { return session.NewSuchzeit(out); };
    m_times.now = [] {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      return now;
    };
    SetSearchCenterServices(this);
  }
  ~ServerServices() override {
    JoinAll();
    SetSearchCenterServices(nullptr);
  }
  IZavConnection* Connection() override { return m_session.Connection(); }
  QString CostCentre() override { return {}; }
  QString UserName() override { return QStringLiteral("demo"); }
  CDisplaySearchRequest* PendingRequest() override { return request.get(); }
  void FreePendingRequest() override { request.reset(); }
  bool RunWorker(std::function<void()> work) override {
    if (holdWorkers) {
      held.push_back(std::move(work));
      return true;
    }
    Start([work = std::move(work)] { work(); });
    return true;
  }
  // Runs the oldest held work on a thread of its own and waits for it.
  void RunHeld() {
    std::function<void()> work = std::move(held.front());
    held.erase(held.begin());
    std::thread worker(std::move(work));
    worker.join();
  }
  IQueryExpansion& QueryExpansion() override { return expansion; }
  CSemaphore* StartBarrier() override { return &barrier; }
  bool StartSearch(std::shared_ptr<CSearchRequest> searchRequest) override {
    ++searches;
    if (StartSearchHook) StartSearchHook(searchRequest);
    Start([this, searchRequest] {
      if (beforeSearch) beforeSearch(*searchRequest);
      RunSearchRequest(&barrier, searchRequest);
    });
    return true;
  }
  void CancelOperation() override {
    ++cancels;
    CComPtr<IZavConnection> connection = Connection();
    Start([connection] { connection->put_m_Canceled(1); });
  }
  const SuchzeitSource& TimeSource() override { return m_times; }
  void JoinAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard guard(m_lock);
      threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
  }

  // Work of the panes kept until the test runs it (the searches are not held).
  bool holdWorkers = false;
  std::vector<std::function<void()>> held;
  std::unique_ptr<CDisplaySearchRequest> request;
  ScriptedExpansion expansion;
  CSemaphore barrier{1, 1};
  std::atomic<int> searches{0};
  std::atomic<int> cancels{0};
  // Runs on the worker before the request (a test holds a search there).
  std::function<void(CSearchRequest&)> beforeSearch;
  // Sees each request as it starts (on the user-interface thread).
  std::function<void(const std::shared_ptr<CSearchRequest>&)> StartSearchHook;

 private:
  void Start(std::function<void()> work) {
    std::lock_guard guard(m_lock);
    m_threads.emplace_back(std::move(work));
  }
  CServerSession& m_session;
  SuchzeitSource m_times;
  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};

} // namespace sctest
