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
  CComPtr<IZavNevoLink> m_NevoConnection;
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
