/*
 * Every caller gets the same map, created on the first call.
 */
#include "app/events/SuppressedAlarms.h"

std::map<QString, QString>& SuppressedAlarms() {
  static std::map<QString, QString> suppressed;
  return suppressed;
}
