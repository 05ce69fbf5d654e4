/*
 * Reads one recipient per state key from a configuration reader and pairs it with the state's
 * display name. RegionMapOf builds the table, RegionalRecipientsFrom turns its codes into names,
 * and the last two functions chain them, with IniNevoValue as the reader for the program's own
 * settings.
 */
#include "Send/RegionalRecipients.h"

#include "app/helpers/SearchHelpers.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <map>

namespace {
struct StateKey {
  const char16_t* key;
  int code;
};
// The order decides which state a shared recipient keeps: set for Salzburg and Tirol, it first
// gets 1033 and then 1036.
constexpr StateKey kStateKeys[] = {
    {u"NEVO_BURGENLAND", 1029},     {u"NEVO_KARNTEN", 1030},   {u"NEVO_NIEDEROSTERREICH", 1031},
    {u"NEVO_OBEROSTERREICH", 1032}, {u"NEVO_SALZBURG", 1033},  {u"NEVO_STEIERMARK", 1035},
    {u"NEVO_TIROL", 1036},          {u"NEVO_VORARLBERG", 1037}, {u"NEVO_WIEN", 1038},
};
} // namespace

std::map<QString, int> RegionMapOf(const std::function<QString(const QString& key)>& ini) {
  std::map<QString, int> table;
  for (const StateKey& state : kStateKeys) {
    // Trimming comes before the empty test, so a value of blanks counts as not set.
    const QString recipient = ini(QString::fromUtf16(state.key)).trimmed().toLower();
    if (!recipient.isEmpty()) table[recipient] = state.code;
  }
  return table;
}

QString IniNevoValue(const QString& key) {
  return QString::fromStdU16String(CRegistry::GetPrivateProfileStringEx(u"NEVO", CString(key.toStdU16String()), u"").str());
}

// A code for which GetBundeslandStringId gives 0 is left out.
std::vector<std::pair<QString, QString>> RegionalRecipientsFrom(const std::map<QString, int>& regions) {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& [recipient, code] : regions)
    if (const UINT id = GetBundeslandStringId(code)) out.emplace_back(zui::loadString(id), recipient);
  return out;
}

std::vector<std::pair<QString, QString>> RegionalRecipientsOf(const std::function<QString(const QString& key)>& ini) {
  return RegionalRecipientsFrom(RegionMapOf(ini));
}

std::vector<std::pair<QString, QString>> IniRegionalRecipients() { return RegionalRecipientsOf(IniNevoValue); }
