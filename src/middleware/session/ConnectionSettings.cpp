/*
 * Fills the connection's settings from two sources: the local configuration, read by ReadSettings,
 * and the server's global settings, fetched by ReadGlobalClientSettings and laid over them.
 * ReadSettings must come first, because it also empties session values such as the session id and
 * the chosen PDF quality. The text parsers turn the server's packed lists into toolbar entries and
 * PDF qualities, and the former depends on the permissions already being known. OpenGlobalsClient
 * prepares the HTTP client for the global settings and needs a chosen host.
 */
#include "middleware/connection/ComValues.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "platform/Utf.h"
#include "utility/Paths.h"

#include <algorithm>
#include "utility/Registry.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

CString Setting(const char16_t* section, const char16_t* key, const char16_t* defaultValue) {
  return CRegistry::GetPrivateProfileStringEx(section, key, defaultValue);
}

// A link to a folder counts as a folder, since stat follows links; a path that cannot be examined
// does not.
bool IsFolder(const CString& path) {
  struct stat info {};
  return ::stat(zav::Utf16ToUtf8(path.str()).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder with every missing parent; why it failed in `why`.
bool MakeFolder(const CString& path, CString& why) {
  // The outcome is judged by looking at the path afterwards, not by the error code: a folder that
  // another process creates at the same moment is a success too.
  std::error_code error;
  std::filesystem::create_directories(zav::Utf16ToUtf8(path.str()), error);
  if (IsFolder(path)) return true;
  why = CString::FromUtf8(error ? error.message() : std::string("not a folder"));
  return false;
}

// The setting's value as the system's integer reading of a text.
LONG AsInteger(const CString& value) { return zavnet::Wtol(value); }

} // namespace

// Besides reading settings this resets the state of a session: real user name, group, customer
// number, template flags and session id. Calling it during a session would make later calls go out
// with session id 0.
void CZavConnection::ReadSettings() {
  ReadLoginMode();

  // USERDIR is read a second time below for the resources, with a different default. Icons and
  // resources therefore share a base folder only when the setting is given.
  const CString iconFolder = ReplaceVariablesInPath(Setting(u"NETINI", u"USERDIR", u"%APPDATA%\\ZAV65"));
  CString why;
  if (IsFolder(iconFolder) || MakeFolder(iconFolder, why)) {
    // Only the user folder has been created at this point, not the cache folder inside it.
    m_IconCacheDir = ReplaceVariablesInPath(iconFolder + u"\\ZAVCache\\Icons");
  } else {
    // Without the user folder there is no icon cache: never a folder elsewhere.
    m_IconCacheDir.Empty();
    m_Log.Log(u"zavnet: error: the user folder %s cannot be created (%s); no icon cache", iconFolder.str(),
              why.str());
  }

  CString perfPath = Setting(u"ZAV", u"PERFPATH", u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\PERFORMANCE");
  // A value beginning with HKEY names a registry key and is kept as it is; anything else is taken
  // as a path whose variables are replaced.
  if (perfPath.Left(4) != u"HKEY") perfPath = ReplaceVariablesInPath(perfPath);
  // A new object replaces the old one instead of changing it, so a thread still holding the old
  // pointer can finish its read.
  SetPerfRegistry(std::make_shared<CRegistry>(perfPath));

  m_PollingInterval = CRegistry::GetPrivateProfileLong(u"NETWORK", u"POLLINGINTERVALL", 180);
  m_HttpTimeout = CRegistry::GetPrivateProfileLong(u"HTTP", u"TIMEOUT", 30);
  // The cast keeps the low 16 bits: a configured 65537 would become 1.
  m_AnzMeldung = static_cast<USHORT>(CRegistry::GetPrivateProfileLong(u"RPC", u"ANZMELDUNG", 200));
  m_WantAlarm = CRegistry::GetPrivateProfileLong(u"ZAV", u"WANTALARM", 1);

  // Resources are data the program can fetch again: the user's data folder.
  m_ResourcesDir = ReplaceVariablesInPath(Setting(u"NETINI", u"USERDIR", u"%LOCALAPPDATA%\\ZAV60") + u"\\resources");
  // With every missing parent: on a fresh system the user's data folder may not hold ZAV60 yet.
  std::error_code ignored;
  // A failure here does not stop the reading of settings; the resources are given the path either
  // way.
  std::filesystem::create_directories(zav::Utf16ToUtf8(m_ResourcesDir.str()), ignored);
  m_Resources.SetFolder(m_ResourcesDir);

  m_SessionType = Setting(u"USERTYPE", u"SESSIONTYPE", u"ZAV");
  const CString prefix = Setting(u"USERTYPE", u"SESSIONPREFIX", u"");
  const CString syntax = Setting(u"USERTYPE", u"SYNTAX", u"");
  {
    // Other threads read these members under the same lock. The configuration was read before it
    // was taken, so it is held for the assignments alone.
    const std::lock_guard identity(m_IdentityLock);
    m_SessionPrefix = m_SessionType == u"OXA"   ? CString(u"oxa-")
                      : m_SessionType == u"KIV" ? CString(u"kiv-")
                                                : CString();
    // A configured prefix beats the one derived from the session type: type OXA gives "oxa-", but
    // with SESSIONPREFIX set to "x-" the result is "x-".
    if (!prefix.IsEmpty()) m_SessionPrefix = prefix;
    m_Syntax = syntax;
    m_RealUsername.Empty();
    m_Gruppe.Empty();
  }
  m_KundenNummer.Empty();
  m_FlagAllgSuchvorlagen.Empty();
  m_FlagGruppenSuchvorlagen.Empty();
  m_SessionId = 0;
  // The default depends on m_SessionType, which must therefore be set before this line.
  m_ClientName = Setting(u"LOGIN", u"CLIENTNAME", DefaultClientName().c_str());
  m_PdfQualityValue.Empty();
}

CString CZavConnection::DefaultClientName() const { return m_SessionType == u"KIV" ? u"KIV" : u"WIN"; }

// Any LSSSL value other than 0 selects https. PORTSSL and PORT are separate settings, so switching
// the mode also switches the port.
void CZavConnection::SetPortParams(HttpParams& params) const {
  params.https = CRegistry::GetPrivateProfileLong(u"NETWORK", u"LSSSL", 1) != 0 ? 1 : 0;
  params.port = params.https ? CRegistry::GetPrivateProfileLong(u"NETWORK", u"PORTSSL", 443)
                             : CRegistry::GetPrivateProfileLong(u"NETWORK", u"PORT", 80);
}

bool CZavConnection::OpenGlobalsClient() {
  if (m_ClientOpen[kGlobalsOpen]) return true;
  COvClient* client = m_Clients.globals.get();
  if (!client) return false;
  // The old parameters are released before the structure is overwritten; the assignment alone
  // would lose whatever they still own.
  FreeHttpParams(&m_GlobalsHttpParams);
  m_GlobalsHttpParams = HttpParams{};
  SetPortParams(m_GlobalsHttpParams);
  OpenClient(*client, m_GlobalsHttpParams);
  // Without a chosen host there is nothing to talk to: leave the client unmarked
  // so that the login opens it on the host it chooses.
  if (m_CurrentHost.IsEmpty()) return false;
  if (!InitHttpParams(&m_GlobalsHttpParams, m_CurrentHost, m_GlobalsHttpParams.port, kGlobalsParams)) return false;
  // Set again so that https and port come from the settings, whatever InitHttpParams left in them.
  SetPortParams(m_GlobalsHttpParams);
  const bool opened = OpenClient(*client, m_GlobalsHttpParams) == 0;
  m_ClientOpen[kGlobalsOpen] = 1;
  return opened;
}

// --- global client settings ---------------------------------------------------------

bool CZavConnection::ReadGlobalClientSettings() {
  // A name listed here is only requested. To take effect it also needs an entry in the enum and in
  // the name table below, and a line in ApplyGlobalClientSettings. The order here does not matter,
  // since the answer is matched by name.
  static const std::vector<CString> kNames = {
      u"GET_TREFFER_ANZAHL",  u"MAX_AUTO_CLUSTER_TREFFER_ANZAHL", u"CONTEXT_RELATED_SEARCHTERMS",
      u"CONTEXT_SYNONYMS",    u"SELFTERMINATE_TIMEOUT",           u"CLIPBOARD_HIT_AVAILABLE_DAYS",
      u"PEX_EINSENDEN_URL",   u"PDF_QUALITY",                     u"FEEDBACK_URL",
      u"DIGEST_AVAILABLE",    u"TOOLBAR_WIN"};
  std::map<CString, CString> values;
  if (!r_GetGlobalSetting(kNames, values, true)) return false;
  ApplyGlobalClientSettings(values);
  return true;
}

namespace {

// The global settings a client takes over, in the order they are applied.
enum GlobalClientSetting : std::size_t {
  // Each value is the index of its name in the table below, so both lists must change together.
  // The last enumerator is the number of settings and sizes the arrays.
  kTrefferAnzahl, kMaxAutoCluster, kContextTerms, kContextSynonyms, kSelfTerminate, kClipboardDays,
  kToolbar, kPexUrl, kPdfQuality, kFeedbackUrl, kDigest, kGlobalClientSettings
};
constexpr std::u16string_view kGlobalClientSettingNames[kGlobalClientSettings] = {
    u"GET_TREFFER_ANZAHL", u"MAX_AUTO_CLUSTER_TREFFER_ANZAHL", u"CONTEXT_RELATED_SEARCHTERMS",
    u"CONTEXT_SYNONYMS",   u"SELFTERMINATE_TIMEOUT",           u"CLIPBOARD_HIT_AVAILABLE_DAYS",
    u"TOOLBAR_WIN",        u"PEX_EINSENDEN_URL",               u"PDF_QUALITY",
    u"FEEDBACK_URL",       u"DIGEST_AVAILABLE"};

} // namespace

// A setting missing from the map leaves its member unchanged. The pointers collected here point
// into the caller's map, which must not change until the method returns.
void CZavConnection::ApplyGlobalClientSettings(const std::map<CString, CString>& settings) {
  // One walk through the answer finds every value it holds: a look-up per name
  // would make a key string for each.
  const CString* given[kGlobalClientSettings] = {};
  for (const auto& [name, text] : settings)
    for (std::size_t i = 0; i < kGlobalClientSettings; ++i)
      if (name.str() == kGlobalClientSettingNames[i]) given[i] = &text;
  // This look-up also yields an empty text, so the server can clear a URL by sending nothing in
  // it; nonEmpty treats an empty text like a missing one, which keeps the current number.
  auto value = [&](GlobalClientSetting setting) { return given[setting]; };
  auto nonEmpty = [&](GlobalClientSetting setting) -> const CString* {
    const CString* text = given[setting];
    return text && !text->IsEmpty() ? text : nullptr;
  };
  if (const CString* text = nonEmpty(kTrefferAnzahl)) m_TrefferProBlock = AsInteger(*text);
  if (const CString* text = nonEmpty(kMaxAutoCluster))
    m_MaxTrefferAutoClustering = static_cast<ULONG>(AsInteger(*text));
  // The related terms belong in entry 0 and must be applied before the synonyms. With an empty
  // list and both values given, the terms are pushed first and the synonyms land in entry 1; the
  // other way round the terms would overwrite them.
  if (const CString* text = nonEmpty(kContextTerms); text && !m_UserContextFromSettings) {
    const std::lock_guard identity(m_IdentityLock);
    if (m_UserConceptContexts.empty()) m_UserConceptContexts.push_back(*text);
    else m_UserConceptContexts[0] = *text;
  }
  if (const CString* text = nonEmpty(kContextSynonyms)) {
    const std::lock_guard identity(m_IdentityLock);
    if (m_UserConceptContexts.size() < 2) m_UserConceptContexts.push_back(*text);
    else m_UserConceptContexts[1] = *text;
  }
  if (const CString* text = nonEmpty(kSelfTerminate)) m_SelfTerminateTimeout = AsInteger(*text);
  if (const CString* text = nonEmpty(kClipboardDays)) m_AblageDayCount = AsInteger(*text);
  if (const CString* text = value(kToolbar)) ReadToolbarEntries(*text);
  if (const CString* text = value(kPexUrl)) m_PexEinsendenUrl = *text;
  if (const CString* text = value(kPdfQuality)) ParsePdfQualities(*text);
  if (const CString* text = value(kFeedbackUrl)) m_FeedbackUrl = *text;
  // Sent but empty counts as available: "" gives 1, "0" gives 0, "2" gives 1.
  if (const CString* text = value(kDigest)) m_DigestAvailable = text->IsEmpty() ? 1 : AsInteger(*text) != 0 ? 1 : 0;
}

// Entries are separated by bars, each being a comma list of permissions, the mark and the entry's
// text. If the user has only permission B, "A,B¿One|C¿Two" adds "One" and skips the second entry.
void CZavConnection::ReadToolbarEntries(const CString& text) {
  static const std::u16string kMark = u"\u00BF"; // ¿
  const std::u16string& all = text.str();
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(u'|', start);
    if (end == std::u16string::npos) end = all.size();
    const std::u16string entry = all.substr(start, end - start);
    start = end + 1;
    const std::size_t mark = entry.find(kMark);
    if (entry.empty() || mark == std::u16string::npos) continue;
    const std::u16string keywords = entry.substr(0, mark);
    std::size_t from = 0;
    // Keywords are compared exactly, without trimming blanks. An entry with nothing before its
    // mark yields one empty keyword, so it is not added for everybody.
    while (from <= keywords.size()) {
      std::size_t comma = keywords.find(u',', from);
      if (comma == std::u16string::npos) comma = keywords.size();
      const CString keyword(keywords.substr(from, comma - from));
      from = comma + 1;
      if (std::ranges::find(m_Permissions, keyword) != m_Permissions.end()) {
        m_ToolbarEntries.push_back(CString(entry.substr(mark + kMark.size())));
        // One matching permission is enough; leaving the loop keeps an entry from being added
        // twice when several match.
        break;
      }
    }
  }
}

// Items are separated by double bars, key and second text by a single one; a leading & marks the
// preselected item. "low|Small||&high|Large" gives the pairs low/Small and high/Large and selects
// "high". Without a mark the first item is selected, with several marks the last.
void CZavConnection::ParsePdfQualities(const CString& text) {
  m_PdfQualities.clear();
  std::size_t current = 0;
  const std::u16string& all = text.str();
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(u"||", start);
    if (end == std::u16string::npos) end = all.size();
    std::u16string item = all.substr(start, end - start);
    start = end + 2;
    if (item.empty()) continue;
    const std::size_t bar = item.find(u'|');
    if (bar == std::u16string::npos) {
      m_PdfQualities.emplace_back(CString(item), CString());
      continue;
    }
    std::u16string key = item.substr(0, bar);
    if (!key.empty() && key.front() == u'&') {
      key.erase(0, 1);
      // The item is not appended yet, so the present size is the index it is about to get.
      current = m_PdfQualities.size();
    }
    m_PdfQualities.emplace_back(CString(key), CString(item.substr(bar + 1)));
  }
  // An empty list has nothing to select; the previous value then stays.
  if (current < m_PdfQualities.size()) m_PdfQualityValue = m_PdfQualities[current].first;
}

// The format is compared without regard to case; every format other than PDF gets an empty text.
CString CZavConnection::GetPdfQuality(const CString& format) const {
  return format.CompareNoCase(u"PDF") == 0 ? m_PdfQualityValue : CString();
}

// Looks from the specific to the general: the text for this source, the text for all sources, then
// the built-in resource string. For a source "AB" the first name asked is GEO_OUTPUT_TEXT_AB.
CString CZavConnection::GeoOutputText(const CString& sourceKuerzel) {
  auto found = m_GeoOutputTexts.find(sourceKuerzel);
  if (found != m_GeoOutputTexts.end() && !found->second.IsEmpty()) return found->second;
  CString text;
  if (!sourceKuerzel.IsEmpty()) text = GetGlobalSetting(CString(u"GEO_OUTPUT_TEXT_") + sourceKuerzel, false);
  if (text.IsEmpty()) text = GetGlobalSetting(u"GEO_OUTPUT_TEXT", false);
  if (text.IsEmpty()) text = zavnet::LoadResString(410);
  // Whichever step supplied the text, it is kept under the source's name, so later calls for that
  // source skip the look-ups. An empty result is not accepted from the cache and is looked up
  // again.
  m_GeoOutputTexts[sourceKuerzel] = text;
  return text;
}

bool CZavConnection::LoadClientSettings() {
  CString text, path;
  m_Resources.GetTextResource(u"CLIENT_SETTINGS", u"zav_client", text, path, false, false);
  return false;
}

HRESULT CZavConnection::get_m_MaxTrefferAutoClustering(ULONG* pVal) {
  return zavnet::Out(pVal, m_MaxTrefferAutoClustering);
}
HRESULT CZavConnection::get_m_PexEinsendenUrl(BSTR* pVal) { return zavnet::Out(pVal, m_PexEinsendenUrl); }
HRESULT CZavConnection::get_m_FeedbackUrl(BSTR* pVal) { return zavnet::Out(pVal, m_FeedbackUrl); }
HRESULT CZavConnection::get_m_DigestAvailable(LONG* pVal) { return zavnet::Out(pVal, m_DigestAvailable); }

// Without the setting the key is empty, and r_CheckUpdate sends it all the same.
CString CZavConnection::AppKey() { return Setting(u"INSTALL", u"APPKEY", u""); }
