#pragma once
// The calendar intervals of a time distribution (UTC): a year down to a
// quarter of an hour, weeks from Monday. Buckets of one interval cover a
// period without gap, each beginning where the one before ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

enum class TimeUnit { Year, HalfYear, Quarter, Month, Week, Day, Hour, QuarterHour };

// The unit of a keyword ("JAHR" … "VIERTELSTUNDE"); none for another text.
std::optional<TimeUnit> TimeUnitOf(const std::string& keyword);
// The begin of the bucket that holds t, and of the bucket after it.
std::int64_t BucketStart(std::int64_t t, TimeUnit unit);
std::int64_t NextBucket(std::int64_t start, TimeUnit unit);
// The begins of the buckets from the one holding `oldest` to the one holding
// `newest`; empty when there would be more than `limit`.
std::vector<std::int64_t> BucketStarts(std::int64_t oldest, std::int64_t newest, TimeUnit unit, std::size_t limit);
// A bucket's begin as its time text, "YYYYMMDDhhmm".
std::string BucketText(std::int64_t start);
// Counts per bucket of sorted begins: [starts[i], starts[i+1]), the last one open.
// Times before the first begin are left out.
void CountIntoBuckets(const std::vector<std::int64_t>& starts, std::int64_t t, std::vector<std::int64_t>& counts);

} // namespace zav::server
