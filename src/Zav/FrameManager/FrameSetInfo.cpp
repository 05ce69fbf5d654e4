/*
 * Finds the panes of one layout tree by frame id and carries a search tab's panes from one tree to
 * another. CFrameSetInfo searches from the root and casts either the node or its window to the
 * wanted kind. CTabPaneSet uses these lookups with a table that ties each place to a class name
 * and a frame id. A set is filled from a tree by Capture or CaptureFresh, and Rebind later puts
 * its panes into a tree. It holds plain pointers, so the panes must outlive their use through the
 * set.
 */
#include "FrameManager/FrameSetInfo.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include <cstring>

bool FrameIsOf(const QObject* object, const char* className) {
  if (!object) return false;
  // The meta-object chain knows only classes declared with Q_OBJECT; a class without it reports
  // the name of its nearest base that has it.
  for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
    const char* name = meta->className();
    const char* last = std::strrchr(name, ':');
    if (std::strcmp(last ? last + 1 : name, className) == 0) return true;
  }
  return false;
}

// Null covers every miss: no root, no node with this id, or a window that is not a dialog pane.
CFMDialogBase* CFrameSetInfo::GetDialog(int frameId) const {
  CFMFrameInfo* node = m_root ? m_root->FindByFrameId(frameId) : nullptr;
  return node ? dynamic_cast<CFMDialogBase*>(node->GetWindow()) : nullptr;
}

CFMSplitterBase* CFrameSetInfo::GetSplitter(int frameId) const {
  CFMFrameInfo* node = m_root ? m_root->FindByFrameId(frameId) : nullptr;
  return node ? dynamic_cast<CFMSplitterBase*>(node->GetWindow()) : nullptr;
}

// Returns the node instead of its window, which is what recreating or exchanging a pane needs.
CFMFrameInfoDialog* CFrameSetInfo::GetDialogNode(int frameId) const {
  return m_root ? dynamic_cast<CFMFrameInfoDialog*>(m_root->FindByFrameId(frameId)) : nullptr;
}

CFMFrameInfoSplitter* CFrameSetInfo::GetSplitterNode(int frameId) const {
  return m_root ? dynamic_cast<CFMFrameInfoSplitter*>(m_root->FindByFrameId(frameId)) : nullptr;
}

CFMFrameInfo* CFrameSetInfo::FindNode(int nodeId) const { return m_root ? m_root->FindById(nodeId) : nullptr; }

bool CFrameSetInfo::ContainsWnd(const QWidget* window) const { return m_root && m_root->ContainsWnd(window); }

const CTabPaneSet::PlaceInfo& CTabPaneSet::Info(Place place) {
  // Indexed by Place, so the rows must stay in the order of the enum. A place added without a row
  // would have a null class name, which FrameIsOf would hand to strcmp.
  static const PlaceInfo kPlaces[PlaceCount] = {
      {"CDlgStatistics", FrameId::kStatistics}, {"CDlgList", FrameId::kList},           {"CDlgText", FrameId::kText},
      {"CDlgAttachment", FrameId::kAttachment}, {"CDlgEntity", FrameId::kEntity},         {"CDlgVisualisation", FrameId::kVisualisation},
      {"CDlgExtraFeatures", FrameId::kExtraFeatures}, {"CDlgSearchSettings", FrameId::kSearchSettings}, {"CDlgSimilarImageParameter", FrameId::kImageParameter},
      {"CDlgGeocodingTreffer", FrameId::kGeocodingTreffer}, {"CDlgSimilarTreffer", FrameId::kSimilarTreffer}};
  return kPlaces[place];
}

void CTabPaneSet::Capture(CFMFrameInfo* root) {
  // Without a root the set keeps its former panes; otherwise every place is overwritten, with null
  // where the pane is absent or of another class.
  if (!root) return;
  CFrameSetInfo info(root);
  for (int i = 0; i < PlaceCount; ++i) {
    CFMDialogBase* pane = info.GetDialog(Info(Place(i)).frameId);
    m_panes[i] = FrameIsOf(pane, Info(Place(i)).className) ? pane : nullptr;
  }
  for (Place place : {Visualisation, ExtraFeatures})
    if (auto* hooks = dynamic_cast<ITabPaneHooks*>(m_panes[place])) hooks->StoreTabChoice();
}

void CTabPaneSet::EnableAll(bool enable) {
  for (CFMDialogBase* pane : m_panes)
    if (pane) pane->setEnabled(enable);
}

void CTabPaneSet::CaptureFresh(CFMFrameInfo* root) {
  CFrameSetInfo info(root);
  // Replaces the place's pane by a fresh one; false (a required pane missing
  // or of another kind) ends the whole capture. An optional place that holds
  // another kind of pane (a placeholder) stays out of the set.
  auto take = [&](Place place, bool required) {
    CFMFrameInfoDialog* node = info.GetDialogNode(Info(place).frameId);
    if (!node) {
      m_panes[place] = nullptr;
      return !required;
    }
    // Must come before GetDialog, or the set would record the pane being replaced.
    node->Recreate();
    CFMDialogBase* fresh = node->GetDialog();
    const bool right = FrameIsOf(fresh, Info(place).className);
    m_panes[place] = right ? fresh : nullptr;
    return right || !required;
  };
  bool listTaken = false;
  // Called on the spot, so a return ends only the sequence and the cache check below still runs.
  // Only Text, Attachment and List can stop it; later places then keep what they held. The caches
  // are cleared only once List, and so all three, were taken.
  [&] {
    if (!take(Statistics, false)) return;
    if (!take(Text, true)) return;
    if (!take(Attachment, true)) return;
    for (Place place : {Entity, Visualisation, ExtraFeatures, SearchSettings, SimilarImageParameter})
      if (!take(place, false)) return;
    if (!take(List, true)) return;
    listTaken = true;
    for (Place place : {GeocodingTreffer, SimilarTreffer})
      if (!take(place, false)) return;
  }();
  if (listTaken) CZavFrameSetInfoManager::Instance().ClearCaches();
}

void CTabPaneSet::Rebind(CFMFrameInfo* root) {
  CFrameSetInfo info(root);
  static const Place kOrder[] = {List, Statistics, Text, Attachment, Entity, Visualisation, ExtraFeatures,
                                 SearchSettings, SimilarImageParameter, GeocodingTreffer, SimilarTreffer};
  for (Place place : kOrder) {
    // An empty place leaves the layout's own pane where it is.
    if (m_panes[place]) {
      if (CFMFrameInfoDialog* node = info.GetDialogNode(Info(place).frameId)) {
        CFMDialogBase* old = node->Exchange(m_panes[place]);
        // The displaced pane is deleted only if it is of the place's class, so a placeholder is
        // left alone. If the layout already held this very pane, deleting it would leave the set
        // with a dangling pointer.
        if (old && old != m_panes[place] && FrameIsOf(old, Info(place).className)) delete old;
        if (place == List || place == Text || place == Attachment)
          if (auto* hooks = dynamic_cast<ITabPaneHooks*>(m_panes[place])) hooks->RefreshAfterRebind();
      }
    }
    // Runs once, after List, Statistics and Text have had their turn and before Attachment, even
    // when the Text place is empty.
    if (place == Text) CZavFrameSetInfoManager::Instance().ClearCaches();
  }
  if (m_panes[List]) m_panes[List]->setFocus(Qt::OtherFocusReason);
}

bool CTabPaneSet::UpdateAppearance() {
  bool all = true;
  // A failure does not end the loop, so the remaining panes are still updated. An empty set
  // returns true.
  for (CFMDialogBase* pane : m_panes)
    if (pane && !pane->UpdateAppearance()) all = false;
  return all;
}
