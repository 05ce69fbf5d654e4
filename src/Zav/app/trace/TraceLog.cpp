/*
 * Writes diagnostic lines to the log, filtered by switches in a shared cache. SetTraceLogCache
 * must supply that cache first; until then, and after a null, lines are dropped. Category lines
 * pass through TraceLineWanted, debug lines through a test of their own, and both end in
 * WriteLine.
 */
#include "app/trace/TraceLog.h"

#include "utility/FuncPtr.h"
#include "utility/FuncPtrCache.h"

#include <atomic>

namespace {

// Not owned: the cache must outlive its use here. The release store and acquire loads let other
// threads see it fully set up.
std::atomic<const CFuncPtrCache*> g_cache{nullptr};

void WriteLine(const CString& text) {
  const CFuncPtrCache* cache = g_cache.load(std::memory_order_acquire);
  if (!cache) return;
  // The writer only reads the cache; its constructor merely lacks the const.
  CFuncPtr log(u"LOGFILE", const_cast<CFuncPtrCache*>(cache));
  log.TimestampLog(u"%s", text);
}

} // namespace

void SetTraceLogCache(const CFuncPtrCache* cache) { g_cache.store(cache, std::memory_order_release); }

bool IsTraceCategoryOn(int category) {
  const CFuncPtrCache* cache = g_cache.load(std::memory_order_acquire);
  if (!cache) return false;
  switch (category) {
    case kTraceZeitband: return cache->m_lZeitbandLog != 0;
    case kTraceTabs: return cache->m_lTabsLog != 0;
    case kTraceLock: return cache->m_lLockLog != 0;
    case kTraceExtAtt: return cache->m_lThreadExtAttLog != 0;
    case kTraceEmail: return cache->m_lEmailLog != 0;
    case kTraceLogin: return cache->m_lLoginLog != 0;
    // A category without a switch counts as on.
    default: return true;
  }
}

bool TraceLineWanted(int category) {
  const CFuncPtrCache* cache = g_cache.load(std::memory_order_acquire);
  return cache && cache->m_lExtraLogging != 0 && IsTraceCategoryOn(category);
}

void WriteTraceLog(CString text, int category) {
  if (!TraceLineWanted(category) || text.IsEmpty()) return;
  // "50% done" is logged as "50 done".
  text.Remove(u'%');
  WriteLine(text);
}

void WriteTraceLog(const CString& text, int category, int) { WriteTraceLog(CString(text), category); }

void WriteTraceLogFormat(CString format, CString argument, int category) {
  if (!TraceLineWanted(category) || format.IsEmpty()) return;
  const int at = format.Find(u"%s");
  // "%s: %s" is dropped, since one argument cannot fill both places.
  if (at < 0 || format.Find(u"%s", at + 2) >= 0) return; // exactly one %s
  argument.Remove(u'%');
  CString line = format.Left(at) + argument + format.Mid(at + 2);
  WriteLine(line);
}

void WriteTraceLogFormatInt(CString format, int value, int category) {
  if (!TraceLineWanted(category) || format.IsEmpty()) return;
  // Two %d become two %s, so such a format is dropped as well.
  format.Replace(u"%d", u"%s");
  WriteTraceLogFormat(format, CString::Formatted(u"%d", value), category);
}

// Depends on debug mode alone, not on m_lExtraLogging or a category, and keeps percent signs.
void WriteDebugModeLog(const CString& text) {
  const CFuncPtrCache* cache = g_cache.load(std::memory_order_acquire);
  if (!cache || !cache->IsZavDebugMode()) return;
  WriteLine(text);
}
