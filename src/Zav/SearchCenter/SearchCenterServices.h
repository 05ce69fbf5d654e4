#pragma once
// What the search center needs of the application: the connection, the
// cost centre and the signed-in user, the pending display request, a worker
// of the search thread table and the query expansion. The application's
// answers are the defaults; tests install their own.
#include "SearchCenter/QueryExpansion.h"
#include "SearchCenter/SearchRequest.h"
#include "SearchControls/SourceCatalogue.h"
#include "app/helpers/DateTimeTexts.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/instance/DisplaySearchRequest.h"

#include <QString>

#include <functional>
#include <memory>

class CSemaphore;

class ISearchCenterServices {
 public:
  virtual ~ISearchCenterServices() = default;
  // The connection (borrowed), null without one.
  virtual IZavConnection* Connection() = 0;
  virtual QString CostCentre() = 0;
  virtual QString UserName() = 0;
  // The pending display request (null for none) and dropping it.
  virtual CDisplaySearchRequest* PendingRequest() = 0;
  virtual void FreePendingRequest() = 0;
  // Runs work on a worker thread past the search table's start barrier;
  // false when none could start (work is then not run).
  virtual bool RunWorker(std::function<void()> work) = 0;
  virtual IQueryExpansion& QueryExpansion() = 0;
  // The start barrier of the search workers (the application's yield mutex).
  virtual CSemaphore* StartBarrier() = 0;
  // Starts the request's worker behind the barrier (RunSearchRequest);
  // false when none could start.
  virtual bool StartSearch(std::shared_ptr<CSearchRequest> request) = 0;
  // Asks the connection to cancel its running operation (off the
  // user-interface thread: the cancel is a call to the server).
  virtual void CancelOperation() = 0;
  // Where new search times come from (the middleware's class).
  virtual const SuchzeitSource& TimeSource() { return DefaultSuchzeitSource(); }
  // The edition links to the editorial system, whose users type sources by
  // their abbreviations: a quick search naming one finds that source alone.
  virtual bool AbbreviationWins() { return false; }
  // The topic trees of the login, read once and shared by every tab.
  virtual CSourceTreeCache& SourceTrees() { return m_sourceTrees; }

 private:
  CSourceTreeCache m_sourceTrees;
};

ISearchCenterServices& SearchCenterServices();
// Installs services (not owned); null returns to the application's. The
// search input dialogs follow them (InstallSearchInputs).
void SetSearchCenterServices(ISearchCenterServices* services);

// The text to show for a failed middleware call: the connection's error
// text when it has one, else the failure's own.
QString MiddlewareErrorText(IZavConnection* connection, const _com_error& error);
