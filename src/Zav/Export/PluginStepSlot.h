#pragma once
// The newest progress step of an export's worker, kept until the window's
// thread takes it. The worker answers requests far faster than a progress
// window repaints, and every update of that window lets events through: one
// message per step would pile up and each would be handled inside the one
// before. So at most one message is on its way; the steps that come
// meanwhile only replace what it will find.
#include <QString>

#include <mutex>
#include <optional>
#include <utility>

struct PluginRunStep {
  bool show = false;    // the plug-in wants the progress window
  bool stepped = false; // text and position below are set
  QString text;
  int position = 0;
};

class CPluginStepSlot {
 public:
  // The worker's side: true when a message must be posted for this step.
  bool Put(const PluginRunStep& step) {
    std::lock_guard lock(m_mutex);
    PluginRunStep& pending = m_pending ? *m_pending : m_pending.emplace();
    pending.show = pending.show || step.show;
    if (step.stepped) {
      pending.stepped = true;
      pending.text = step.text;
      pending.position = step.position;
    }
    return !std::exchange(m_posted, true);
  }
  // The window's thread: what came since the last take, if anything; the
  // next step posts a message again.
  std::optional<PluginRunStep> Take() {
    std::lock_guard lock(m_mutex);
    m_posted = false;
    return std::exchange(m_pending, std::nullopt);
  }

 private:
  std::mutex m_mutex;
  std::optional<PluginRunStep> m_pending;
  bool m_posted = false;
};
