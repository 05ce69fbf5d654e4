#include "Mail/ZavMapi.h"

#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QDebug>

#include <mutex>

namespace {
constexpr unsigned kStringMapiNotAvailable = 27813;

struct IneffectiveSetting {
  const char16_t* section;
  const char16_t* key;
};
constexpr IneffectiveSetting kIneffective[] = {
    {u"NEVO", u"MAPI_EXTERN"},          {u"NEVO", u"MAPI_CACHE_MSGSTORE"},
    {u"NEVO", u"ARCHIVE_MSGSTORE"},     {u"USERTYPE", u"TASK_SCHED_MEM_LIMIT"},
    {u"USERTYPE", u"TASK_SCHED_ZAV_SYNC"},
};
// A value no one writes: tells a key that is set from one that is absent.
constexpr char16_t kUnset[] = u"\x01unset\x01";
} // namespace

QStringList IneffectiveMailSettingsSet() {
  QStringList set;
  for (const IneffectiveSetting& setting : kIneffective)
    if (CRegistry::GetPrivateProfileStringEx(setting.section, setting.key, kUnset) != CString(kUnset))
      set << QStringLiteral("[%1] %2").arg(QString::fromStdU16String(setting.section),
                                             QString::fromStdU16String(setting.key));
  return set;
}

void LogIneffectiveMailSettingsOnce() {
  static std::once_flag logged;
  std::call_once(logged, [] {
    const QStringList set = IneffectiveMailSettingsSet();
    if (!set.isEmpty())
      qInfo().noquote() << "Settings without effect on this system (no mail-client back-end, no print process):"
                        << set.join(QStringLiteral(", "));
  });
}

CZavMapi::CZavMapi() { LogIneffectiveMailSettingsOnce(); }

QStringList CZavMapi::GetProfileNames(int& defaultIndex) const {
  defaultIndex = -1;
  return {};
}

QStringList CZavMapi::GetMessageStores(int& currentIndex) const {
  currentIndex = -1;
  return {};
}

int CZavMapi::SetMessageStore(int) { return m_nStoreIndex; }

bool CZavMapi::SetMessageStore(const QString&) { return false; }

QString CZavMapi::NotAvailableText() { return zui::loadString(kStringMapiNotAvailable); }
