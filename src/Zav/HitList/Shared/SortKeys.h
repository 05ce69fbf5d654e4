#pragma once
// Sorting a search's hits by a column: the criterion of each column key,
// its first direction, and the comparison of two hits by that criterion
// with the message time as tie-break. The values are read from every hit
// once into a key before sorting, so the sort compares keys and never calls
// the middleware (a comparison that fetched both hits would be millions of
// calls for a large search).
#include "HitList/Shared/TextSortKey.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IZavTreffer;

enum TLSortCriterion : int {
  kSortSearchOrder = 0,
  kSortReverseOrder = 1,
  kSortSource = 2,
  kSortDate = 3,
  kSortNumber = 4,
  kSortDepartment = 5,
  kSortSecondDepartment = 6,
  kSortNote = 7,
  kSortTitle = 8,
  kSortPriority = 9,
  kSortRelevance = 10,
  kSortCategory = 11,
  kSortType = 12,
  kSortWordCount = 13,
  kSortLastChange = 14,
  kSortAuthor = 15,
  kSortTopChannel = 16,
  kSortService = 17,
  kSortCatchword = 18,
  kSortEmbargo = 19,
  kSortStorytype = 20,
};

int GetSortCriterion(const QString& columnKey);
// 2 (descending) for the note column, 1 for every other.
int GetDefaultSortDirection(const QString& columnKey);
bool IsTextCriterion(int criterion);

// What one hit contributes to a sort by one criterion.
struct TrefferSortKey {
  std::string text;                     // text criteria: TextKey of the value
  QString ordinal;                      // "Relevanz": compared exactly
  std::int64_t number = 0;
  bool hasSource = true;               // "Quelle": false for a hit without source
  std::optional<std::int64_t> time;    // m_Time when valid (year, month and day set)
  std::optional<std::int64_t> changed; // m_LastModifiedTime when valid
};

// A time as one comparable number; nullopt unless year, month and day are all set.
std::optional<std::int64_t> PackTime(int year, int month, int day, int hour, int minute);


// Reads the hit's values for the criterion; a value the hit does not offer stays empty.
class CSortKeyReader {
 public:
  explicit CSortKeyReader(int criterion) : m_criterion(criterion) {}
  TrefferSortKey Read(IZavTreffer* hit) const;

 private:
  int m_criterion;
};

// Whether a comes before b (direction 1 ascending, 2 descending).
bool TrefferComesBefore(const TrefferSortKey& a, const TrefferSortKey& b, int criterion, int direction);

// The search indexes ordered by the keys; equal hits keep their search
// order, so arrivals and re-sorts never swap them.
std::vector<int> SortedOrder(const std::vector<TrefferSortKey>& keys, int criterion, int direction);
