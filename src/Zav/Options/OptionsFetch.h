#pragma once
// Runs the option sheets' server calls off the user-interface thread: a
// sheet's values are fetched on a worker before it opens, and its writes at
// OK are queued there in the order they were made. The answers come back as
// messages to this (hidden) window with a generation number, so an answer
// to a request that a newer one replaced is dropped, and one for a closed
// window is freed unseen. One worker serves every fetcher, in order.
#include "uikit/AppMessage.h"

#include <QWidget>

#include <functional>

class COptionsFetcher : public QWidget, public zui::AppMessageHandler {
 public:
  // What the worker hands back: run on the user-interface thread.
  using Answer = std::function<void()>;
  explicit COptionsFetcher(QWidget* parent);
  ~COptionsFetcher() override;

  // job runs on the worker and returns what to do with its result; that runs
  // here unless Start was called again meanwhile. No exception leaves job:
  // one that escapes is turned into failed(what).
  void Start(std::function<Answer()> job, std::function<void(const QString&)> failed = {});
  // Queued after every earlier job; its answer always runs (when this window lives).
  void Queue(std::function<Answer()> job);
  bool Waiting() const { return m_waiting; }
  // Waits for the worker's queue to drain (tests and program exit only).
  static bool Drain(int milliseconds);

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  void Post(WPARAM generation, std::function<Answer()> job, std::function<void(const QString&)> failed);
  WPARAM m_generation = 0;
  bool m_waiting = false;
};
