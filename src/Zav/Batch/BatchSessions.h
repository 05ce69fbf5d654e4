#pragma once
// The three search sessions of a batch run over the connection: opened when
// the first job of their kind needs them and kept for later reads and runs.
// They give the job checks their sources and run the jobs' searches.
#include "Batch/BatchJob.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "middleware/interfaces/IZavSuchzeit.h"

#include <functional>

namespace zav::batch {

class CBatchSessions : public IBatchCatalog {
public:
  using TimeFactory = std::function<HRESULT(IZavSuchzeit**)>;
  CBatchSessions(IZavConnection* connection, QString kostenstelle, TimeFactory newTime);

  const std::vector<BatchSource>* Sources(int kind) override;
  bool AcceptsTime(const BatchTime& time) override;

  // The job's template filled from its columns; null when it cannot be made.
  CComPtr<IZavSuchvorlage> BuildTemplate(const BatchJob& job);
  // Builds the job's template and runs its search (titles only, by time) on
  // the calling thread: the hit count, or -1 when the template or the search
  // could not be made. A search at the hit limit, or one the server stopped
  // with its hit-limit report, counts what that report says.
  int RunJob(const BatchJob& job);

  IZavConnection* Connection() const { return m_connection; }

private:
  struct Kind {
    bool tried = false;
    CComPtr<IZavRecherche> session;
    std::vector<BatchSource> sources;
    std::vector<CComPtr<IZavQuelle>> quellen;
  };
  bool Open(int kind);
  CComPtr<IZavSuchzeit> MakeTime(const BatchTime& time);
  CComPtr<IZavDBEntry> Entry(const BatchJob& job, const BatchEntryRef& ref, int list);

  CComPtr<IZavConnection> m_connection;
  QString m_kostenstelle;
  TimeFactory m_newTime;
  Kind m_kinds[kBatchKinds];
};

} // namespace zav::batch
