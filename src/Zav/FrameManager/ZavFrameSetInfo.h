#pragma once
// The program's view of one frame set: a typed accessor per pane and
// splitter kind (looked up by frame id, checked by class), four of them
// cached, and the operations that save, restore and switch the arrangement
// of the result splitters. Every live instance is registered with the
// manager, which empties all caches when panes of a layout are replaced.
//
// The accessors are templates whose default type is the pane class: the
// caller that uses the result includes that class, this header does not.
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameSetInfo.h"

#include <QPointer>

#include <mutex>
#include <vector>

class CDlgSearchCenter; class CDlgExpertSearch; class CDlgSourceSelection; class CDlgVisualisation;
class CDlgList; class CDlgText; class CDlgStatistics; class CDlgAttachment; class CDlgEntity;
class CDlgExtraFeatures; class CDlgSearchSettings; class CDlgSimilarImageParameter; class CDlgGeocodingTreffer;
class CDlgSimilarTreffer; class CDlgPdfViewer; class CDlgFieldGroups; class CDlgFieldGroupsArt;
class CDlgFieldGroupsSearchCenter; class CDlgNevoListMain; class CDlgNevoListNew; class CDlgNevoHeader;
class CDlgExternSearch; class CDlgNevoFilter; class CDlgIEFrame; class CDlgWebView2Frame;
class CSplitterSearchSettings; class CSplitterExtraFeatures; class CSplitterStatsUndSImgParam;
class CSplitterMessageGeocodingSDoc; class CSplitterGeocodingSimilarDoc; class CSplitterPdfViewer;
class CZavSplitterBase; class CSplitterExtendedSearch; class CSplitterListeUndText; class CSplitterSearchCenter;
class CSplitterMessage; class CSplitterVisualisationUndEntity; class CSplitterStatsUndListe;

// Commands of the list/text arrangement.
constexpr UINT ID_LISTTEXT_HORIZONTAL = 33148;
constexpr UINT ID_LISTTEXT_VERTICAL = 33149;
constexpr UINT ID_LISTTEXT_OVERLAPPING = 33150;

// A program splitter that keeps a placement of its own beside the plain one.
class IOwnPlacement {
 public:
  virtual ~IOwnPlacement() = default;
  virtual void SaveOwnPlacement() = 0;
};

class CZavFrameSetInfo : public CFrameSetInfo {
 public:
  explicit CZavFrameSetInfo(CFMFrameInfo* root = nullptr);
  CZavFrameSetInfo(const CZavFrameSetInfo& other);
  CZavFrameSetInfo& operator=(const CZavFrameSetInfo&) = delete;
  ~CZavFrameSetInfo() override;

  // Replaces the root (embedded infos get theirs late) and empties the caches.
  void SetRoot(CFMFrameInfo* root);
  void ClearCache();

#define ZAV_DIALOG_ACCESSOR(Name, Class, Id) \
  template <class T = Class>                  \
  T* Name() const { return dynamic_cast<T*>(Lookup<CFMDialogBase>(Id, #Class, nullptr)); }
#define ZAV_CACHED_DIALOG_ACCESSOR(Name, Class, Id, Cache) \
  template <class T = Class>                                \
  T* Name() { return dynamic_cast<T*>(Lookup<CFMDialogBase>(Id, #Class, &Cache)); }
#define ZAV_SPLITTER_ACCESSOR(Name, Class, Id) \
  template <class T = Class>                    \
  T* Name() const { return dynamic_cast<T*>(Lookup<CFMSplitterBase>(Id, #Class, nullptr)); }

  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgSearchCenter, CDlgSearchCenter, 139, m_searchCenter)
  ZAV_DIALOG_ACCESSOR(GetDlgExpertSearch, CDlgExpertSearch, 140)
  ZAV_DIALOG_ACCESSOR(GetDlgSourceSelection, CDlgSourceSelection, 141)
  ZAV_DIALOG_ACCESSOR(GetDlgVisualisation, CDlgVisualisation, 142)
  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgList, CDlgList, 143, m_list)
  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgText, CDlgText, 144, m_text)
  ZAV_DIALOG_ACCESSOR(GetDlgStatistics, CDlgStatistics, 145)
  ZAV_DIALOG_ACCESSOR(GetDlgAttachment, CDlgAttachment, 146)
  ZAV_DIALOG_ACCESSOR(GetDlgEntity, CDlgEntity, 698)
  ZAV_DIALOG_ACCESSOR(GetDlgExtraFeatures, CDlgExtraFeatures, 852)
  ZAV_DIALOG_ACCESSOR(GetDlgSearchSettings, CDlgSearchSettings, 853)
  ZAV_DIALOG_ACCESSOR(GetDlgSimilarImageParameter, CDlgSimilarImageParameter, 921)
  ZAV_DIALOG_ACCESSOR(GetDlgGeocodingTreffer, CDlgGeocodingTreffer, 922)
  ZAV_DIALOG_ACCESSOR(GetDlgSimilarTreffer, CDlgSimilarTreffer, 923)
  ZAV_DIALOG_ACCESSOR(GetDlgPdfViewer, CDlgPdfViewer, 927)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroups, CDlgFieldGroups, 991)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroupsArt, CDlgFieldGroupsArt, 992)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroupsSearchCenter, CDlgFieldGroupsSearchCenter, 993)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoListMain, CDlgNevoListMain, 1018)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoListNew, CDlgNevoListNew, 1019)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoHeader, CDlgNevoHeader, 1020)
  ZAV_DIALOG_ACCESSOR(GetDlgExternSearch, CDlgExternSearch, 1022)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoFilter, CDlgNevoFilter, 1024)
  ZAV_DIALOG_ACCESSOR(GetDlgIEFrame, CDlgIEFrame, 1095)
  ZAV_DIALOG_ACCESSOR(GetDlgWebView2Frame, CDlgWebView2Frame, 1429)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchSettings, CSplitterSearchSettings, 115)
  ZAV_SPLITTER_ACCESSOR(GetSplitterExtraFeatures, CSplitterExtraFeatures, 116)
  ZAV_SPLITTER_ACCESSOR(GetSplitterStatsUndSImgParam, CSplitterStatsUndSImgParam, 120)
  ZAV_SPLITTER_ACCESSOR(GetSplitterMessageGeocodingSDoc, CSplitterMessageGeocodingSDoc, 121)
  ZAV_SPLITTER_ACCESSOR(GetSplitterGeocodingSimilarDoc, CSplitterGeocodingSimilarDoc, 122)
  ZAV_SPLITTER_ACCESSOR(GetSplitterPdfViewer, CSplitterPdfViewer, 124)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchResult, CZavSplitterBase, 177)
  ZAV_SPLITTER_ACCESSOR(GetSplitterExtendedSearch, CSplitterExtendedSearch, 179)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchCenter, CSplitterSearchCenter, 183)
  ZAV_SPLITTER_ACCESSOR(GetSplitterMessage, CSplitterMessage, 185)
  ZAV_SPLITTER_ACCESSOR(GetSplitterVisualisationUndEntity, CSplitterVisualisationUndEntity, 187)
  ZAV_SPLITTER_ACCESSOR(GetSplitterStatsUndListe, CSplitterStatsUndListe, 189)
  template <class T = CSplitterListeUndText>
  T* GetSplitterListeUndText() {
    return dynamic_cast<T*>(Lookup<CFMSplitterBase>(181, "CSplitterListeUndText", &m_listTextSplitter));
  }
#undef ZAV_DIALOG_ACCESSOR
#undef ZAV_CACHED_DIALOG_ACCESSOR
#undef ZAV_SPLITTER_ACCESSOR

  // The same lookups without the class's type (for the operations below).
  CFMSplitterBase* SplitterOf(int frameId, const char* className) const {
    return Lookup<CFMSplitterBase>(frameId, className, nullptr);
  }
  CFMSplitterBase* ListTextSplitter() { return Lookup<CFMSplitterBase>(181, "CSplitterListeUndText", &m_listTextSplitter); }
  CFMDialogBase* DialogOf(int frameId, const char* className) const {
    return Lookup<CFMDialogBase>(frameId, className, nullptr);
  }
  // The pane or splitter of a program frame id, checked by the class that
  // the program's factory creates for it; null for an unknown id.
  CFMFrameBase* FrameOf(int frameId) const;
  static const char* ClassOfFrameId(int frameId);

  void SaveSplitterLayouts();
  void RestoreSplitterLayouts();
  void RestoreStackedLayout();
  void SetListTextLayout(UINT command, int size);
  void SaveNevoSplitterLayouts(int variant, int both);
  void RestoreNevoSplitterLayouts(int variant, int both);

  // What is cached (for the manager and tests).
  bool HasCachedList() const { return m_list != nullptr; }
  bool HasCachedText() const { return m_text != nullptr; }

 private:
  template <class Base>
  Base* Lookup(int frameId, const char* className, QPointer<Base>* cache) const {
    if (cache && *cache) return cache->data();
    CFMFrameInfo* node = m_root ? m_root->FindByFrameId(frameId) : nullptr;
    auto* object = node ? dynamic_cast<Base*>(node->GetWindow()) : nullptr;
    if (!FrameIsOf(object, className)) return nullptr;
    if (cache) *cache = object;
    return object;
  }

  friend class CZavFrameSetInfoManager;
  // Weak, so that a pane destroyed before the next ClearCaches (a recreated
  // pane, a layout torn down) is looked up again instead of answered freed.
  QPointer<CFMDialogBase> m_list;
  QPointer<CFMDialogBase> m_text;
  QPointer<CFMDialogBase> m_searchCenter;
  QPointer<CFMSplitterBase> m_listTextSplitter;
};

class CZavFrameSetInfoManager {
 public:
  static CZavFrameSetInfoManager& Instance();
  void Attach(CZavFrameSetInfo* info);
  void Detach(CZavFrameSetInfo* info);
  void ClearCaches();
  std::vector<CZavFrameSetInfo*> Infos();

 private:
  std::mutex m_lock;
  std::vector<CZavFrameSetInfo*> m_infos;
};
