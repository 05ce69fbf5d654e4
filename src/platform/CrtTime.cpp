#include "platform/CrtTime.h"

namespace zav {

bool LocalTime64(std::int64_t seconds, std::tm& result) {
  if (seconds < 0 || seconds > kLastCrtTime64) return false;
  const std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &result) != nullptr;
}

std::int64_t MakeTime64(std::tm& fields) {
  std::tm work = fields;
  const std::time_t t = std::mktime(&work);
  // mktime answers -1 both for failure and for one second before 1970; both are out of range.
  if (t < 0 || static_cast<std::int64_t>(t) > kLastCrtTime64 || work.tm_year > 3000 - 1900) return -1;
  fields = work;
  return static_cast<std::int64_t>(t);
}

} // namespace zav
