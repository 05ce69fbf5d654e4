#include "utility/FuncPtrCache.h"

#include "utility/LogSettings.h"

CFuncPtrCache::CFuncPtrCache() { LoadValues(); }

CFuncPtrCache::~CFuncPtrCache() = default;

void CFuncPtrCache::LoadValues() {
  m_cstrLogFile = zav::log::RawLogPath(u"LOGFILE");
  zav::log::ReadSwitches(*this);
}
