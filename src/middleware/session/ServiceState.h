#pragma once
// The connection's state of its services: server resources, the alarm search
// and definition, the monitoring connection, query expansion contexts, PDF
// qualities, toolbar entries and geo texts. Its code: Services.cpp,
// ServerResources.cpp.
#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/query/TopBegriff.h"
#include "middleware/services/ResourceStore.h"
#include "middleware/interfaces/IZavPicture.h"
#include "middleware/session/SessionObjects.h"
#include "middleware/sources/Quelle.h"
#include "platform/CString.h"
#include "platform/com/Com.h"
#include "utility/DIBitmap.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CZavConnection;
class CDefinitionAlarm;
class CConnectionAnchor;

// Makes the monitoring connection of a station for the connection object;
// the monitoring connection's folder provides it (the connection object
// never names the monitoring classes). Without one the connection makes none.
class INevoConnectionFactory {
 public:
  virtual ~INevoConnectionFactory() = default;
  // A new monitoring connection, not signed in, reaching the connection
  // object through its anchor; null when none can be made.
  virtual CComPtr<IZavNevoLink> Create(const std::shared_ptr<CConnectionAnchor>& root) = 0;
};

struct ServiceState {
  // calls: the connection's resource calls, for its resource store.
  explicit ServiceState(IResourceCalls* calls);
  // What a session's end resets (ResetSession).
  void Reset();

  CResourceStore m_Resources;
  CString m_ResourcesDir;
  // The alarm list (a CSucheAlarm) with the server's alarm search, from the
  // session start-up to its end.
  CComPtr<IZavSuche> m_SucheAlarm;
  // The alarm definition the session start-up made, held while the session
  // lasts, so that lists without a session of their own find their sources;
  // and the one the program made last, not counted (it clears the pointer
  // when it goes), which they ask first.
  CComPtr<IZavDefinitionAlarm> m_StartDefinitionAlarm;
  CDefinitionAlarm* m_DefinitionAlarm = nullptr;
  // Guards the three above: the poller reads the alarm list while the
  // program's threads sign out or make definitions.
  std::mutex m_AlarmLock;
  std::unique_ptr<INevoConnectionFactory> m_NevoConnectionFactory;
  // The monitoring connection made last (set, read and let go under its lock).
  CComPtr<IZavNevoLink> m_NevoConnection;
  std::mutex m_NevoConnectionLock;
  CComPtr<IZavNevoLink> NevoLink() {
    std::lock_guard guard(m_NevoConnectionLock);
    return m_NevoConnection;
  }
  // Forgets the monitoring connection; the reference goes after the lock.
  void ForgetNevoConnection() {
    CComPtr<IZavNevoLink> gone;
    std::lock_guard guard(m_NevoConnectionLock);
    gone = std::move(m_NevoConnection);
  }
  std::vector<CString> m_UserConceptContexts;
  bool m_UserContextFromSettings = false;
  std::map<CString, CString> m_GeoOutputTexts;
  std::vector<std::pair<CString, CString>> m_PdfQualities;
  CString m_PdfQualityValue;
  std::vector<CString> m_ToolbarEntries;
  // The SHA-256 (hex) of the package the last update offer named.
  CString m_UpdateSha256;
  // The top terms of the last successful preparation, by descending weight.
  TopBegriffVector m_TopBegriffeListe;
  bool m_TopBegriffeBereit = false;
  // The session's default source, the one a hit without a source of its own
  // takes (an editorial task): made at the sign-in.
  QuellenVector m_DefaultQuellen;
  // The providers of the external search, by Kuerzel, once fetched in a login.
  QuellenVector m_ExternProviderListe;
  bool m_ExternProviderGeladen = false;
  // Kept for the object's life once fetched (a new login keeps them).
  CString m_PrintTemplate;
  CDIBitmap m_HtmlBanner;
  bool m_HtmlBannerLoaded = false;
  CString m_FilenameCSSMeldungsHTML;
  CString m_HTMLTemplateMeldungsHTML;
  // The banner: the picture is released by the session's reset, the file and
  // texts stay, so a new login builds the picture again without the server.
  CComPtr<IZavPicture> m_BannerPicture;
  CString m_BannerFile;
  CString m_BannerText;
  CString m_BannerUrl;
};
