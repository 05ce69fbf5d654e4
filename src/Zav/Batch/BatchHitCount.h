#pragma once
// The hit count a batch run reads from an error text. Only the server's
// hit-limit report ("… 45.678 Treffer …") gives one: the number written
// right before the word "Treffer", its thousands dots dropped. Any other
// error text gives none, whatever numbers it holds (error codes, limits,
// dates), so no job reports a count nobody found.
#include <QString>

namespace zav::batch {

// The reported hit count, -1 when the text is no hit-limit report.
int ExtractHitCount(const QString& text);

// The count a finished search of a job stands for: `reported` (-1 when the
// search could not be made), replaced by the hit-limit report's number when
// the search reached the limit of counted hits.
constexpr int kHitLimit = 30000;
int BatchHitCount(int reported, const QString& errorText);

} // namespace zav::batch
