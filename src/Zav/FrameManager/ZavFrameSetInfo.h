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
#include "FrameManager/FrameIds.h"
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

  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgSearchCenter, CDlgSearchCenter, FrameId::kSearchCenter, m_searchCenter)
  ZAV_DIALOG_ACCESSOR(GetDlgExpertSearch, CDlgExpertSearch, FrameId::kExpertSearch)
  ZAV_DIALOG_ACCESSOR(GetDlgSourceSelection, CDlgSourceSelection, FrameId::kSourceSelection)
  ZAV_DIALOG_ACCESSOR(GetDlgVisualisation, CDlgVisualisation, FrameId::kVisualisation)
  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgList, CDlgList, FrameId::kList, m_list)
  ZAV_CACHED_DIALOG_ACCESSOR(GetDlgText, CDlgText, FrameId::kText, m_text)
  ZAV_DIALOG_ACCESSOR(GetDlgStatistics, CDlgStatistics, FrameId::kStatistics)
  ZAV_DIALOG_ACCESSOR(GetDlgAttachment, CDlgAttachment, FrameId::kAttachment)
  ZAV_DIALOG_ACCESSOR(GetDlgEntity, CDlgEntity, FrameId::kEntity)
  ZAV_DIALOG_ACCESSOR(GetDlgExtraFeatures, CDlgExtraFeatures, FrameId::kExtraFeatures)
  ZAV_DIALOG_ACCESSOR(GetDlgSearchSettings, CDlgSearchSettings, FrameId::kSearchSettings)
  ZAV_DIALOG_ACCESSOR(GetDlgSimilarImageParameter, CDlgSimilarImageParameter, FrameId::kImageParameter)
  ZAV_DIALOG_ACCESSOR(GetDlgGeocodingTreffer, CDlgGeocodingTreffer, FrameId::kGeocodingTreffer)
  ZAV_DIALOG_ACCESSOR(GetDlgSimilarTreffer, CDlgSimilarTreffer, FrameId::kSimilarTreffer)
  ZAV_DIALOG_ACCESSOR(GetDlgPdfViewer, CDlgPdfViewer, FrameId::kPdfViewer)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroups, CDlgFieldGroups, FrameId::kFieldGroups)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroupsArt, CDlgFieldGroupsArt, FrameId::kFieldGroupsArt)
  ZAV_DIALOG_ACCESSOR(GetDlgFieldGroupsSearchCenter, CDlgFieldGroupsSearchCenter, FrameId::kFieldGroupsSearchCenter)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoListMain, CDlgNevoListMain, FrameId::kNevoListMain)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoListNew, CDlgNevoListNew, FrameId::kNevoListNew)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoHeader, CDlgNevoHeader, FrameId::kNevoHeader)
  ZAV_DIALOG_ACCESSOR(GetDlgExternSearch, CDlgExternSearch, FrameId::kExternSearch)
  ZAV_DIALOG_ACCESSOR(GetDlgNevoFilter, CDlgNevoFilter, FrameId::kNevoFilter)
  ZAV_DIALOG_ACCESSOR(GetDlgIEFrame, CDlgIEFrame, FrameId::kIEFrame)
  ZAV_DIALOG_ACCESSOR(GetDlgWebView2Frame, CDlgWebView2Frame, FrameId::kWebView2Frame)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchSettings, CSplitterSearchSettings, FrameId::kSplSearchSettings)
  ZAV_SPLITTER_ACCESSOR(GetSplitterExtraFeatures, CSplitterExtraFeatures, FrameId::kSplExtraFeatures)
  ZAV_SPLITTER_ACCESSOR(GetSplitterStatsUndSImgParam, CSplitterStatsUndSImgParam, FrameId::kSplStatsUndSImgParam)
  ZAV_SPLITTER_ACCESSOR(GetSplitterMessageGeocodingSDoc, CSplitterMessageGeocodingSDoc, FrameId::kSplMessageGeocodingSDoc)
  ZAV_SPLITTER_ACCESSOR(GetSplitterGeocodingSimilarDoc, CSplitterGeocodingSimilarDoc, FrameId::kSplGeocodingSimilarDoc)
  ZAV_SPLITTER_ACCESSOR(GetSplitterPdfViewer, CSplitterPdfViewer, FrameId::kSplPdfViewer)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchResult, CZavSplitterBase, FrameId::kSplSearchResult)
  ZAV_SPLITTER_ACCESSOR(GetSplitterExtendedSearch, CSplitterExtendedSearch, FrameId::kSplExtendedSearch)
  ZAV_SPLITTER_ACCESSOR(GetSplitterSearchCenter, CSplitterSearchCenter, FrameId::kSplSearchCenter)
  ZAV_SPLITTER_ACCESSOR(GetSplitterMessage, CSplitterMessage, FrameId::kSplMessage)
  ZAV_SPLITTER_ACCESSOR(GetSplitterVisualisationUndEntity, CSplitterVisualisationUndEntity, FrameId::kSplVisualisationUndEntity)
  ZAV_SPLITTER_ACCESSOR(GetSplitterStatsUndListe, CSplitterStatsUndListe, FrameId::kSplStatsUndListe)
  template <class T = CSplitterListeUndText>
  T* GetSplitterListeUndText() {
    return dynamic_cast<T*>(Lookup<CFMSplitterBase>(FrameId::kSplListeUndText, "CSplitterListeUndText", &m_listTextSplitter));
  }
#undef ZAV_DIALOG_ACCESSOR
#undef ZAV_CACHED_DIALOG_ACCESSOR
#undef ZAV_SPLITTER_ACCESSOR

  // The same lookups without the class's type (for the operations below).
  CFMSplitterBase* SplitterOf(int frameId, const char* className) const {
    return Lookup<CFMSplitterBase>(frameId, className, nullptr);
  }
  CFMSplitterBase* ListTextSplitter() { return Lookup<CFMSplitterBase>(FrameId::kSplListeUndText, "CSplitterListeUndText", &m_listTextSplitter); }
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
