/*
 * Keeps the chosen layout profile with the record of values that belongs to it, and offers small
 * operations on single parts of a frame set. A choice goes through SetLayoutProfile, which refills
 * the record; the view menu and the status bar are then matched to it through the host, and
 * nothing happens there while no host is set. The user-defined values are read from and written to
 * the frame services. The pane operations look up their frames by id on each call and hold no
 * frame between calls.
 */
#include "FrameLayouts/LayoutProfile.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/ZavFrameSetInfo.h"

CLayoutProfile& LayoutProfile() {
  static CLayoutProfile profile;
  return profile;
}

CLayoutProfile::CLayoutProfile() = default;
CLayoutProfile::~CLayoutProfile() = default;

void CLayoutProfile::SetLayoutProfile(int profile) {
  // Choosing the current profile again makes the previous one equal to it, so the earlier choice
  // is forgotten.
  m_previous = m_profile;
  m_profile = profile;
  UpdateProfileSettings();
}

void CLayoutProfile::ApplyStoredProfile() { ApplyProfile(FrameServices().GetFramesetProfile()); }

void CLayoutProfile::ApplyProfile(int profile) {
  // None chosen yet (or a value this program does not know): the standard profile.
  SetLayoutProfile(profile >= 0 && profile <= 2 ? profile : 0);
  // Both updates read what SetLayoutProfile has just written, the profile number and the refilled
  // record, so they must follow it.
  UpdateProfileMenu();
  UpdateStatusBarVisibility();
}

// Refills the whole record, so changes made directly through Settings() are lost unless
// StoreUserProfile has saved them and profile 2 is the current one.
void CLayoutProfile::UpdateProfileSettings() {
  switch (m_profile) {
    case 0: m_settings = {0, 0, 1, 1, 0}; break;
    // In field order: editorial titles, list and text alternating, both toolbar modes 0, status
    // bar hidden.
    case 1: m_settings = {1, 3, 0, 0, 1}; break;
    case 2: LoadUserProfile(m_settings); break;
    // An unknown profile keeps the values of the one before it.
    default: break;
  }
}

void CLayoutProfile::LoadUserProfile(CLayoutProfileSettings& record) {
  IFrameServices& settings = FrameServices();
  record.hideStatusBar = settings.GetDWORD(kOptionShowStatusBar) == 0 ? 1 : 0;
  record.toolbarIconMode = settings.GetDWORD(kOptionToolbarIconMode);
  record.toolbarListTextMode = settings.GetDWORD(kOptionToolbarListTextMode);
  record.titleStatus = settings.GetDWORD(kOptionTitleStatus);
  record.listTextMode = settings.GetDWORD(kOptionListTextMode);
}

// A hideStatusBar value other than 0 or 1 leaves the stored status bar option as it is; the other
// values are written unconditionally.
void CLayoutProfile::StoreUserProfile(const CLayoutProfileSettings& record) {
  IFrameServices& settings = FrameServices();
  // The status bar is stored as shown, the record keeps it as hidden.
  if (record.hideStatusBar == 1) settings.PutDWORD(kOptionShowStatusBar, 0);
  else if (record.hideStatusBar == 0) settings.PutDWORD(kOptionShowStatusBar, 1);
  settings.PutDWORD(kOptionToolbarIconMode, record.toolbarIconMode);
  settings.PutDWORD(kOptionToolbarListTextMode, record.toolbarListTextMode);
  settings.PutDWORD(kOptionTitleStatus, record.titleStatus);
  settings.PutDWORD(kOptionListTextMode, record.listTextMode);
  settings.PutDWORD(kOptionUserProfileAvailable, 1);
}

void CLayoutProfile::UpdateProfileMenu() {
  if (m_host) m_host->ShowListTextLayoutMenu(m_profile == 0);
}

void CLayoutProfile::UpdateStatusBarVisibility() {
  // A value above 1 means neither shown nor hidden, and the bar stays as it is.
  if (!m_host || m_settings.hideStatusBar > 1) return;
  const bool show = m_settings.hideStatusBar == 0;
  // The current state is asked first because ShowStatusBar lays the main frame out again.
  if (m_host->IsStatusBarVisible() != show) m_host->ShowStatusBar(show);
}

void CLayoutProfile::SetHintBalloon(std::unique_ptr<QWidget> balloon) { m_balloon = std::move(balloon); }

void CLayoutProfile::CloseHintBalloon() {
  if (m_balloon) m_balloon->hide();
  m_balloon.reset();
}

// Writes the value only when the pane exists; on a null result the caller's variable is unchanged.
QWidget* CLayoutProfile::GetExtraFeaturesHintTarget(CZavFrameSetInfo& frameSet, int& value) {
  auto* extra = PaneAs<IExtraFeaturesPane>(frameSet.GetDlgExtraFeatures<CFMDialogBase>());
  if (!extra) return nullptr;
  value = extra->GetFirstTabValue();
  return extra->GetTabControl();
}

bool CLayoutProfile::HasExtraFeaturesHint(CZavFrameSetInfo& frameSet) {
  auto* extra = PaneAs<IExtraFeaturesPane>(frameSet.GetDlgExtraFeatures<CFMDialogBase>());
  return extra && extra->HasHint();
}

// Stored per search type under the name that the result profile reads back, where any nonzero
// state counts as open.
void CLayoutProfile::StoreVisualisationState(int rechercheType, CZavFrameSetInfo& frameSet) {
  if (CFMFrameBase* splitter = frameSet.FrameOf(FrameId::kSplVisualisationUndEntity))
    FrameServices().PutDlgPlacement(rechercheType, QStringLiteral("Visualisation"),
                                    static_cast<DWORD>(splitter->GetPaneState()));
}

// ----- single-pane operations -----

void CLayoutProfile::SetPaneStateOf(CZavFrameSetInfo& frameSet, int frameId, int state) {
  if (CFMFrameBase* frame = frameSet.FrameOf(frameId)) frame->SetPaneState(state, false);
}

void CLayoutProfile::SetTitleOf(CZavFrameSetInfo& frameSet, int frameId, bool visible) {
  CFMFrameBase* frame = frameSet.FrameOf(frameId);
  if (CFMPaneTitleWnd* title = frame ? frame->GetPaneTitleWnd() : nullptr) title->SetTitleVisible(visible);
}

namespace {
// Null both for a missing frame and for a frame that is not a splitter, so callers need one test
// only.
CFMSplitterBase* SplitterOf(CZavFrameSetInfo& frameSet, int frameId) {
  return dynamic_cast<CFMSplitterBase*>(frameSet.FrameOf(frameId));
}
void ShowBar(CZavFrameSetInfo& frameSet, int frameId, bool show) {
  if (CFMSplitterBase* splitter = SplitterOf(frameSet, frameId)) splitter->SetShowSplitterBar(show);
}
} // namespace

void CLayoutProfile::SetSearchSettingsTitle(CZavFrameSetInfo& frameSet, bool visible) {
  SetTitleOf(frameSet, 115, visible);
  ShowBar(frameSet, 187, visible);
}

void CLayoutProfile::SetListTextTitle(CZavFrameSetInfo& frameSet, bool visible) {
  SetTitleOf(frameSet, 181, visible);
  if (CFMFrameBase* splitter = frameSet.FrameOf(FrameId::kSplListeUndText)) splitter->UpdateAppearance();
}

// Only state 1 shows the bar and releases the height; any other state hides the bar and fixes it.
// The return value depends on the state alone: 0 gives true even when the splitter is missing.
bool CLayoutProfile::SetSearchSettingsSplitter(CZavFrameSetInfo& frameSet, int state) {
  if (CFMSplitterBase* splitter = SplitterOf(frameSet, 115)) {
    splitter->SetPaneState(state, false);
    splitter->SetShowSplitterBar(state == 1);
    splitter->m_keepHeight = state != 1;
  }
  return state != 1;
}

// The bar is shown for every state, including 0.
void CLayoutProfile::SetVisualisationEntity(CZavFrameSetInfo& frameSet, int state) {
  SetPaneStateOf(frameSet, 187, state);
  ShowBar(frameSet, 187, true);
}

void CLayoutProfile::SetPlainSplitter(CZavFrameSetInfo& frameSet, int state, bool bar) {
  SetPaneStateOf(frameSet, 177, state);
  ShowBar(frameSet, 177, bar);
}

void CLayoutProfile::SetExtraFeaturesSplitter(CZavFrameSetInfo& frameSet, int state, bool bar) {
  SetPaneStateOf(frameSet, 116, state);
  ShowBar(frameSet, 116, bar);
}

void CLayoutProfile::RequestExtraFeaturesHeight(CZavFrameSetInfo& frameSet, int height) {
  if (CFMFrameBase* extra = frameSet.FrameOf(FrameId::kExtraFeatures))
    extra->RequestSize({m_host ? m_host->MainClientWidth() : 0, height});
}

void CLayoutProfile::RequestSearchSettingsHeight(CZavFrameSetInfo& frameSet, int height) {
  if (CFMFrameBase* splitter = frameSet.FrameOf(FrameId::kSplSearchSettings)) {
    // Opened before the size is requested; RequestExtraFeaturesHeight, by contrast, leaves the
    // pane state alone. Without a host the requested width is 0.
    splitter->SetPaneState(1, false);
    splitter->RequestSize({m_host ? m_host->MainClientWidth() : 0, height});
  }
}
