/*
 * Gives the search input dialogs the installed set of answers, or a fallback with no term entry,
 * connection or worker, but with default search times and a tree cache of its own.
 */
#include "SearchControls/SearchInputServices.h"

namespace {

// Before the search center installs its answers: no entry, no connection, no worker.
class CNoSearchInputServices : public ISearchInputServices {
 public:
  CSearchTermBox* MakeTermBox(QWidget*) override { return nullptr; }
  IZavConnection* Connection() override { return nullptr; }
  bool RunWorker(std::function<void()>) override { return false; }
  const SuchzeitSource& TimeSource() override { return DefaultSuchzeitSource(); }
  CSourceTreeCache& SourceTrees() override { return m_trees; }

 private:
  CSourceTreeCache m_trees;
};

ISearchInputServices* g_installed = nullptr;

} // namespace

ISearchInputServices& SearchInputServices() {
  static CNoSearchInputServices none;
  // Decided at each call, so a reference kept from before an install does not follow it.
  return g_installed ? *g_installed : none;
}

void SetSearchInputServices(ISearchInputServices* services) { g_installed = services; }
