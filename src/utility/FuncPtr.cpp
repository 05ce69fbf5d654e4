#include "utility/FuncPtr.h"

#include "platform/UserNotify.h"
#include "utility/LogLine.h"
#include "utility/LogSettings.h"
#include "utility/SettingsAccess.h"

#include <new>
#include <optional>
#include <system_error>

namespace {

constexpr int kNoLog = 0;
constexpr int kFileLog = 1;
constexpr int kMemoryLog = 2;
// The last error text is kept like a fixed buffer of 3,000 characters would.
constexpr size_t kLastErrorCapacity = 2999;
constexpr const char16_t* kDefaultLogName = u"ZAVLOG.TXT";
constexpr std::string_view kDefaultLogNameUtf8 = "ZAVLOG.TXT";
constexpr std::u16string_view kHttpSeparator =
    u"\n-------------------------------------------------------------\n";

} // namespace

CFuncPtr::CFuncPtr(CString key, CFuncPtrCache* cache) : m_clock(zav::LocalLogTime) {
  if (key.IsEmpty()) key = u"LOGFILE";

  // Without a cache the switches are read from the settings right here.
  std::optional<CFuncPtrCache> fromSettings;
  if (!cache) fromSettings.emplace();
  const CFuncPtrCache& source = cache ? *cache : *fromSettings;

  const CString rawPath = key == u"LOGFILE" ? source.m_cstrLogFile : zav::log::RawLogPath(key);
  m_cstrLogFile = zav::settings::ExpandPathVariables(rawPath);

  m_dwTimestamp = source.m_dwTimestamp;
  m_dwParameterWrite = source.m_dwParameterWrite;
  m_dwHttpLog = source.m_dwHttpLog;
  m_dwResultInjection = source.m_dwResultInjection;
  m_dwAlarmLog = source.m_dwAlarmLog;
  m_dwWertelisten = source.m_dwWertelisten;
  m_dwPoller = source.m_dwPoller;
  m_dwXml = source.m_dwXml;
  m_dwServerConfigLog = source.m_dwServerConfigLog;
  m_dwExtraLogging = source.m_dwExtraLogging;
  m_lExtraLogging = source.m_lExtraLogging;
  m_lDebugMode = source.m_lDebugMode;
  m_lZeitbandLog = source.m_lZeitbandLog;
  m_lLockLog = source.m_lLockLog;
  m_lTabsLog = source.m_lTabsLog;
  m_lThreadExtAttLog = source.m_lThreadExtAttLog;
  m_lEmailLog = source.m_lEmailLog;
  m_lLoginLog = source.m_lLoginLog;

  if (source.m_dwWriteLog || source.m_dwRegWriteLog) {
    m_nLogMode = kFileLog;
    // Only the default beside the program may move: a configured path is the
    // user's choice and its failure is shown.
    const bool isDefaultPath =
        m_cstrLogFile == zav::settings::ExpandPathVariables(zav::settings::AppPath(kDefaultLogName));
    const std::string configured = zav::settings::NativePath(m_cstrLogFile);
    std::string path = configured;
    const int error = zav::OpenLogFile(m_file, path, isDefaultPath ? kDefaultLogNameUtf8 : std::string_view());
    if (error == 0 && path != configured) m_cstrLogFile = CString::FromUtf8(path);
    if (error) {
      // The writer stays in file mode without a file: its writes do nothing.
      zav::NotifyUser((CString(u"The log file ") + m_cstrLogFile + u" could not be opened: " +
                       CString::FromUtf8(std::generic_category().message(error)))
                          .str(),
                      u"Zav", MB_OK | MB_ICONERROR);
    }
  } else if (source.m_dwMemoryLogging) {
    m_nLogMode = kMemoryLog;
    m_pMemFile = std::make_unique<std::string>();
  }

  m_pCritSect = std::make_unique<std::mutex>();
}

CFuncPtr::~CFuncPtr() = default;

void CFuncPtr::SetClock(zav::LogClock clock) {
  std::lock_guard lock(*m_pCritSect);
  m_clock = clock ? std::move(clock) : zav::LogClock(zav::LocalLogTime);
}

void CFuncPtr::Write(std::u16string_view text, bool stamped) {
  std::unique_lock<std::mutex> lock(*m_pCritSect, std::defer_lock);
  try {
    lock.lock();
  } catch (const std::system_error&) {
    return; // the entry is dropped
  }
  // The time is taken under the lock, so one writer's entries are in order.
  try {
    std::u16string composed;
    if (stamped) {
      composed = zav::log::ComposeEntry(m_clock(), text);
      text = composed;
    }
    if (m_nLogMode == kMemoryLog && m_pMemFile) {
      *m_pMemFile += zav::log::ToMemoryBytes(text);
    } else if (m_nLogMode == kFileLog && m_file.IsOpen()) {
      m_file.Append(zav::log::ToFileBytes(text));
    }
  } catch (const std::bad_alloc&) {
    // A memory log that has outgrown the heap loses this entry, never the
    // caller's work: logging must not fail the operation it records.
  }
}

void CFuncPtr::TimeStamp(CString message) {
  if (m_nLogMode == kNoLog) return;
  Write(message.str(), true);
}

void CFuncPtr::WriteStringInLog(CString text) {
  if (m_nLogMode == kNoLog) return;
  Write(text.str(), false);
}

void CFuncPtr::HTTPLog(CString text) {
  if (!m_dwHttpLog || text.IsEmpty()) return;
  text.Replace(u"\r\n", u"\n");
  text.Remove(u'\0');
  WriteStringInLog(CString(kHttpSeparator));
  WriteStringInLog(text);
  WriteStringInLog(CString(kHttpSeparator));
}

void CFuncPtr::Inject(std::u16string_view section, unsigned short* result, const char16_t* name) const {
  if (!m_dwResultInjection || !result || !name) return;
  *result = zav::settings::ReadUShort(section, name, *result);
}

void CFuncPtr::HTTPInject(unsigned short* result, const char16_t* name) { Inject(u"HTTPINTERFACE", result, name); }

void CFuncPtr::RPCInject(unsigned short* result, const char16_t* name) { Inject(u"RPCINTERFACE", result, name); }

BOOL CFuncPtr::DumpMemLogToDisk(CString path) {
  if (!m_pMemFile) return FALSE;
  std::string content;
  {
    std::lock_guard lock(*m_pCritSect);
    content = *m_pMemFile; // the memory log keeps every entry
  }
  if (content.empty()) return FALSE;
  const std::string target = zav::settings::NativePath(path);
  if (const int error = zav::WriteWholeFile(target, content))
    throw std::system_error(error, std::generic_category(), target);
  return TRUE;
}

void CFuncPtr::SetLastErrorText(CString text) {
  if (static_cast<size_t>(text.GetLength()) > kLastErrorCapacity) {
    size_t keep = kLastErrorCapacity;
    const char16_t last = text.str()[keep - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --keep; // never keep half a surrogate pair
    text.str().resize(keep);
  }
  m_cstrLastError = std::move(text);
}
