// The source groups of the server's document as theme trees: fetched once per
// login, looked up by name (and code), merged into the connection's trees and
// linked to the sources of the value lists.
#include "middleware/resources/StringTable.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/sources/SourceGroupReader.h"
#include "middleware/valuelists/ValueLists.h"
#include "utility/Registry.h"
#include "utility/XMLFunctions.h"

using zavnet::LoadResString;
using zav::trace::TraceEndWord;

namespace {

constexpr const char16_t* kBundle = u"Quellenbündelung";

} // namespace

void CValueLists::r_GetSourceGroups(ULONG*, const CString& name, const CString& kuerzel, const CString& title,
                                    ThemaRef* topic) {
  if (!topic) return;
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!s.m_QuellenGruppenDOM) {
    const ValueListIdentity id = m_Host.Identity();
    LONG received = 0;
    COvGlobalsClient* globals = m_Host.GlobalsClient();
    char16_t* xml = nullptr;
    CString text;
    // The stamp is not sent: the document is fetched once in every login.
    const auto call = [&](zav::wire::_CErrorStatus** status) {
      return zav::trace::Traced_r_GetSourceGroups(m_Host.TraceOf(false, TraceEndWord::Stop), globals, u"RAROVOVED",
                                                  id.appKey.c_str(), id.clientName.c_str(), u"", u"",
                                                  id.language.c_str(), 0, &received, &xml, status);
    };
    if (CallHeld(globals, false, 339, call, [&](DeferredReports&) { text = CString(xml ? xml : u""); })) {
      m_Host.FireInformation(60, LoadResString(501));
      if (!text.IsEmpty()) {
        *topic = nullptr;
        m_Host.Log().XMLLog(u"Parse XML:%s", text);
        CString error;
        SXmlNode* root = nullptr;
        if (CXMLFunctions().ConvertXMLToDOM(text, root, s.m_QuellenGruppenPool, error)) {
          s.m_QuellenGruppenDOM = root;
        } else {
          s.m_QuellenGruppenPool.FreeAll();
          m_Host.ReportError(LoadResString(308) + error, ShowUser);
        }
      }
    }
  }
  if (s.m_QuellenGruppenDOM) {
    const bool intoEmpty = !*topic;
    if (FindSourceGroupInXml(s.m_QuellenGruppenDOM, name, kuerzel, topic)) {
      CThema* converted = intoEmpty ? topic->p : (*topic)->m_Themen.back().p;
      converted->m_Name = title;
    } else {
      m_Host.ReportError(LoadResString(309), ShowUser);
    }
  } else if (*topic) {
    (*topic)->m_Name = title;
  }
  m_Host.FireInformation(0, CString());
}

// A sub-theme of that name anywhere in the tree takes the fetched content (it
// keeps its identity, so references to it stay valid); else the fetched theme
// becomes the root's last sub-theme.
void CValueLists::MergeIntoTree(ThemaRef& tree, ThemaRef fetched, const CString& name) {
  if (!fetched) return;
  if (!tree) tree = CThema::Make(u"ROOT");
  if (!tree) return;
  if (CThema* found = tree->FindThema(name)) found->CopyFrom(*fetched);
  else tree->m_Themen.push_back(std::move(fetched));
}

bool CValueLists::LoadAgenturVerkettungen(ULONG* stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandVerkettungen.fetched) return true;
  s.m_StandVerkettungen.fetched = true;
  m_Host.FireInformation(53, LoadResString(489));
  // The group itself becomes the tree "ROOT" with the chains as its direct
  // sub-themes, whichever loader fetched the document.
  ThemaRef fetched;
  r_GetSourceGroups(stamp, u"Agenturverkettungen", CString(), u"ROOT", std::addressof(fetched));
  if (fetched && !fetched->m_Themen.empty()) s.m_AgenturVerkettungen = std::move(fetched);
  return true;
}

// The bundle of a product: its group named by a setting (with a code), merged
// into the product's tree under "Quellenbündelung".
bool CValueLists::LoadBundle(ULONG* stamp, WertelistenStand& stand, ThemaRef& tree, const BundleKeys& keys) {
  if (stand.fetched) return true;
  stand.fetched = true;
  const bool kiv = m_Host.Identity().sessionType == u"KIV";
  const CString name = CRegistry::GetPrivateProfileStringEx(u"ZAV", keys.nameKey, kiv ? keys.kivName : keys.name);
  const CString code = CRegistry::GetPrivateProfileStringEx(u"ZAV", keys.codeKey, kiv ? keys.kivCode : keys.code);
  ThemaRef fetched;
  r_GetSourceGroups(stamp, name, code, kBundle, std::addressof(fetched));
  MergeIntoTree(tree, std::move(fetched), kBundle);
  return true;
}

bool CValueLists::LoadAgenturQuellengruppen(ULONG* stamp) {
  const std::lock_guard guard(m_Lock);
  if (!m_Store.m_StandAgenturThemen.fetched) m_Host.FireInformation(55, LoadResString(490));
  return LoadBundle(stamp, m_Store.m_StandAgenturThemen, m_Store.m_AgenturThemen,
                    {u"SOURCETREE_AGENTUR", u"Agenturquellengruppen", u"Agenturquellengruppen",
                     u"SOURCETREE_AGENTUR_CODE", u"AGTQG", u"KIVAQG"});
}

bool CValueLists::LoadCrossQuellengruppen(ULONG* stamp) {
  const std::lock_guard guard(m_Lock);
  return LoadBundle(stamp, m_Store.m_StandCrossThemen, m_Store.m_CrossThemen,
                    {u"SOURCETREE_CROSS", u"Crossrequellengruppen", u"Crossrequellengruppen KIV",
                     u"SOURCETREE_CROSS_CODE", u"CROSS", u"KIVCQG"});
}

bool CValueLists::LoadNeueQuellen(ULONG* stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (s.m_StandNeueQuellen.fetched) return true;
  m_Host.FireInformation(55, LoadResString(490));
  s.m_StandNeueQuellen.fetched = true;
  ThemaRef fetched;
  r_GetSourceGroups(stamp, u"Neue Quellen", CString(), u"Neue Quellen", std::addressof(fetched));
  MergeIntoTree(s.m_CrossThemen, std::move(fetched), u"Neue Quellen");
  return true;
}

bool CValueLists::LoadSpecialGroup(WertelistenStand& stand, ThemaRef& tree, const CString& name) {
  if (stand.fetched) return true;
  stand.fetched = true;
  ThemaRef fetched;
  r_GetSourceGroups(nullptr, name, CString(), kBundle, std::addressof(fetched));
  if (!tree) return true;
  MergeIntoTree(tree, std::move(fetched), kBundle);
  // A login without the cross products never built the list of all sources,
  // and resolving against an empty list would drop every code of the group.
  if (m_Store.m_AlleQuellen.empty()) RebuildAlleQuellen();
  tree->ResolveQuellen(m_Store.m_AlleQuellen);
  return true;
}

CThema* CValueLists::GetBildaehnlichkeitsQuellen() {
  const std::lock_guard guard(m_Lock);
  LoadSpecialGroup(m_Store.m_StandBildaehnlichkeit, m_Store.m_BildaehnlichkeitsQuellen, u"Bildähnlichkeitsquellen");
  return m_Store.m_BildaehnlichkeitsQuellen;
}

CThema* CValueLists::GetTopBegriffeQuellen() {
  const std::lock_guard guard(m_Lock);
  LoadSpecialGroup(m_Store.m_StandTopBegriffe, m_Store.m_TopBegriffeQuellen, u"TopBegriffe/Personen Quellen");
  return m_Store.m_TopBegriffeQuellen;
}

CThema* CValueLists::GetExterneSucheQuellen() {
  const std::lock_guard guard(m_Lock);
  LoadSpecialGroup(m_Store.m_StandExterneSuche, m_Store.m_ExterneSucheQuellen, u"ZAV Externe Suche Test");
  return m_Store.m_ExterneSucheQuellen;
}

CThema* CValueLists::GetBilderketteQuellen() {
  const std::lock_guard guard(m_Lock);
  LoadSpecialGroup(m_Store.m_StandBilderkette, m_Store.m_BilderketteQuellen, u"Bilderkette Quellen");
  return m_Store.m_BilderketteQuellen;
}

bool CValueLists::IsBildaehnlichkeitsQuelle(const CString& kuerzel) {
  const std::lock_guard guard(m_Lock);
  const CThema* tree = GetBildaehnlichkeitsQuellen();
  return tree && tree->FindQuelle(kuerzel);
}

bool CValueLists::IsBilderketteQuelle(const CString& kuerzel) {
  const std::lock_guard guard(m_Lock);
  const CThema* tree = GetBilderketteQuellen();
  return tree && tree->FindQuelle(kuerzel);
}
