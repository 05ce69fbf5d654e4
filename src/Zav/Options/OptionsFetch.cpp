#include "Options/OptionsFetch.h"

#include <QThreadPool>

#include <exception>

namespace {

constexpr UINT WM_OPTIONS_ANSWER = 0x8000 + 0x3A1;
// wParam of a queued write's answer: never a fetch's generation.
constexpr WPARAM kQueued = 0;

QThreadPool& Worker() {
  // One thread keeps the writes in the order they were made.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setExpiryTimeout(-1);
    return p;
  }();
  return *pool;
}

} // namespace

COptionsFetcher::COptionsFetcher(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DontShowOnScreen);
  hide();
}

COptionsFetcher::~COptionsFetcher() = default;

void COptionsFetcher::Start(std::function<Answer()> job, std::function<void(const QString&)> failed) {
  m_waiting = true;
  // 0 is the queued writes' mark.
  if (++m_generation == kQueued) ++m_generation;
  Post(m_generation, std::move(job), std::move(failed));
}

void COptionsFetcher::Queue(std::function<Answer()> job) { Post(kQueued, std::move(job), {}); }

void COptionsFetcher::Post(WPARAM generation, std::function<Answer()> job,
                           std::function<void(const QString&)> failed) {
  const HWND id = zui::windowId(this);
  Worker().start([id, generation, job = std::move(job), failed = std::move(failed)] {
    Answer answer;
    try {
      answer = job();
    } catch (const std::exception& e) {
      const QString what = QString::fromUtf8(e.what());
      if (failed) answer = [failed, what] { failed(what); };
    } catch (...) {
      if (failed) answer = [failed] { failed(QString()); };
    }
    zui::postAppMessage(id, WM_OPTIONS_ANSWER, generation, 0,
                        std::make_unique<zui::PayloadOf<Answer>>(std::move(answer)));
  });
}

LRESULT COptionsFetcher::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_OPTIONS_ANSWER) return 0;
  if (message.wParam != kQueued) {
    if (message.wParam != m_generation) return 1; // a newer request replaced it
    m_waiting = false;
  }
  Answer* answer = message.payloadAs<Answer>();
  if (answer && *answer) {
    const Answer run = std::move(*answer);
    try {
      run();
    } catch (const std::exception&) {
      // The answer's own handling tells its failures; nothing crosses the event loop.
    }
  }
  return 1;
}

bool COptionsFetcher::Drain(int milliseconds) { return Worker().waitForDone(milliseconds); }
