#pragma once
// Layout profiles: the same search-tab layouts shown in three styles
// (0 standard, 1 editorial, 2 user-defined). A profile is a record of five
// values that the profile logic turns into pane states, title visibility,
// splitter bars and the visibility of a menu and the status bar for the
// panes of one frame set. The same process-wide object keeps the hint
// balloon and the monitoring layout mode.
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CZavFrameSetInfo;

struct CLayoutProfileSettings {
  DWORD titleStatus = 1;         // 1 editorial result layout, 0 standard
  DWORD listTextMode = 0;        // 0 vertical, 1 horizontal, 2 overlapping, 3 alternating
  DWORD toolbarIconMode = 1;
  DWORD toolbarListTextMode = 1;
  DWORD hideStatusBar = 0;       // 1 hides the main frame's status bar
  friend bool operator==(const CLayoutProfileSettings&, const CLayoutProfileSettings&) = default;
};

// What the profiles change in the main frame; the main frame installs it.
class IProfileHost {
 public:
  virtual ~IProfileHost() = default;
  // The submenu "Layout Trefferliste / Volltext" of the view menu.
  virtual void ShowListTextLayoutMenu(bool show) = 0;
  virtual bool IsStatusBarVisible() = 0;
  // Shows or hides the status bar at once and lays the frame out again.
  virtual void ShowStatusBar(bool show) = 0;
  virtual int MainClientWidth() = 0;
};

// The kinds of screen a profile is applied to.
constexpr int kProfileScreenSearch = 1;
constexpr int kProfileScreenResult = 2;
constexpr int kProfileScreenStart = 3;

class CLayoutProfile {
 public:
  CLayoutProfile();
  ~CLayoutProfile();

  int GetLayoutProfile() const { return m_profile; }
  int GetPreviousProfile() const { return m_previous; }
  // The current profile becomes the previous one; the record follows the new one.
  void SetLayoutProfile(int profile);
  // The profile the user chose last (its settings are the user's): at sign-in.
  void ApplyStoredProfile();
  // A profile the sign-in chose (an unknown one is the standard profile).
  void ApplyProfile(int profile);
  void UpdateProfileSettings();
  const CLayoutProfileSettings& Settings() const { return m_settings; }
  CLayoutProfileSettings& Settings() { return m_settings; }

  static void LoadUserProfile(CLayoutProfileSettings& record);
  static void StoreUserProfile(const CLayoutProfileSettings& record);

  bool ApplyLayoutProfile(int screenKind, CZavFrameSetInfo& frameSet, int rechercheType);
  void ApplyStartProfile(CZavFrameSetInfo& frameSet);
  void ApplyListProfile(CZavFrameSetInfo& frameSet, int rechercheType);
  void ApplyEditorialListLayout(CZavFrameSetInfo& frameSet);
  bool ShowListOrMessage(CZavFrameSetInfo& frameSet, bool showList, bool refresh);
  void StoreVisualisationState(int rechercheType, CZavFrameSetInfo& frameSet);
  void UpdateProfileMenu();
  void UpdateStatusBarVisibility();

  // The hint balloon (owned; the previous one is deleted).
  void SetHintBalloon(std::unique_ptr<QWidget> balloon);
  void CloseHintBalloon();
  QWidget* GetHintBalloon() const { return m_balloon.get(); }
  // Where the hit list places the extra-features hint: the tab control of the
  // extra-features pane and the value of its first tab.
  QWidget* GetExtraFeaturesHintTarget(CZavFrameSetInfo& frameSet, int& value);
  bool HasExtraFeaturesHint(CZavFrameSetInfo& frameSet);

  void SetNevoLayoutMode(int mode) { m_nevoLayoutMode = mode; }
  int GetNevoLayoutMode() const { return m_nevoLayoutMode; }

  void SetHost(IProfileHost* host) { m_host = host; }
  IProfileHost* Host() const { return m_host; }

  // Single-pane operations (a no-op when the pane is missing): the state of
  // one pane or splitter by frame id, the title its parent keeps for it, and
  // the operations that touch more than one thing.
  static void SetPaneStateOf(CZavFrameSetInfo& frameSet, int frameId, int state);
  static void SetTitleOf(CZavFrameSetInfo& frameSet, int frameId, bool visible);
  static void SetSearchSettingsTitle(CZavFrameSetInfo& frameSet, bool visible);
  static void SetListTextTitle(CZavFrameSetInfo& frameSet, bool visible);
  static bool SetSearchSettingsSplitter(CZavFrameSetInfo& frameSet, int state);
  static void SetVisualisationEntity(CZavFrameSetInfo& frameSet, int state);
  static void SetPlainSplitter(CZavFrameSetInfo& frameSet, int state, bool bar);
  static void SetExtraFeaturesSplitter(CZavFrameSetInfo& frameSet, int state, bool bar);
  void RequestExtraFeaturesHeight(CZavFrameSetInfo& frameSet, int height);
  void RequestSearchSettingsHeight(CZavFrameSetInfo& frameSet, int height);

 private:
  void ApplySearchProfile(CZavFrameSetInfo& frameSet, int rechercheType);
  void ApplyResultProfile(CZavFrameSetInfo& frameSet, int rechercheType);
  void RefreshProfilePanes(CZavFrameSetInfo& frameSet);
  void OpenListAndMessage(CZavFrameSetInfo& frameSet);
  void ArrangeListText(CZavFrameSetInfo& frameSet);

  int m_profile = 0;
  int m_previous = 0;
  CLayoutProfileSettings m_settings;
  std::unique_ptr<QWidget> m_balloon;
  int m_nevoLayoutMode = 0;
  IProfileHost* m_host = nullptr;
};

// The process-wide profile (user-interface thread only).
CLayoutProfile& LayoutProfile();
