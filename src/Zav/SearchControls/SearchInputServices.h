#pragma once
// What the search input dialogs of this folder (the settings of a search
// before it runs, shared by the search center, the related-document windows
// and the monitoring options) need of the search center: its term entry, the
// connection, a worker of the search threads, where new search times come
// from and the login's topic trees. The search center installs its answers;
// until it does, the dialogs have no term entry and start no worker.
#include "SearchControls/SearchTermBox.h"
#include "SearchControls/SourceCatalogue.h"
#include "app/helpers/DateTimeTexts.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <functional>

class QWidget;

class ISearchInputServices {
 public:
  virtual ~ISearchInputServices() = default;
  // A new term entry, owned by its parent; null when none can be had.
  virtual CSearchTermBox* MakeTermBox(QWidget* parent) = 0;
  // The connection (borrowed), null without one.
  virtual IZavConnection* Connection() = 0;
  // Runs work on a worker thread past the search threads' start barrier;
  // false when none could start (work is then not run).
  virtual bool RunWorker(std::function<void()> work) = 0;
  virtual const SuchzeitSource& TimeSource() = 0;
  // The topic trees of the login, read once and shared.
  virtual CSourceTreeCache& SourceTrees() = 0;
};

ISearchInputServices& SearchInputServices();
// Installs services (not owned); null returns to the answers of none.
void SetSearchInputServices(ISearchInputServices* services);
