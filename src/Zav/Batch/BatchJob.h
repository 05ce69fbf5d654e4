#pragma once
// One job of a batch file and what a job is checked against: the sources of
// the search sessions, with their ressorts and mutations.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zav::batch {

// The kinds of search, in the numbering the run and the search tabs share.
enum BatchKind : int { kKindAgentur = 0, kKindCross = 1, kKindTermin = 2 };
constexpr int kBatchKinds = 3;

// A search time as a job line gives it: absolute parts, or a relative keyword.
struct BatchTime {
  bool absolute = false;
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  QString keyword;
  bool operator==(const BatchTime&) const = default;
};

struct BatchEntry {
  QString kuerzel;
  QString name;
};

struct BatchSource {
  QString kuerzel;
  QString name;
  std::vector<BatchEntry> ressorts, metaRessorts, serviceRessorts, mutations;
};

// An entry a job chose: the source (index into the session's sources) and
// the entry's index in that source's list of its kind.
struct BatchEntryRef {
  int source = 0;
  int index = 0;
  bool operator==(const BatchEntryRef&) const = default;
};

struct BatchJob {
  QString line;  // as read, with a TAB appended when the Ressorts column is missing
  QString name;
  int kind = kKindAgentur;
  QString term;
  bool stem = false;
  BatchTime von, bis;
  std::vector<int> sources;  // indices into the session's sources, in column order
  std::vector<BatchEntryRef> ressorts, metaRessorts, serviceRessorts, mutations;
  QString result;  // empty until the job has run
};

// What checking a job line needs of the server session of each kind.
class IBatchCatalog {
public:
  virtual ~IBatchCatalog() = default;
  // The sources of the session of `kind`, opened at the first call; nullptr
  // when the session cannot be opened.
  virtual const std::vector<BatchSource>* Sources(int kind) = 0;
  // Whether the search-time object accepts the time.
  virtual bool AcceptsTime(const BatchTime& time) = 0;
};

// A search template as a job line is written from it.
struct BatchTemplate {
  char typ = 'A';  // 'A' agency, 'Z' cross, 'T' dates, anything else "error"
  QString term;
  bool stemming = false;
  std::optional<BatchTime> von, bis;
  QStringList sources;  // short codes
  QStringList ressorts, metaRessorts, serviceRessorts, mutations;  // short codes
};

} // namespace zav::batch
