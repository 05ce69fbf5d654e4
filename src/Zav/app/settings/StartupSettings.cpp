/*
 * Reads the installation's start-up settings through CRegistry, with a reader for each group, and
 * supplies the built-in defaults. Raw values become usable ones on the way: times are clamped, the
 * session prefix and switches derived, the product list split. Nothing is cached here, so a
 * further call reads the values again.
 */
#include "app/settings/StartupSettings.h"

#include "utility/Paths.h"
#include "utility/Registry.h"

#include <algorithm>

namespace {

CString Ini(const char16_t* section, const char16_t* key, const char16_t* def) {
  return CRegistry::GetPrivateProfileStringEx(section, key, def);
}
LONG IniLong(const char16_t* section, const char16_t* key, LONG def) {
  return CRegistry::GetPrivateProfileLong(section, key, def);
}

constexpr LONG kTimeoutCeiling = 46740;

} // namespace

TimeoutSettings ReadTimeouts() {
  TimeoutSettings t;
  t.start = IniLong(u"ZAV", u"TIMEOUTSTART", 1);
  t.def = IniLong(u"ZAV", u"TIMEOUTDEFAULT", 720) * 60;
  // The limits are settled before the default is clamped to them, all in seconds. TIMEOUTMIN 0
  // becomes 60. TIMEOUTMAX 10 gives 600 and is raised to the usual minimum of 900, and
  // TIMEOUTDEFAULT 5 gives 300 and ends at 900 too.
  t.min = std::max(IniLong(u"ZAV", u"TIMEOUTMIN", 15) * 60, LONG{60});
  t.max = std::min(std::max(IniLong(u"ZAV", u"TIMEOUTMAX", 779) * 60, t.min), kTimeoutCeiling);
  t.def = std::min(std::max(t.def, t.min), t.max);
  return t;
}

EditionSettings ReadEditionSettings() {
  EditionSettings e;
  e.edition = Ini(u"USERTYPE", u"SESSIONTYPE", u"ZAV");
  e.kiv = e.edition == u"KIV";
  // An edition other than OXA and KIV is its own prefix, so ZAV gives "ZAV" without a dash. A
  // SESSIONPREFIX that is not empty replaces the result.
  e.sessionPrefix = e.edition == u"OXA" ? CString(u"oxa-") : e.kiv ? CString(u"kiv-") : e.edition;
  if (CString prefix = Ini(u"USERTYPE", u"SESSIONPREFIX", u""); !prefix.IsEmpty()) e.sessionPrefix = prefix;
  e.internalMode = Ini(u"USERTYPE", u"ZUDEVIZ", u"") == u"UVOINTERNMODE";
  // Just 1 turns this on, whereas debugMode below accepts any number but 0.
  e.ftpTransfer = IniLong(u"USERTYPE", u"FTPTRANSFER", 0) == 1;
  e.zorbLink = !Ini(u"ZORB", u"PATH", u"").IsEmpty() && !Ini(u"ZORB", u"PROCESSNAME", u"").IsEmpty();
  e.batchMode = IniLong(u"USERTYPE", u"BATCHMODE", 0);
  e.map = IniLong(u"USERTYPE", u"MAP", 0);
  e.designOptions = IniLong(u"DESIGN", u"OPTIONS", 0);
  e.debugMode = IniLong(u"DEBUG", u"ZAVDEBUGMODE", 0) != 0;
  CString multiple = Ini(u"ZAV", u"MULTIPLEINSTANCES", u"0");
  // Compared as text after trimming, so "01" or "2" still means a single instance.
  e.singleInstance = multiple.Trim() != u"1";
  return e;
}

bool ReadPlayAllVideos(const std::function<bool()>& mpeg2DecoderInstalled) {
  if (IniLong(u"USERTYPE", u"PLAYALLVIDEO", 0) != 0) return true;
  // The decoder test runs just when the first switch is off and the second is on.
  return IniLong(u"USERTYPE", u"CHECKMPEG2DECODER", 0) != 0 && mpeg2DecoderInstalled();
}

LinkTemplates DefaultLinkTemplates() {
  return {u"<a href=\"", u"\" target=\"_blank\">", u"</a>", u"<a href=\"mailto:", u"\">", u"</a>",
          u"<div class=\"article-seperator\">&nbsp;</div>"};
}

LinkTemplates ReadLinkTemplates() {
  static constexpr const char16_t* kKeys[] = {u"URLHREFSTART",  u"URLHREFEND",   u"URLENDTAG", u"EMAILHREFSTART",
                                              u"EMAILHREFEND", u"EMAILENDTAG", u"ARTICLESEP"};
  LinkTemplates templates = DefaultLinkTemplates();
  // kKeys and the templates share one order, so each built-in text is the default for its own key
  // until the result replaces it.
  for (std::size_t i = 0; i < templates.size(); ++i) templates[i] = Ini(u"HTMLMODE", kKeys[i], templates[i].c_str());
  return templates;
}

std::vector<int> ReadHiddenProducts(bool kiv) {
  struct Keyword {
    const char16_t* word;
    int type;
  };
  static constexpr Keyword kKeywords[] = {{u"AGENTUR", 0}, {u"CROSSRE", 1},     {u"TERMIN", 2}, {u"FIELDGROUPS", 3},
                                          {u"ALARM", 4},   {u"ABLAGE", 5},      {u"ZAVNEVO", 6}, {u"NEVO", 8}};
  const CString list = Ini(u"ZAV", u"HIDDENPRODUCTS", kiv ? u"AGENTUR;TERMIN" : u"");
  std::vector<int> hidden;
  int pos = 0;
  for (;;) {
    const int end = list.Find(u';', pos);
    // Empty pieces, as from an empty list or a closing semicolon, match no keyword. " NEVO ;ALARM"
    // gives 8 and 4.
    CString item = list.Mid(pos, (end < 0 ? list.GetLength() : end) - pos);
    item.Trim();
    for (const Keyword& k : kKeywords)
      if (item == k.word) hidden.push_back(k.type);
    if (end < 0) break;
    pos = end + 1;
  }
  return hidden;
}

CString ExternalIniPath() {
  const CString folder = ReplaceVariablesInPath(Ini(u"NETINI", u"USERDIR", u"%APPDATA%\\ZAV60") + u"\\resources");
  return ReplaceVariablesInPath(folder + u"\\CLIENT_SETTINGS\\zav_client.ini");
}

CString SettingsRootPath() {
  return Ini(u"NETINI", u"LOCAL_MACHINE", u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
}

CString GetClientVersionString() { return CString::Formatted(u"%d.%d.%d.%d", 6, 8, 2, 24); }
