/*
 * Finds the panes and splitters of one frame set by frame id and saves, restores or switches the
 * arrangement of its splitters. Single lookups go from a frame id through the class name table to
 * a lookup checked by class, and a splitter the set does not hold is skipped. The layout
 * operations build on these lookups, with the list/text splitter coming from a weak cache. Each
 * instance enters itself in the manager's list on construction and leaves it on destruction, so
 * that the manager can empty the caches of all live instances at once.
 */
#include "FrameManager/ZavFrameSetInfo.h"

#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"

#include <algorithm>

namespace {
constexpr int kNevoSplitterPlain = 771;
constexpr int kNevoSplitterSecond = 772;
constexpr int kNevoSplitterOuter = 773;
} // namespace

// Registers a pointer to this object, so the object must stay at its address; the destructor takes
// the same pointer out again.
CZavFrameSetInfo::CZavFrameSetInfo(CFMFrameInfo* root) : CFrameSetInfo(root) {
  CZavFrameSetInfoManager::Instance().Attach(this);
}

// The copy takes over the cached panes, which belong to the same root, and registers itself.
// Without its own entry ClearCaches would not reach it, and its copied caches could keep answering
// with replaced panes.
CZavFrameSetInfo::CZavFrameSetInfo(const CZavFrameSetInfo& other)
    : CFrameSetInfo(other.m_root),
      m_list(other.m_list),
      m_text(other.m_text),
      m_searchCenter(other.m_searchCenter),
      m_listTextSplitter(other.m_listTextSplitter) {
  CZavFrameSetInfoManager::Instance().Attach(this);
}

CZavFrameSetInfo::~CZavFrameSetInfo() { CZavFrameSetInfoManager::Instance().Detach(this); }

// The caches must go with the old root: Lookup answers from a filled cache before it looks at
// m_root, so it would otherwise still return panes of the previous tree.
void CZavFrameSetInfo::SetRoot(CFMFrameInfo* root) {
  m_root = root;
  ClearCache();
}

// Only drops the weak pointers; the panes themselves live on, and the next cached accessor
// searches the tree again.
void CZavFrameSetInfo::ClearCache() {
  m_list = m_text = m_searchCenter = nullptr;
  m_listTextSplitter = nullptr;
}

// The names must match what FrameIsOf checks for the window found under the id. The table is
// static and holds string literals, so the returned pointer stays valid.
const char* CZavFrameSetInfo::ClassOfFrameId(int frameId) {
  static const std::pair<int, const char*> kClasses[] = {
      {FrameId::kSearchCenter, "CDlgSearchCenter"}, {FrameId::kExpertSearch, "CDlgExpertSearch"}, {FrameId::kSourceSelection, "CDlgSourceSelection"},
      {FrameId::kVisualisation, "CDlgVisualisation"}, {FrameId::kList, "CDlgList"}, {FrameId::kText, "CDlgText"}, {FrameId::kStatistics, "CDlgStatistics"},
      {FrameId::kAttachment, "CDlgAttachment"}, {FrameId::kEntity, "CDlgEntity"}, {FrameId::kExtraFeatures, "CDlgExtraFeatures"}, {FrameId::kSearchSettings, "CDlgSearchSettings"},
      {FrameId::kImageParameter, "CDlgSimilarImageParameter"}, {FrameId::kGeocodingTreffer, "CDlgGeocodingTreffer"}, {FrameId::kSimilarTreffer, "CDlgSimilarTreffer"},
      {FrameId::kPdfViewer, "CDlgPdfViewer"}, {FrameId::kFieldGroups, "CDlgFieldGroups"}, {FrameId::kFieldGroupsArt, "CDlgFieldGroupsArt"},
      {FrameId::kFieldGroupsSearchCenter, "CDlgFieldGroupsSearchCenter"}, {FrameId::kExternSearch, "CDlgExternSearch"},
      {FrameId::kSplSearchSettings, "CSplitterSearchSettings"}, {FrameId::kSplExtraFeatures, "CSplitterExtraFeatures"}, {FrameId::kSplStatsUndSImgParam, "CSplitterStatsUndSImgParam"},
      {FrameId::kSplMessageGeocodingSDoc, "CSplitterMessageGeocodingSDoc"}, {FrameId::kSplGeocodingSimilarDoc, "CSplitterGeocodingSimilarDoc"}, {FrameId::kSplPdfViewer, "CSplitterPdfViewer"},
      {FrameId::kSplSearchResult, "CZavSplitterBase"}, {FrameId::kSplExtendedSearch, "CSplitterExtendedSearch"}, {FrameId::kSplListeUndText, "CSplitterListeUndText"},
      {FrameId::kSplSearchCenter, "CSplitterSearchCenter"}, {FrameId::kSplMessage, "CSplitterMessage"}, {FrameId::kSplVisualisationUndEntity, "CSplitterVisualisationUndEntity"},
      {FrameId::kSplStatsUndListe, "CSplitterStatsUndListe"}};
  for (auto [id, name] : kClasses)
    if (id == frameId) return name;
  return nullptr;
}

CFMFrameBase* CZavFrameSetInfo::FrameOf(int frameId) const {
  const char* className = ClassOfFrameId(frameId);
  if (!className) return nullptr;
  // The second letter tells the kinds apart: "CDlgList" has a D and is looked up as a dialog,
  // while "CSplitterMessage" and "CZavSplitterBase" have S and Z and are looked up as splitters. A
  // splitter class whose name began with CD would take the wrong branch.
  if (className[1] == 'D') return DialogOf(frameId, className);
  return SplitterOf(frameId, className);
}

void CZavFrameSetInfo::SaveSplitterLayouts() {
  for (auto [id, name] : {std::pair{FrameId::kSplListeUndText, "CSplitterListeUndText"}, std::pair{FrameId::kSplMessage, "CSplitterMessage"},
                          std::pair{FrameId::kSplSearchSettings, "CSplitterSearchSettings"},
                          std::pair{FrameId::kSplVisualisationUndEntity, "CSplitterVisualisationUndEntity"}})
    if (CFMSplitterBase* splitter = SplitterOf(id, name)) splitter->SavePlacement(0);
  // The cast yields null both when the splitter is absent and when it does not implement
  // IOwnPlacement, so one test covers both cases.
  if (auto* own = dynamic_cast<IOwnPlacement*>(SplitterOf(FrameId::kSplExtraFeatures, "CSplitterExtraFeatures")))
    own->SaveOwnPlacement();
}

namespace {
// Runs as the last step of both restore operations, after orientation and mode are set. Splitters
// missing from the set are skipped.
void InitSplitters(CZavFrameSetInfo& info, int variant) {
  for (auto [id, name] : {std::pair{FrameId::kSplListeUndText, "CSplitterListeUndText"},
                          std::pair{FrameId::kSplExtraFeatures, "CSplitterExtraFeatures"},
                          std::pair{FrameId::kSplSearchSettings, "CSplitterSearchSettings"},
                          std::pair{FrameId::kSplVisualisationUndEntity, "CSplitterVisualisationUndEntity"}})
    if (CFMSplitterBase* splitter = info.SplitterOf(id, name)) splitter->InitLayoutState(variant);
}
} // namespace

void CZavFrameSetInfo::RestoreSplitterLayouts() {
  CFMSplitterBase* listText = ListTextSplitter();
  if (!listText) return;
  const int layout = FrameServices().GetListTextLayout();
  // Stored layout 0 is horizontal and 1 vertical; every other value counts as overlapping.
  const UINT command = layout == 0 ? ID_LISTTEXT_HORIZONTAL : layout == 1 ? ID_LISTTEXT_VERTICAL : ID_LISTTEXT_OVERLAPPING;
  // The width is read before the call changes the orientation. A width of 900 gives 600, which
  // matters only in the overlapping layout and only for a pane that has no overlap size yet.
  SetListTextLayout(command, listText->width() * 2 / 3);
  InitSplitters(*this, 0);
}

// Sets the same orientations and mode as the vertical command, but without asking the stored
// setting. If the message splitter is missing, the list/text splitter keeps its arrangement too
// and only the layout states are initialised.
void CZavFrameSetInfo::RestoreStackedLayout() {
  CFMSplitterBase* listText = ListTextSplitter();
  if (!listText) return;
  if (CFMSplitterBase* message = SplitterOf(FrameId::kSplMessage, "CSplitterMessage")) {
    message->ChangeOrientation(1);
    listText->ChangeOrientation(0);
    listText->SetMode(0);
  }
  InitSplitters(*this, 0);
}

void CZavFrameSetInfo::SetListTextLayout(UINT command, int size) {
  CFMSplitterBase* message = SplitterOf(FrameId::kSplMessage, "CSplitterMessage");
  CFMSplitterBase* listText = ListTextSplitter();
  // Both splitters are needed before either is touched, so a set that lacks one is not left half
  // switched.
  if (!message || !listText) return;
  // The two splitters get opposite orientations: horizontal gives message 0 and list/text 1, while
  // vertical and overlapping both give message 1 and list/text 0. These last two differ only in
  // the mode set below.
  message->ChangeOrientation(command == ID_LISTTEXT_HORIZONTAL ? 0 : 1);
  listText->ChangeOrientation(command == ID_LISTTEXT_HORIZONTAL ? 1 : 0);
  if (command == ID_LISTTEXT_OVERLAPPING) {
    // -1 marks a size or active pane not yet set. Only those get a default, so switching back to
    // overlapping keeps what the splitter already holds.
    for (int i = 0; i < 2; ++i)
      if (listText->GetOverlapSize(i) == -1) listText->SetOverlapSize(i, size);
    if (listText->GetActivePane() == -1) listText->SetActivePane(0);
    listText->SetMode(1);
  } else {
    listText->SetMode(0);
  }
}

// The second splitter takes part when variant is 1 or both is 1; variant 0 with both 0 saves the
// plain one alone. Restoring uses the same condition, so change the two together.
void CZavFrameSetInfo::SaveNevoSplitterLayouts(int variant, int both) {
  if (CFMSplitterBase* plain = GetSplitter(kNevoSplitterPlain)) plain->SavePlacement(variant);
  if (variant == 1 || both == 1)
    if (CFMSplitterBase* second = GetSplitter(kNevoSplitterSecond)) second->SavePlacement(variant);
}

void CZavFrameSetInfo::RestoreNevoSplitterLayouts(int variant, int both) {
  auto restore = [&](CFMSplitterBase* splitter) {
    if (!splitter) return;
    splitter->InitLayoutState(variant);
    // Sets the position again after InitLayoutState, so that the setter runs with the value the
    // splitter then reports.
    splitter->SetSplitPos(splitter->GetSplitPos());
  };
  restore(GetSplitter(kNevoSplitterPlain));
  if (variant == 1 || both == 1) restore(GetSplitter(kNevoSplitterSecond));
  // The outer splitter is recalculated last, when the inner ones have their positions; it has no
  // placement saved or initialised here.
  if (CFMSplitterBase* outer = GetSplitter(kNevoSplitterOuter)) outer->RecalcLayout(0);
}

// Every info calls this in its constructor, so the manager is complete before any info is and, at
// program end, outlives infos with static storage.
CZavFrameSetInfoManager& CZavFrameSetInfoManager::Instance() {
  static CZavFrameSetInfoManager manager;
  return manager;
}

void CZavFrameSetInfoManager::Attach(CZavFrameSetInfo* info) {
  std::lock_guard guard(m_lock);
  m_infos.push_back(info);
}

void CZavFrameSetInfoManager::Detach(CZavFrameSetInfo* info) {
  std::lock_guard guard(m_lock);
  // An info that is not in the list is ignored, so a second Detach does no harm.
  auto it = std::find(m_infos.begin(), m_infos.end(), info);
  if (it != m_infos.end()) m_infos.erase(it);
}

// User-interface thread only, like every change of the layouts.
void CZavFrameSetInfoManager::ClearCaches() {
  for (CZavFrameSetInfo* info : m_infos) info->ClearCache();
}

// Returns a copy made under the lock, so the caller can walk it while infos come and go. The
// pointers are not owned and stay valid only as long as their infos live.
std::vector<CZavFrameSetInfo*> CZavFrameSetInfoManager::Infos() {
  std::lock_guard guard(m_lock);
  return m_infos;
}
