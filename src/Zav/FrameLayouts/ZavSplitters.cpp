/*
 * Creates the splitters by frame id and holds the rules that couple them. A state change is first
 * put to OnChangePaneState, which may refuse it; OnSetEnabled then carries the consequences over
 * to neighbouring panes. State 1 means open and 0 closed. The splitters hold no pointers to each
 * other: each call looks its neighbours up anew through the splitter's frame set, and a pane that
 * is not in the tree ends the step or refuses the change. What the user chose is remembered
 * through the frame services, per search type or as a placement.
 */
#include "FrameLayouts/ZavSplitters.h"

#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/ProgramPanes.h"

namespace {


template <class Interface>
Interface* Pane(CZavFrameSetInfo& frameSet, int frameId) {
  // The cast gives null for a missing frame and for one that is no dialog, so callers test the
  // result before using it.
  return PaneAs<Interface>(dynamic_cast<CFMDialogBase*>(frameSet.FrameOf(frameId)));
}

IListPane* ListPane(CZavFrameSetInfo& frameSet) {
  return PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
}

ISearchCenterPane* SearchCenter(CZavFrameSetInfo& frameSet) {
  return PaneAs<ISearchCenterPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>());
}

bool ListHasSearch(CZavFrameSetInfo& frameSet) {
  IListPane* list = ListPane(frameSet);
  return list && list->GetSearch();
}

bool TextHasHit(CZavFrameSetInfo& frameSet) {
  ITextPane* text = PaneAs<ITextPane>(frameSet.GetDlgText<CFMDialogBase>());
  return text && text->HasTreffer();
}

void ShowTitleOf(CFMFrameBase* frame, bool visible) {
  if (CFMPaneTitleWnd* title = frame ? frame->GetPaneTitleWnd() : nullptr) title->SetTitleVisible(visible);
}

bool IsOpen(CFMFrameBase* frame) { return frame && frame->GetPaneState() == 1; }

} // namespace

// The object comes from a plain new and no pointer to it is kept here. The first switch returns
// splitters with their bar as constructed, the second collects those that start without one.
CZavSplitterBase* CreateZavSplitter(int frameId) {
  switch (frameId) {
    case FrameId::kSplRoot: case FrameId::kSplRecherche: case FrameId::kSplSearchResult: case FrameId::kSplFieldGroups: case FrameId::kSplFieldGroupsArtSC: case FrameId::kSplMetasearch: case FrameId::kSplStartUnused1: case FrameId::kSplStartUnused2: case FrameId::kSplStartUnused3:
      return new CZavSplitterBase;
    case FrameId::kSplSearchSettings: return new CSplitterSearchSettings;
    case FrameId::kSplExtraFeatures: return new CSplitterExtraFeatures;
    case FrameId::kSplExtendedSearch: return new CSplitterExtendedSearch;
    case FrameId::kSplListeUndText: return new CSplitterListeUndText;
    case FrameId::kSplSearchCenter: return new CSplitterSearchCenter;
    case FrameId::kSplMessage: return new CSplitterMessage;
    case FrameId::kSplVisualisationUndEntity: return new CSplitterVisualisationUndEntity;
    case FrameId::kSplStatsUndListe: return new CSplitterStatsUndListe;
    case FrameId::kSplStartPage: return new CSplitterStartPage;
    default: break;
  }
  CZavSplitterBase* splitter = nullptr;
  switch (frameId) {
    case FrameId::kSplStatsUndSImgParam: splitter = new CSplitterStatsUndSImgParam; break;
    case FrameId::kSplMessageGeocodingSDoc: splitter = new CSplitterMessageGeocodingSDoc; break;
    case FrameId::kSplGeocodingSimilarDoc: splitter = new CSplitterGeocodingSimilarDoc; break;
    case FrameId::kSplPdfViewer: splitter = new CSplitterPdfViewer; break;
    default: return nullptr;
  }
  // For kSplMessageGeocodingSDoc this is only the starting state: its OnChildSizeRequest shows or
  // hides the bar later.
  splitter->SetShowSplitterBar(false);
  return splitter;
}

// ----- 115 -----

CFMFrameBase* CSplitterSearchSettings::Speaker() const {
  // Mode 0 picks the first child, mode 1 the second; with any other mode no child speaks, and
  // OnChangePaneState then accepts every change.
  switch (LayoutProfile().Settings().titleStatus) {
    case 0: return GetChild(0);
    case 1: return GetChild(1);
    default: return nullptr;
  }
}

bool CSplitterSearchSettings::OnChangePaneState(int state) {
  CFMFrameBase* speaker = Speaker();
  return speaker ? speaker->ChangePaneState(state) : true;
}

void CSplitterSearchSettings::OnSetEnabled(int state, int redraw) {
  // Only a call with redraw passes the state on to the speaking child; the placement is stored
  // either way.
  if (redraw)
    if (CFMFrameBase* speaker = Speaker()) speaker->SetPaneState(state, redraw != 0);
  SavePlacement(0);
}

// ----- 116 -----

void CSplitterExtraFeatures::OnSplitterTrackStart() {
  // The lock has to go before the drag so that the pane can follow the bar; OnSplitterMoved sets
  // it again once the bar has moved.
  if (auto* extra = PaneAs<IExtraFeaturesPane>(FrameSet().GetDlgExtraFeatures<CFMDialogBase>()))
    extra->SetHeightLock(false);
}

void CSplitterExtraFeatures::OnSplitterMoved(int changed) {
  if (!changed) return;
  if (auto* extra = PaneAs<IExtraFeaturesPane>(FrameSet().GetDlgExtraFeatures<CFMDialogBase>()))
    extra->SetHeightLock(true);
}

LRESULT CSplitterExtraFeatures::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_FM_EXTRAFEATURES_1:
    case WM_FM_EXTRAFEATURES_2:
    case WM_FM_EXTRAFEATURES_3: return 1;
    default: return 0;
  }
}

// ----- 121 -----

bool CSplitterMessageGeocodingSDoc::OnChildSizeRequest(CFMFrameBase* child, zui::Size size) {
  CZavFrameSetInfo& frameSet = FrameSet();
  CFMFrameBase* attachment = frameSet.FrameOf(FrameId::kAttachment);
  CFMFrameBase* geocoding = frameSet.FrameOf(FrameId::kGeocodingTreffer);
  CFMFrameBase* similar = frameSet.FrameOf(FrameId::kSimilarTreffer);
  // Worked out anew at each size request, but only when all three frames exist; otherwise the bar
  // stays as it was. For example, attachment open, geocoding closed and similar documents open
  // shows the bar, while a closed attachment hides it whatever the other two do.
  if (attachment && geocoding && similar)
    SetShowSplitterBar(IsOpen(attachment) && (IsOpen(geocoding) || IsOpen(similar)));
  return CZavSplitterBase::OnChildSizeRequest(child, size);
}

// ----- 183 and 124 -----

bool CSplitterSearchCenter::OnChangePaneState(int state) {
  if (state != 0) return true;
  // The search center may close only if the list/text splitter agrees to open in its place;
  // without such a splitter nothing stands against it.
  CFMSplitterBase* listText = FrameSet().ListTextSplitter();
  return !listText || listText->ChangePaneState(1);
}

void CSplitterSearchCenter::OnSetEnabled(int state, int redraw) { SetEnabledCoupled(state, redraw, false); }

void CSplitterSearchCenter::SetEnabledCoupled(int state, int redraw, bool pdf) {
  CZavFrameSetInfo& frameSet = FrameSet();
  ISearchCenterPane* searchCenter = SearchCenter(frameSet);
  CFMSplitterBase* listText = frameSet.ListTextSplitter();
  IListPane* list = ListPane(frameSet);
  if (!searchCenter || !listText || !list) return;
  IFrameServices& settings = FrameServices();
  const int type = searchCenter->GetRechercheType();
  // Remembered per search type, and only for a redrawing change while a search exists and list and
  // text are open. The check must stay ahead of the state 0 branch, which opens the list/text
  // splitter itself and would make the last condition meaningless.
  if (redraw && list->GetSearch() && listText->GetPaneState() == 1)
    settings.PutDlgPlacement(type, QStringLiteral("SearchCenter"), static_cast<DWORD>(state));
  if (state == 0) {
    // Closing this side leaves the room to list and text, so they are opened without a redraw; the
    // full-size step below applies to opening only.
    listText->SetPaneState(1, false);
    return;
  }
  // The PDF viewer's splitter takes the search center's splitter along when it opens.
  if (state == 1 && pdf)
    if (CFMFrameBase* searchCenterSplitter = frameSet.FrameOf(FrameId::kSplSearchCenter))
      searchCenterSplitter->SetPaneState(1, false);
  if (settings.GetDlgPlacement(type, QStringLiteral("SearchCenterFullyOpen")) == 1) {
    // Opens the search center once at its full size; it stays resizable.
    const zui::Size previous = searchCenter->ForceMinSizeToMax(true, 0, 0);
    // The layout must run while the forced minimum is in force, or the full size would never take
    // effect. The next call then lifts the force and hands back the sizes the first one returned.
    if (auto* host = dynamic_cast<IFMHostView*>(GetWnd())) host->RecalcLayout();
    searchCenter->ForceMinSizeToMax(false, previous.cx, previous.cy);
  }
}

// ----- 179 -----

bool CSplitterExtendedSearch::OnChangePaneState(int state) {
  if (state != 0) return true;
  return ListHasSearch(FrameSet());
}

// ----- 181 -----

bool CSplitterListeUndText::OnChangePaneState(int state) {
  if (state != 1) return true;
  CZavFrameSetInfo& frameSet = FrameSet();
  IListPane* list = ListPane(frameSet);
  if (!list) return false;
  // Type 3 may show list and text without a search. Other types need a search and a search center
  // whose input can be closed.
  if (list->GetRechercheType() == 3) return true;
  ISearchCenterPane* searchCenter = SearchCenter(frameSet);
  return list->GetSearch() && searchCenter && searchCenter->CanCloseSearchInput();
}

void CSplitterListeUndText::OnSetEnabled(int state, int redraw) {
  CZavFrameSetInfo& frameSet = FrameSet();
  auto* pdf = Pane<IPdfViewerPane>(frameSet, FrameId::kPdfViewer);
  // Runs for both directions, hence ahead of the return below. The title shows only when this
  // splitter is closed and no PDF document is open: state 0 with an open document hides it, and so
  // does state 1.
  ShowTitleOf(this, state == 0 && !(pdf && pdf->IsDocumentOpen()));
  if (state != 1) return;
  if (redraw) {
    ShowTitleOf(frameSet.FrameOf(FrameId::kSplStatsUndListe), true);
    ShowTitleOf(frameSet.FrameOf(FrameId::kSplMessage), true);
  }
  if (ISearchCenterPane* searchCenter = SearchCenter(frameSet)) searchCenter->ShowCompact();
}

// ----- 185 -----

bool CSplitterMessage::CanMaximize(int state) {
  // Only going to state 1 needs a hit in the text pane; the way back is open at any time.
  if (state != 1) return true;
  return TextHasHit(FrameSet());
}

void CSplitterMessage::OnSplitterMoved(int changed) {
  if (!changed) return;
  // The attachment pane gets the size together with the orientation, while the splitter's own
  // placement is saved even if that pane is missing.
  if (auto* attachment = Pane<IAttachmentPane>(FrameSet(), FrameId::kAttachment)) attachment->StoreSplitSize(GetOrientation());
  SavePlacement(0);
}

// ----- 187 -----

bool CSplitterVisualisationUndEntity::OnChangePaneState(int state) {
  if (state != 1) return true;
  CZavFrameSetInfo& frameSet = FrameSet();
  ISearchCenterPane* searchCenter = SearchCenter(frameSet);
  // Same condition as for list and text, but with no exception for type 3.
  return ListHasSearch(frameSet) && searchCenter && searchCenter->CanCloseSearchInput();
}

void CSplitterVisualisationUndEntity::OnSetEnabled(int state, int redraw) {
  CZavFrameSetInfo& frameSet = FrameSet();
  ISearchCenterPane* searchCenter = SearchCenter(frameSet);
  CFMSplitterBase* listText = frameSet.ListTextSplitter();
  CFMFrameBase* searchCenterSplitter = frameSet.FrameOf(FrameId::kSplSearchCenter);
  if (!searchCenter || !listText || !searchCenterSplitter) return;
  if (state == 1) {
    // A search center that is not open is left alone, so opening the visualisation does not bring
    // it up.
    if (searchCenterSplitter->GetPaneState() == 1) searchCenter->ShowCompact();
    if (redraw) {
      ShowTitleOf(frameSet.FrameOf(FrameId::kSplStatsUndListe), true);
      ShowTitleOf(frameSet.FrameOf(FrameId::kSplMessage), true);
    }
    // List and text are opened along with the visualisation, whatever state they were in.
    listText->SetPaneState(1, false);
    // With a maximised pane the refresh is left out.
    if (!FrameServices().GetBool(kOptionPaneMaximized))
      if (auto* visualisation = Pane<IVisualisationPane>(frameSet, FrameId::kVisualisation)) visualisation->Refresh();
  }
  // The entity pane follows in both directions, with the same redraw flag.
  if (CFMFrameBase* entity = frameSet.FrameOf(FrameId::kEntity)) entity->SetEnabled(state, redraw);
  if (redraw) {
    IListPane* list = ListPane(frameSet);
    // Opening and closing are both remembered for the search type, but only if the list has a
    // visualisation; otherwise the stored choice stays untouched.
    if (list && list->HasVisualisation())
      FrameServices().PutDlgPlacement(searchCenter->GetRechercheType(), QStringLiteral("Visualisation"),
                                      static_cast<DWORD>(state));
  }
}

// ----- 189 -----

bool CSplitterStatsUndListe::OnChangePaneState(int state) {
  // With a search but no hit in the text, state 1 is accepted and state 0 refused.
  if (state == 1) return ListHasSearch(FrameSet());
  if (state == 0) return TextHasHit(FrameSet());
  return true;
}
