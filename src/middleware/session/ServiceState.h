#pragma once
// The connection's state of its services: server resources, the alarm search
// and definition, the monitoring connection, query expansion contexts, PDF
// qualities, toolbar entries and geo texts. Its code: Services.cpp,
// ServerResources.cpp.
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
#include <mutex>
#include <memory>
#include <utility>
#include <vector>

class CZavConnection;

// Makes the alarm search and the alarm definition for a connection; the
// search classes provide it. Without one the alarm search is reported as not
// created and the login goes on.
class IAlarmSearchFactory {
 public:
  virtual ~IAlarmSearchFactory() = default;
  // The alarm search for the server's recherche id, with the connection as owner.
  virtual CComPtr<IZavAlarmSuche> CreateAlarmSearch(CZavConnection& connection, USHORT rechercheId) = 0;
  virtual CComPtr<IUnknown> CreateDefinitionAlarm(CZavConnection& connection) = 0;
  virtual void Activate(IZavAlarmSuche& search) = 0;
  // A new definition object of the alarm filters over the alarm search's
  // recherche id, initialised with the connection's lists; one reference
  // goes to the caller. Factories without the definition class make none.
  virtual HRESULT MakeDefinitionAlarm(CZavConnection&, USHORT /*rechercheId*/, IZavDefinitionAlarm** definition) {
    if (definition) *definition = nullptr;
    return E_NOTIMPL;
  }
};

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
  CComPtr<IZavAlarmSuche> m_SucheAlarm;
  CComPtr<IUnknown> m_DefinitionAlarm;
  std::unique_ptr<IAlarmSearchFactory> m_AlarmSearchFactory;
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
