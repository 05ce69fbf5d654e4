// The main view's command map: what the menus, toolbars, accelerators and
// the tab strip do while the main window shows a search tab or the start page.
#include "Controls/common/ControlMessages.h"
#include "Controls/common/Hyperlink.h"
#include "Dialogs/TimeoutDlg.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ListCommands.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/TemplateDialogs.h"
#include "FrameSupport/ZavPropertySheet.h"
#include "HitList/DlgInboxComplete.h"
#include "Output/TavexCaller.h"
#include "Panes/ZavDialogBase.h"
#include "StartPage/DlgStartTopItems.h"
#include "View/CommandIds.h"
#include "View/ProgramOptionPages.h"
#include "View/StartConfiguration.h"
#include "View/UsageWindows.h"
#include "View/ZavView.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QTimer>

namespace {

constexpr UINT IDS_OPTIONS = 396;
constexpr UINT IDS_OPTIONS_FAILED = 644;
constexpr UINT IDS_RELOGIN_FAILED = 27966;
constexpr UINT IDS_REPLACE_PROFILE = 816;
constexpr UINT IDS_FEEDBACK_URL = 944;
// Keys for GetDWORD and PutDWORD. onCommand writes them and onUpdateCommand reads them back for
// the check marks, so a changed key must change for both.
constexpr int kOptionMarks = 1, kOptionJump = 2, kOptionOnTop = 3, kOptionHighlight = 4, kOptionSemantic = 21,
              kOptionSort = 36, kOptionLines = 40, kOptionOneLine = 41;

// The signed-in rule: these commands are enabled exactly while a user is signed in.
constexpr UINT kSignedInCommands[] = {33116, 33136, 33137, 33138, 33139, 33140, 33141, 33146, 33168, 33169,
                                      33170, 33171, 33187, 33201, 33203, 33211, 33258, 33314, 33316,
                                      33553, 34251, 57605};

// Commands whose dialogs come with later areas: not offered until they land.
constexpr UINT kAwaitingDialogs[] = {cmd::CostCentres, cmd::PdfChain};

// onUpdateCommand asks this before any other rule, so an id in the list stays disabled even if a
// later rule or case would enable it.
bool IsAwaitingDialog(UINT id) {
  return std::find(std::begin(kAwaitingDialogs), std::end(kAwaitingDialogs), id) != std::end(kAwaitingDialogs);
}

// This rule is tested ahead of the switch in onUpdateCommand, so adding an id here overrides any
// case it has there. It governs the state only: 57605 is in this list and also in the range of
// IsDispatched, so it gets its state here while running it can still go through OnDoCmd.
bool IsSignedInCommand(UINT id) {
  return std::find(std::begin(kSignedInCommands), std::end(kSignedInCommands), id) != std::end(kSignedInCommands);
}

// Asked anew on each call and not cached, so command states follow a sign-in or sign-out at the
// next update.
bool LoggedIn() { return AppServices().IsLoggedIn(); }

// The export plug-in's targets: the pane in use exports its hits through them.
bool IsPluginTarget(UINT id) { return id >= tlcmd::FirstPluginCommand && id <= tlcmd::LastPluginCommand; }

// Commands the general dispatcher takes.
bool IsDispatched(UINT id) {
  // Both ends of each range count: 57603 and 57644 are dispatched, 57645 is not unless kSingles
  // lists it.
  if ((id >= 57603 && id <= 57644) || (id >= 32771 && id <= 32800)) return true;
  static constexpr UINT kSingles[] = {129, 130, 729, 33212, 33258, 33309, 37510, 33191, 33123, 33120, 33121,
                                      33124, 34254, 37402, 37375, 37376, 33298};
  return std::find(std::begin(kSingles), std::end(kSingles), id) != std::end(kSingles);
}

// A null pane, or one that is not a CZavDialogBase, gives false, so callers may pass a lookup
// result without testing it. True means that the pane itself reported the command as handled; most
// callers ignore the result, but Find relies on it.
bool Forward(CFMDialogBase* pane, UINT id) {
  auto* zav = dynamic_cast<CZavDialogBase*>(pane);
  return zav && zav->OnCommandEx(id);
}

// The counterpart of Forward for states: a missing or foreign pane disables the entry, otherwise
// the pane alone decides and nothing is preset here. OnUpdateDoCmd presets the disabled state
// itself for that reason.
void UpdateFrom(CFMDialogBase* pane, zui::CmdUI& ui) {
  if (auto* zav = dynamic_cast<CZavDialogBase*>(pane)) zav->OnUpdateCommand(&ui);
  else ui.Enable(false);
}

} // namespace

// ----- commands -----

bool CZavView::onCommand(UINT id) {
  // True means the id belongs to this view, even where the action then finds nothing to do; false
  // leaves it unhandled. The switch goes first, then the id ranges, then the dispatcher, so an id
  // with a case here does not reach OnDoCmd.
  IFrameServices& settings = FrameServices();
  switch (id) {
    case cmd::OpenNews: OpenTabOfType(0); return true;
    case cmd::OpenArchiv: OpenTabOfType(1); return true;
    case cmd::OpenTermin: OpenTabOfType(2); return true;
    case cmd::OpenAlarm:
      // A positive IGNOREF8 suppresses the tab. A missing entry defaults to "0" and text that is
      // no number converts to 0, so both still open it. The command counts as handled either way.
      if (settings.GetIniString(QStringLiteral("DEBUG"), QStringLiteral("IGNOREF8"), QStringLiteral("0")).toInt() <= 0)
        OpenTabOfType(4);
      return true;
    case cmd::OpenFieldGroups: OpenTabOfType(3); return true;
    case cmd::OpenInbox: OpenTabOfType(6); return true;
    case cmd::DeletedInbox: {
      CDlgInboxComplete dialog;
      dialog.DoModal();
      return true;
    }
    case cmd::StartBatch: RunBatchWindow(); return true;
    // The search center saves its template (its update keeps the entry off without one).
    case cmd::SaveTemplate: Forward(GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>(), id); return true;
    case cmd::NewTab: m_doc.OpenSearchTab(7, -1, QString(), true, true); return true;
    case cmd::CloseTab:
    case cmd::CloseTabW: CloseActiveTab(); return true;
    case cmd::ToggleStartPage: ToggleStartPage(); return true;
    case cmd::ListTextHorizontal: SetListTextArrangement(1); return true;
    case cmd::ListTextVertical: SetListTextArrangement(0); return true;
    case cmd::ListTextOverlapping: SetListTextArrangement(2); return true;
    case cmd::StatusBar: ToggleStatusBar(); return true;
    case cmd::MaximizePane: ToggleMaximizePane(); return true;
    case cmd::OpenPane: SetPaneStateByKey(1); return true;
    case cmd::ClosePane: SetPaneStateByKey(0); return true;
    case cmd::FocusLayout: FocusLayout(); return true;
    case cmd::ProfileStandard: ChangeProfile(0); return true;
    case cmd::ProfileEditorial: ChangeProfile(1); return true;
    case cmd::ProfileUser: ChangeProfile(2); return true;
    case cmd::Options: ShowOptions(); return true;
    case cmd::EditProfiles: EditProfiles(); return true;
    case cmd::StartConfiguration: ShowStartConfiguration(this); return true;
    case cmd::Usage: ShowUsageWindow(this); return true;
    case cmd::UsagePex: ShowUsagePexWindow(this); return true;
    case cmd::Timeout: EditTimeout(); return true;
    case cmd::Revert:
      // The main frame hears of a new login only when LoginAgain succeeded; a failed or abandoned
      // one sends nothing.
      if (AppServices().LoginAgain()) SendToMainFrame(cmd::AfterLogin);
      return true;
    case cmd::StartNevo: StartNevo(); return true;
    case cmd::Help: OnHelp(); return true;
    case cmd::JumpToNewest: ToggleOption(kOptionJump); return true;
    case cmd::NewestOnTop: ToggleOption(kOptionOnTop); return true;
    case cmd::ReadMarks: ToggleOption(kOptionMarks); return true;
    case cmd::HighlightNew: ToggleOption(kOptionHighlight); return true;
    case cmd::SemanticLinks: ToggleOption(kOptionSemantic); return true;
    case cmd::SortByRelevance: {
      // Swaps 1 and 2 and leaves any other stored value alone: 1 becomes 2, 2 becomes 1, 0 stays
      // 0. ToggleOption would not do here, as it writes 0 or 1. The menu shows a check mark for 2.
      const DWORD sort = settings.GetDWORD(kOptionSort);
      if (sort == 1 || sort == 2) settings.PutDWORD(kOptionSort, sort == 1 ? 2 : 1);
      return true;
    }
    case cmd::FormatRtf:
    case cmd::FormatPlain:
    case cmd::FormatStructured:
    case cmd::FormatHtml: {
      if (!LoggedIn()) return true;
      // The same mapping stands in onUpdateCommand. If the two differ, the check mark lands on
      // another format than the one stored, or on none.
      const DWORD value = id == cmd::FormatRtf ? 5 : id == cmd::FormatPlain ? 1 : id == cmd::FormatStructured ? 4 : 9;
      settings.PutDWORD(kOptionMessageFormat, value);
      RefreshTextPane();
      return true;
    }
    case cmd::Lines1:
    case cmd::Lines3:
    case cmd::Lines5:
    case cmd::OneLineWithList: {
      // The one-line entry flips its own flag and leaves the line count as it is; the other three
      // store 1, 3 or 5.
      if (id == cmd::OneLineWithList) settings.PutDWORD(kOptionOneLine, settings.GetDWORD(kOptionOneLine) ? 0 : 1);
      else settings.PutDWORD(kOptionLines, id == cmd::Lines1 ? 1 : id == cmd::Lines3 ? 3 : 5);
      // The count is read back from the settings, so the one-line entry also has a value to pass
      // on. With 3 stored, choosing it sends 3 to the search centers again.
      const int lines = static_cast<int>(settings.GetDWORD(kOptionLines));
      for (CZavFrameSetInfo& frameSet : m_doc.CollectLayouts(7))
        if (auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>()))
          center->SetSearchTermLines(lines);
      return true;
    }
    case cmd::ToolbarStandard:
    case cmd::ToolbarDisplaySearch:
    case cmd::ToolbarSearch:
    case cmd::ToolbarExpert:
    case cmd::ToolbarPlugins: {
      if (!m_frame) return true;
      // The name is the key by which the frame finds the toolbar, and onUpdateCommand builds it
      // the same way. A name changed in one place only would separate the check mark from the
      // toolbar it describes.
      const QString name = id == cmd::ToolbarStandard ? QStringLiteral("Standard")
                           : id == cmd::ToolbarDisplaySearch ? QStringLiteral("Display-Suche")
                           : id == cmd::ToolbarSearch ? QStringLiteral("Suche")
                           : id == cmd::ToolbarExpert ? QStringLiteral("Erweitert")
                                                      : QStringLiteral("Plugins");
      m_frame->ShowToolbar(name, !m_frame->IsToolbarVisible(name));
      return true;
    }
    default: break;
  }
  if (id >= cmd::BackToSearchCenter && id <= cmd::BackLastEntry) {
    // The command id itself is passed on as the step; m_doc.GoBack interprets it, just as it does
    // kBackOneStep.
    HistoryNavigate(static_cast<int>(id));
    return true;
  }
  if (id >= cmd::FocusPaneFirst && id <= cmd::FocusPaneLast) {
    // Turns the id into a key counted from 1: the first id gives key 1, the third key 3.
    // FocusPaneByKey ignores keys beyond 8.
    FocusPaneByKey(static_cast<int>(id - cmd::FocusPaneFirst) + 1);
    return true;
  }
  if (IsPluginTarget(id)) {
    Forward(GetFocusPane(), id);
    return true;
  }
  if (id == cmd::Plugin3) {
    // GetInstance may give null, so the pointer is tested before use; without an instance or a
    // signed-in user the command is swallowed.
    if (CTavexCaller* tavex = CTavexCaller::GetInstance(); tavex && LoggedIn()) tavex->Configure();
    return true;
  }
  if (IsDispatched(id)) {
    OnDoCmd(id);
    return true;
  }
  return false;
}

void CZavView::OnDoCmd(UINT id) {
  // Commands with a fixed destination are routed by the cases below, wherever the focus is. Those
  // that fall through to the end go to the pane in use, which may decline them without further
  // effect.
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  switch (id) {
    case cmd::Back: GoBack(); return;
    case cmd::Home: GoHome(); return;
    case cmd::Feedback: OpenFeedback(); return;
    case cmd::EditFolders: OpenStorageFolders(); return;
    case cmd::FileSave: {
      CFMDialogBase* focus = GetFocusPane();
      CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>();
      // The test for a pane in use comes first because the lookups can give null: with no focus
      // and no search center, null would equal null and the save would go nowhere instead of
      // reaching SaveAs.
      if (focus && (focus == center || focus == frameSet.GetDlgSourceSelection<CFMDialogBase>() ||
                    focus == frameSet.GetDlgExpertSearch<CFMDialogBase>())) {
        Forward(center, id);
        return;
      }
      SaveAs();
      return;
    }
    case cmd::SaveResult: SaveAs(); return;
    case cmd::PrintResult:
      // The direct-print flag has to be set before Print runs. cmd::Print leaves the flag as it
      // finds it, while this entry and PrintDirect each force it.
      SetDirectPrint(false);
      Print(PrintCommand::Print);
      return;
    case cmd::Print: Print(PrintCommand::Print); return;
    case cmd::PrintDirect:
      SetDirectPrint(true);
      Print(PrintCommand::Print);
      return;
    case cmd::PrintPreview: Print(PrintCommand::Preview); return;
    // The list and the text find through the frame's find dialog while they offer it.
    case cmd::EditFind:
    case cmd::EditRepeat: {
      CFMDialogBase* focus = GetFocusPane();
      // The pane gets the first chance to search by itself. Only if it declines is it asked,
      // through a command state built on the spot, whether it offers the command; if so, the
      // frame's dialog or its find-next takes over.
      if (Forward(focus, id) || !m_frame) return;
      zui::CmdUI offered(id);
      UpdateFrom(focus, offered);
      if (!offered.enabled()) return;
      if (id == cmd::EditFind) m_frame->ShowFindDialog();
      else m_frame->FindNext();
      return;
    }
    case cmd::PageSetup: AppServices().PageSetup(); return;
    case cmd::NextArticle:
    case cmd::PreviousArticle: Forward(frameSet.GetDlgText<CFMDialogBase>(), id); return;
    case cmd::StartSearch: {
      CFMDialogBase* focus = GetFocusPane();
      CFMDialogBase* list = frameSet.GetDlgList<CFMDialogBase>();
      CFMDialogBase* visualisation = frameSet.GetDlgVisualisation<CFMDialogBase>();
      // The list and the visualisation run the search themselves when in use; any other focus, or
      // none, sends it to the search center. onUpdateCommand picks the pane the same way, so the
      // one that enabled the entry is the one that runs it.
      Forward(focus && (focus == list || focus == visualisation) ? focus : frameSet.GetDlgSearchCenter<CFMDialogBase>(),
              id);
      return;
    }
    case cmd::DeleteTemplate: {
      // Deleting deletes the search center's chosen template; a layout
      // without a search center offers the administration instead.
      if (CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>()) {
        Forward(center, id);
        return;
      }
      // The search centers are refreshed only when AdministerTemplates returns true. Without a
      // dialog provider the command ends here quietly.
      if (ITemplateDialogs* dialogs = TemplateDialogs(); dialogs && dialogs->AdministerTemplates(window()))
        m_doc.UpdateSearchCenters();
      return;
    }
    case cmd::EditTemplates: {
      // The alarm tab, whose search center is closed and has no session of
      // its own, administers the templates itself.
      if (CanAdministerTemplatesHere()) {
        if (ITemplateDialogs* dialogs = TemplateDialogs(); dialogs && dialogs->AdministerTemplates(window()))
          m_doc.UpdateSearchCenters();
        return;
      }
      Forward(frameSet.GetDlgSearchCenter<CFMDialogBase>(), id);
      return;
    }
    case cmd::FocusSearchTerm:
    case cmd::FocusStemSearch:
    case cmd::FocusToTime:
    case cmd::FocusFromTime:
    case cmd::FocusTimeSlider:
    case cmd::FocusTemplates: Forward(frameSet.GetDlgSearchCenter<CFMDialogBase>(), id); return;
    // Alt+R reaches the source pane wherever the focus is in the tab.
    case cmd::SourceShortcut: Forward(frameSet.GetDlgSourceSelection<CFMDialogBase>(), id); return;
    // Ctrl+Q reaches the topic tree's search field the same way, while the pane shows.
    case cmd::QuerySources: {
      CFMDialogBase* sources = frameSet.GetDlgSourceSelection<CFMDialogBase>();
      // A hidden source pane gets nothing, which matches the disabled state in onUpdateCommand and
      // covers a shortcut that arrives without a state check.
      if (sources && sources->isVisible()) Forward(sources, id);
      return;
    }
    case cmd::ViewTitle:
    case cmd::ViewFilm:
    case cmd::ViewGallery: Forward(frameSet.GetDlgList<CFMDialogBase>(), id); return;
    default: break;
  }
  Forward(GetFocusPane(), id);
}

// ----- command states -----

bool CZavView::onUpdateCommand(zui::CmdUI& ui) {
  // The first rule that matches settles the state, so the order of the tests matters: awaited
  // dialogs, then special cases, then the signed-in list, then the switch, the ranges and the
  // dispatcher. False tells the caller that the id is not known here.
  const UINT id = ui.m_nID;
  IFrameServices& settings = FrameServices();
  const bool in = LoggedIn();
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CSearchTab* active = m_doc.GetActiveSearchTab();
  if (IsAwaitingDialog(id)) {
    ui.Enable(false);
    return true;
  }
  if (id == cmd::EditProfiles || id == cmd::Timeout) {
    // An empty dialog callback disables the entry; EditProfiles and EditTimeout test the same
    // callback again before calling it.
    ui.Enable(in && (id == cmd::EditProfiles ? static_cast<bool>(m_profileDialog) : static_cast<bool>(m_timeoutDialog)));
    return true;
  }
  if (id == cmd::DeletedInbox) {
    bool monitoring = false;
    try {
      // NevoErlaubt can throw a _com_error, and a state query must not fail for it, so an
      // exception counts as not permitted. The && keeps it from being asked while nobody is signed
      // in.
      monitoring = in && AppServices().NevoErlaubt();
    } catch (const _com_error&) {
      monitoring = false;
    }
    // An existing CDlgInboxComplete disables the entry, so the menu does not offer a second one.
    ui.Enable(monitoring && !CDlgInboxComplete::Current());
    return true;
  }
  if (IsSignedInCommand(id)) {
    ui.Enable(in);
    return true;
  }
  // A plug-in target is offered where the pane in use can export through it.
  if (IsPluginTarget(id)) {
    if (in) UpdateFrom(GetFocusPane(), ui);
    else ui.Enable(false);
    return true;
  }
  if (id == cmd::Plugin3) {
    CTavexCaller* tavex = CTavexCaller::GetInstance();
    ui.Enable(in && tavex && tavex->CanConfigure());
    return true;
  }
  switch (id) {
    case cmd::Back: {
      // The entry count includes the step on view, so a count of 1 means that there is no earlier
      // one.
      ui.Enable(active && active->GetEntryCount() > 1);
      return true;
    }
    case cmd::StartSearch: {
      // The pane that would run it decides, once the tab may search at all.
      CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>();
      // A tab of type 4 cannot start a search from here, nor can a layout without a search center,
      // even if the list is in use.
      if (!active || active->IsType(4) || !center) {
        ui.Enable(false);
        return true;
      }
      CFMDialogBase* focus = GetFocusPane();
      const bool resultPane = focus && (focus == frameSet.GetDlgList<CFMDialogBase>() ||
                                        focus == frameSet.GetDlgVisualisation<CFMDialogBase>());
      UpdateFrom(resultPane ? focus : center, ui);
      return true;
    }
    case cmd::FocusSearchTerm:
    case cmd::FocusStemSearch:
    case cmd::FocusToTime:
    case cmd::FocusFromTime:
    case cmd::FocusTimeSlider:
    case cmd::FocusTemplates: UpdateFrom(frameSet.GetDlgSearchCenter<CFMDialogBase>(), ui); return true;
    // Deleting a template is offered only from the search inputs, where the
    // template chosen to delete shows; the search center decides there.
    case cmd::DeleteTemplate: {
      CFMDialogBase* focus = GetFocusPane();
      CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>();
      if (center && focus && (focus == center || focus == frameSet.GetDlgSourceSelection<CFMDialogBase>() ||
                              focus == frameSet.GetDlgExpertSearch<CFMDialogBase>()))
        UpdateFrom(center, ui);
      else ui.Enable(false);
      return true;
    }
    // The alarm tab's list offers the administration; elsewhere the search center decides.
    case cmd::EditTemplates:
      if (CanAdministerTemplatesHere()) ui.Enable(TemplateDialogs() != nullptr);
      else UpdateFrom(frameSet.GetDlgSearchCenter<CFMDialogBase>(), ui);
      return true;
    case cmd::SourceShortcut: {
      CFMDialogBase* sources = frameSet.GetDlgSourceSelection<CFMDialogBase>();
      if (sources && sources->isVisible()) UpdateFrom(sources, ui);
      else ui.Enable(false);
      return true;
    }
    // Ctrl+Q is offered only until the tab's list holds a result.
    case cmd::QuerySources: {
      CFMDialogBase* sources = frameSet.GetDlgSourceSelection<CFMDialogBase>();
      // A hidden pane and a list that is ready both disable the shortcut; only when neither
      // applies does the source pane decide.
      if (sources && sources->isVisible() && !IsListReady()) UpdateFrom(sources, ui);
      else ui.Enable(false);
      return true;
    }
    case cmd::Home: ui.Enable(in && active); return true;
    case cmd::JumpToNewest: ui.Enable(in); ui.SetCheck(settings.GetDWORD(kOptionJump) ? 1 : 0); return true;
    case cmd::NewestOnTop: ui.Enable(in); ui.SetCheck(settings.GetDWORD(kOptionOnTop) ? 1 : 0); return true;
    case cmd::ReadMarks:
      ui.Enable(in && frameSet.GetDlgList<CFMDialogBase>());
      ui.SetCheck(settings.GetDWORD(kOptionMarks) ? 1 : 0);
      return true;
    case cmd::HighlightNew:
      ui.Enable(in && frameSet.GetDlgList<CFMDialogBase>());
      ui.SetCheck(settings.GetDWORD(kOptionHighlight) ? 1 : 0);
      return true;
    case cmd::SemanticLinks:
      ui.Enable(in && frameSet.GetDlgText<CFMDialogBase>());
      ui.SetCheck(settings.GetDWORD(kOptionSemantic) ? 1 : 0);
      return true;
    case cmd::SortByRelevance: ui.Enable(in); ui.SetCheck(settings.GetDWORD(kOptionSort) == 2 ? 1 : 0); return true;
    case cmd::FormatRtf:
    case cmd::FormatPlain:
    case cmd::FormatStructured:
    case cmd::FormatHtml: {
      const DWORD value = id == cmd::FormatRtf ? 5 : id == cmd::FormatPlain ? 1 : id == cmd::FormatStructured ? 4 : 9;
      ui.Enable(in);
      ui.SetCheck(settings.GetDWORD(kOptionMessageFormat) == value ? 1 : 0);
      return true;
    }
    case cmd::Abstract: ui.Enable(false); return true;
    case cmd::ToolbarStandard:
    case cmd::ToolbarDisplaySearch:
    case cmd::ToolbarSearch:
    case cmd::ToolbarExpert:
    case cmd::ToolbarPlugins: {
      const QString name = id == cmd::ToolbarStandard ? QStringLiteral("Standard")
                           : id == cmd::ToolbarDisplaySearch ? QStringLiteral("Display-Suche")
                           : id == cmd::ToolbarSearch ? QStringLiteral("Suche")
                           : id == cmd::ToolbarExpert ? QStringLiteral("Erweitert")
                                                      : QStringLiteral("Plugins");
      ui.Enable(in && m_frame && m_frame->HasToolbar(name));
      ui.SetCheck(m_frame && m_frame->IsToolbarVisible(name) ? 1 : 0);
      return true;
    }
    case cmd::StatusBar:
      ui.Enable(in);
      ui.SetCheck(m_frame && m_frame->IsStatusBarVisible() ? 1 : 0);
      return true;
    case cmd::ListTextHorizontal:
    case cmd::ListTextVertical:
    case cmd::ListTextOverlapping: {
      // Without this splitter the layout has nothing to arrange: the entry is disabled and its
      // check mark left untouched.
      CFMSplitterBase* splitter = frameSet.ListTextSplitter();
      ui.Enable(splitter != nullptr);
      if (splitter) {
        // The three tests exclude each other, so exactly one entry is checked. Orientation 1
        // checks horizontal whatever the mode; orientation 0 checks overlapping with mode 1 and
        // vertical with any other mode. These are the splitter's own values, not the 0, 1 and 2
        // that SetListTextArrangement stores in the profile.
        const bool horizontal = splitter->GetOrientation() == 1;
        const bool overlap = splitter->GetMode() == 1;
        ui.SetCheck(id == cmd::ListTextHorizontal ? horizontal
                    : id == cmd::ListTextVertical ? (!horizontal && !overlap)
                                                  : (!horizontal && overlap));
      }
      return true;
    }
    case cmd::Lines1:
    case cmd::Lines3:
    case cmd::Lines5:
      ui.Enable(in);
      ui.SetCheck(settings.GetDWORD(kOptionLines) == (id == cmd::Lines1 ? 1u : id == cmd::Lines3 ? 3u : 5u));
      return true;
    case cmd::OneLineWithList: ui.Enable(in); ui.SetCheck(settings.GetDWORD(kOptionOneLine) ? 1 : 0); return true;
    case cmd::MaximizePane:
    case cmd::FocusLayout:
    case cmd::Feedback:
    case cmd::GermanLocale:
    case cmd::Help:
    case cmd::SendArticle: ui.Enable(true); return true;
    case cmd::ProfileStandard:
    case cmd::ProfileEditorial:
    case cmd::ProfileUser:
      ui.Enable(in);
      // Counts from ProfileStandard, so the three ids must stay consecutive and in the order of
      // the profile numbers 0, 1 and 2 that onCommand hands to ChangeProfile.
      ui.SetCheck(LayoutProfile().GetLayoutProfile() == static_cast<int>(id - cmd::ProfileStandard) ? 1 : 0);
      return true;
    // Once the frame holds a sign-on text the password entry is off; without a frame, being signed
    // in is enough.
    case cmd::ChangePassword: ui.Enable(in && (!m_frame || m_frame->GetSignOnText().isEmpty())); return true;
    case cmd::StartNevo: {
      IAppServices& app = AppServices();
      bool enabled = false;
      try {
        enabled = in && app.NevoErlaubt() && !(m_frame && m_frame->IsNevoStarting());
      } catch (const _com_error&) {
        enabled = false;
      }
      ui.Enable(enabled);
      // A waiting start is carried out by the first state query that finds it permitted. The flag
      // is cleared before the call is queued, since states are asked again and again and each
      // query would otherwise queue another start.
      if (enabled && m_pendingNevoStart) {
        m_pendingNevoStart = false;
        // Not a message to the frame: the first tab's switch during the
        // sign-in drops the frame's queued commands, and the start with them.
        QMetaObject::invokeMethod(
            this, [this] { onCommand(cmd::StartNevo); }, Qt::QueuedConnection);
      }
      return true;
    }
    case cmd::SaveTemplate: {
      // The search center saves its template; it says whether it can.
      CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>();
      // No active tab counts as type 7. Types 3 to 6 refuse the entry outright; type 2 or 7, for
      // example, lets the search center decide.
      const int type = active ? active->GetType() : 7;
      if (center && (type < 3 || type > 6)) UpdateFrom(center, ui);
      else ui.Enable(false);
      return true;
    }
    case cmd::FileSave: {
      // From the search inputs it saves the template (the search center decides), else the result.
      CFMDialogBase* focus = GetFocusPane();
      CFMDialogBase* center = frameSet.GetDlgSearchCenter<CFMDialogBase>();
      if (focus && (focus == center || focus == frameSet.GetDlgSourceSelection<CFMDialogBase>() ||
                    focus == frameSet.GetDlgExpertSearch<CFMDialogBase>()))
        UpdateFrom(center, ui);
      else ui.Enable(!OutputPreparing());
      return true;
    }
    // A run whose hits still load takes no second one.
    case cmd::SaveResult:
    case cmd::PrintResult:
    case cmd::Print:
    case cmd::PrintPreview: ui.Enable(IsListReady() && !OutputPreparing()); return true;
    // On top of the conditions shared with the other output commands, direct printing needs a
    // non-zero m_quickPrint.
    case cmd::PrintDirect: ui.Enable(m_quickPrint != 0 && IsListReady() && !OutputPreparing()); return true;
    case cmd::NextArticle:
    case cmd::PreviousArticle: {
      // A message area in state 0 disables both entries. If the layout has no such area, the text
      // pane is still asked, and its absence disables them.
      CFMFrameBase* message = frameSet.FrameOf(FrameId::kSplMessage);
      if (message && message->GetPaneState() == 0) ui.Enable(false);
      else UpdateFrom(frameSet.GetDlgText<CFMDialogBase>(), ui);
      return true;
    }
    default: break;
  }
  if (id >= cmd::BackToSearchCenter && id <= cmd::BackLastEntry) {
    // Offered without a test: HistoryNavigate returns by itself when no tab is active.
    ui.Enable(true);
    return true;
  }
  if (id >= cmd::FocusPaneFirst && id <= cmd::FocusPaneLast) {
    // Offered without a test as well, since FocusPaneByKey asks the panes for their consent when
    // the key is pressed.
    ui.Enable(true);
    return true;
  }
  if (IsDispatched(id)) {
    OnUpdateDoCmd(ui);
    return true;
  }
  return false;
}

void CZavView::OnUpdateDoCmd(zui::CmdUI& ui) {
  // Disabling first gives a default: a pane that does not know the id and sets nothing leaves the
  // entry off.
  ui.Enable(false);
  UpdateFrom(GetFocusPane(), ui);
}

// ----- tabs and history -----

void CZavView::GoBack() {
  // One call takes a single step, the first that applies: hand a maximised message over to the
  // text pane, swap an open message for the list, or go back in the tab's history.
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CFMFrameBase* message = frameSet.FrameOf(FrameId::kSplMessage);
  if (GetMaximizedFrame() && message && message->IsMaximized()) {
    // The command is posted, so the text pane handles it after this call has returned. Without a
    // text pane nothing happens, and the history stays where it is.
    if (CFMDialogBase* text = frameSet.GetDlgText<CFMDialogBase>()) zui::postAppMessage(text, WM_COMMAND, 2);
    return;
  }
  if (ShowListInsteadOfMessage()) return;
  HistoryNavigate(kBackOneStep);
}

// True only when the swap was made, which tells GoBack to leave the history alone.
// StepBackFromPane ignores the result and steps in either case.
bool CZavView::ShowListInsteadOfMessage() {
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CFMFrameBase* message = frameSet.FrameOf(FrameId::kSplMessage);
  CFMFrameBase* pdf = frameSet.FrameOf(FrameId::kPdfViewer);
  const CLayoutProfile& profile = LayoutProfile();
  // The swap needs an open message area, no open PDF viewer, and a setup in which list and message
  // take turns: listTextMode 3 or profile 1. In profile 1 with the message in state 1 and the
  // viewer in state 0, the list is shown and true returned.
  if ((pdf && pdf->GetPaneState() == 1) || !(profile.Settings().listTextMode == 3 || profile.GetLayoutProfile() == 1) ||
      !message || message->GetPaneState() != 1)
    return false;
  LayoutProfile().ShowListOrMessage(frameSet, true, true);
  return true;
}

void CZavView::StepBackFromPane(CSearchTab& tab) {
  // The step is put off until the calling pane's handler has returned, because it can replace that
  // very pane. The tab is remembered by type and number, not by reference, since it may be gone
  // when the timer fires.
  const int type = tab.GetType(), number = tab.GetNumber();
  QTimer::singleShot(0, this, [this, type, number] {
    // A tab closed or left meanwhile takes no step.
    CSearchTab* active = m_doc.GetActiveSearchTab();
    if (!active || active != m_doc.FindSearchTab(type, number)) return;
    // The step's panes give way to the earlier ones in the places they
    // have: the list first takes back the place an open message had, so
    // the earlier list comes back on view and not behind that message.
    ShowListInsteadOfMessage();
    HistoryNavigate(kBackOneStep);
  });
}

void CZavView::HistoryNavigate(int id) {
  CSearchTab* tab = m_doc.GetActiveSearchTab();
  if (!tab) return;
  // The maximised pane is noted before it is restored, so that the state can be put back after the
  // step.
  CFMFrameBase* maximised = GetMaximizedFrame();
  RestoreMaximizedPane();
  // Counted before the step, because both decisions below concern the history as it was. With two
  // entries the pane may be maximised again; with one there was no earlier step, and a tab of type
  // 3 is reset instead.
  const int entries = tab->GetEntryCount();
  m_doc.GoBack(id);
  IAppServices& app = AppServices();
  // Held when free at once: going back does not wait for a poller delivering hits.
  const bool held = app.PollerMessagesUnLock(true);
  if (maximised && entries > 1 && maximised->CheckCanMaximize(1)) maximised->MaximizePane(1);
  // Back past a field-group tab's first search starts the tab afresh.
  if (tab->IsType(3) && entries <= 1)
    if (auto* center = PaneAs<IFieldGroupSearchCenterPane>(GetFrameSetInfo().GetDlgFieldGroupsSearchCenter<CFMDialogBase>()))
      center->ResetRecherche(false);
  CFMViewBase::RecalcLayout();
  // Released only if this call obtained it. When the attempt failed, someone else holds it, and
  // releasing it here would take it from them.
  if (held) app.PollerMessagesUnLock(false);
}

void CZavView::OnFrameResized() {
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
  // Only results of type 3 need the field groups to work out their heights again; for others a
  // resize does nothing here.
  if (!list || list->GetRechercheType() != 3) return;
  if (auto* fields = PaneAs<IFieldGroupsPane>(frameSet.GetDlgFieldGroups<CFMDialogBase>())) fields->RequestHeights();
}

// Goes by the search type of the list on view, not by the type of the tab. Running and updating
// EditTemplates both ask this, so they agree on who administers.
bool CZavView::CanAdministerTemplatesHere() {
  auto* list = PaneAs<IListPane>(GetFrameSetInfo().GetDlgList<CFMDialogBase>());
  return list && list->GetRechercheType() == 4;
}

void CZavView::GoHome() {
  // Without an active tab there is nothing to leave, so the start page is neither shown again nor
  // are its top items reloaded.
  if (!m_doc.GetActiveSearchTab()) return;
  FMSelectTheme(2);
  ShowStartPage(1);
  SetStartPageMode(false);
  // Looked up only after ShowStartPage, and every link is tested: a layout without the top-items
  // pane just skips the reload.
  if (CFMFrameInfo* layout = GetFrameLayout())
    if (CFMFrameInfo* node = layout->FindByFrameId(CDlgStartTopItemsContainer::kFrameId))
      if (auto* top = dynamic_cast<CDlgStartTopItemsContainer*>(node->GetWindow())) top->LoadTopItems();
}

void CZavView::ToggleStartPage() {
  // Goes both ways: a tab of any type but 7 leads to the start page, and with no active tab the
  // last one is activated again. An active tab of type 7 does neither, and a last number of -1
  // means there is no tab to return to.
  CSearchTab* active = m_doc.GetActiveSearchTab();
  if (active && active->GetType() != 7) {
    GoHome();
    return;
  }
  if (!active && m_lastTabNumber != -1) ActivateSearchTab(m_lastTabType, m_lastTabNumber, false);
}

void CZavView::OpenTabOfType(int type) {
  // A tab is added only when none of this type exists, so repeated commands do not pile up tabs.
  // The selection goes through the header in both cases.
  if (m_doc.CountSearchTabs(type) == 0) m_doc.AddSearchTab(type, -1, QString());
  CDlgHeader::GetInstance()->SelectNextTabOfType(type);
}

void CZavView::CloseActiveTab() {
  CSearchTab* tab = m_doc.GetActiveSearchTab();
  if (!tab) return;
  CDlgHeader* header = CDlgHeader::GetInstance();
  // The header has the say on whether a tab may close, and the removal runs through it by key. A
  // tab that it refuses to close stays without a message.
  if (header->IsTabClosable(tab->GetType(), tab->GetNumber()))
    header->RemoveTabByKey(CDlgHeader::MakeKey(tab->GetType(), tab->GetNumber()));
}

// ----- arrangement and profiles -----

bool CZavView::ChangeUserProfileField(const std::function<void(CLayoutProfileSettings&)>& change) {
  // With profile 2 in force the change goes straight into the live settings, is stored and applied
  // to all tabs. From another profile it turns the current settings into a new user profile and
  // switches to it. False means that the user declined and nothing was changed.
  CLayoutProfile& profile = LayoutProfile();
  if (profile.GetLayoutProfile() == 2) {
    change(profile.Settings());
    CLayoutProfile::StoreUserProfile(profile.Settings());
    m_doc.ApplyLayoutProfileToAllTabs();
    CFMViewBase::RecalcLayout();
    return true;
  }
  // Works on a copy, so the settings of the profile in force stay as they are if the user says no.
  CLayoutProfileSettings record = profile.Settings();
  // The question comes only when a stored user profile would be overwritten, and before the change
  // is made.
  if (FrameServices().GetDWORD(kOptionUserProfileAvailable) == 1 &&
      zui::messageBox(this, zui::loadString(IDS_REPLACE_PROFILE), {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  change(record);
  // Stored before the switch, so that the new record is in place when ChangeProfile makes profile
  // 2 current.
  CLayoutProfile::StoreUserProfile(record);
  ChangeProfile(2);
  return true;
}

void CZavView::SetListTextArrangement(int mode) {
  CFMSplitterBase* splitter = GetFrameSetInfo().ListTextSplitter();
  if (!splitter) return;
  // A maximised pane is restored first, so the arrangement is changed on the normal layout.
  RestoreMaximizedPane();
  splitter->RecalcLayout(0);
  ChangeUserProfileField([mode](CLayoutProfileSettings& record) { record.listTextMode = static_cast<DWORD>(mode); });
}

void CZavView::ToggleStatusBar() {
  const bool visible = m_frame && m_frame->IsStatusBarVisible();
  // The field says hidden, so the present visibility is exactly the new value: a visible bar gives
  // 1 and will hide, a hidden one gives 0.
  ChangeUserProfileField([visible](CLayoutProfileSettings& record) { record.hideStatusBar = visible ? 1 : 0; });
}

void CZavView::ChangeProfile(int profile) {
  FrameServices().PutFramesetProfile(profile);
  // Has to come before SetLayoutProfile, while the profile that the splitter positions belong to
  // is still the current one. The tabs, the menu and the status bar follow only after the change,
  // since they go by the new profile.
  m_doc.StoreVisualisationSplitters();
  LayoutProfile().SetLayoutProfile(profile);
  m_doc.ApplyLayoutProfileToAllTabs();
  LayoutProfile().UpdateProfileMenu();
  LayoutProfile().UpdateStatusBarVisibility();
  CFMViewBase::RecalcLayout();
}

void CZavView::EditProfiles() {
  if (!m_profileDialog) return;
  CLayoutProfile& profile = LayoutProfile();
  // The dialog gets the current settings and returns an edited copy; an empty result means it was
  // cancelled.
  const std::optional<CLayoutProfileSettings> edited = m_profileDialog(profile.Settings());
  if (!edited) return;
  // Here the question follows the editing, so a no discards what was entered and leaves both the
  // live settings and the stored profile untouched.
  if (FrameServices().GetDWORD(kOptionUserProfileAvailable) == 1 &&
      zui::messageBox(this, zui::loadString(IDS_REPLACE_PROFILE), {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  profile.Settings() = *edited;
  CLayoutProfile::StoreUserProfile(*edited);
  ChangeProfile(2);
}

void CZavView::UseTimeoutDialog(std::function<std::pair<int, int>()> range) {
  SetTimeoutDialog([this, range = std::move(range)](DWORD seconds) -> std::optional<DWORD> {
    // The range is asked each time the dialog opens, so limits that change later still apply.
    // Without a range function both limits are 0.
    const auto [shortest, longest] = range ? range() : std::pair<int, int>(0, 0);
    CTimeoutDlg dialog(static_cast<int>(seconds), shortest, longest, window());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return static_cast<DWORD>(dialog.GetSeconds());
  });
}

void CZavView::EditTimeout() {
  if (!m_timeoutDialog) return;
  IFrameServices& settings = FrameServices();
  const std::optional<DWORD> seconds = m_timeoutDialog(settings.GetTimeout());
  if (!seconds) return;
  // Stored for later and also handed to the running frame, so the new timeout does not have to
  // wait for a restart.
  settings.PutTimeout(*seconds);
  if (m_frame) m_frame->SetInactivityTimeout(*seconds);
}

void CZavView::ToggleOption(int option) {
  IFrameServices& settings = FrameServices();
  // Any non-zero value counts as on: 0 becomes 1, and 1 or 5 becomes 0. ApplyOptions then passes
  // the change to the open tabs.
  settings.PutDWORD(option, settings.GetDWORD(option) ? 0 : 1);
  m_doc.ApplyOptions();
}

// ----- panes by key -----

void CZavView::ToggleMaximizePane() {
  CFMDialogBase* focus = GetFocusPane();
  if (!focus) return;
  // While any pane is maximised the request is to restore, whichever pane has the focus; otherwise
  // it is to maximise.
  const int request = GetMaximizedFrame() ? 0 : 1;
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CFMFrameBase* target = nullptr;
  // Panes that share an area are maximised together. List and statistics use their common
  // splitter; without it the list goes alone and the statistics not at all. Text and attachment
  // use the message splitter. Focus in another pane leaves the target null, and nothing happens.
  if (focus == frameSet.GetDlgVisualisation<CFMDialogBase>()) target = focus;
  else if (focus == frameSet.GetDlgList<CFMDialogBase>() || focus == frameSet.GetDlgStatistics<CFMDialogBase>())
    target = frameSet.FrameOf(FrameId::kSplStatsUndListe) ? frameSet.FrameOf(FrameId::kSplStatsUndListe) : (focus == frameSet.GetDlgList<CFMDialogBase>() ? focus : nullptr);
  else if (focus == frameSet.GetDlgText<CFMDialogBase>() || focus == frameSet.GetDlgAttachment<CFMDialogBase>())
    target = frameSet.FrameOf(FrameId::kSplMessage);
  if (target && target->CheckCanMaximize(request)) target->MaximizePane(request);
}

void CZavView::SetPaneStateByKey(int state) {
  CFMDialogBase* focus = GetFocusPane();
  if (!focus) return;
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CFMFrameBase* target = nullptr;
  // The search center and the visualisation act on the splitter around them, the statistics on the
  // pane itself. Other panes have no target, so the command does nothing there.
  if (focus == frameSet.GetDlgSearchCenter<CFMDialogBase>()) target = frameSet.FrameOf(FrameId::kSplSearchCenter);
  else if (focus == frameSet.GetDlgVisualisation<CFMDialogBase>()) target = frameSet.FrameOf(FrameId::kSplVisualisationUndEntity);
  else if (focus == frameSet.GetDlgStatistics<CFMDialogBase>()) target = focus;
  // The target is asked first and may refuse; SetPaneState runs only after its consent.
  if (target && target->ChangePaneState(state)) target->SetPaneState(state, true);
}

void CZavView::FocusPaneByKey(int key) {
  // Indexed by the key, with place 0 unused. The order is not that of the ids: key 5 gives 145,
  // key 6 gives 143.
  static constexpr int kPanes[] = {0, 139, 140, 141, 142, 145, 143, 146, 144};
  if (key < 1 || key > 8) return;
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  CFMFrameBase* pane = frameSet.FrameOf(kPanes[key]);
  // A pane missing from the layout, or one that refuses to open, ends the command before anything
  // else is moved.
  if (!pane || !pane->ChangePaneState(1)) return;
  auto openAndFocus = [&] {
    // Opened before it gets the focus, since a widget that is not visible cannot take the
    // keyboard.
    pane->SetPaneState(1, true);
    if (QWidget* w = pane->GetOwnWnd()) w->setFocus(Qt::ShortcutFocusReason);
  };
  CFMFrameBase* listText = frameSet.FrameOf(FrameId::kSplListeUndText);
  if (key <= 3) {
    auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>());
    CFMFrameBase* visEntity = frameSet.FrameOf(FrameId::kSplVisualisationUndEntity);
    // All consents are collected before the first pane is touched, so one refusal leaves the
    // layout whole. Key 2, for example, needs the search center, the visualisation area and the
    // list-and-text area to agree; then both areas close, the search center shows in full, and
    // pane 140 opens with the focus.
    if (!center || !center->AgreesToOpen() || !visEntity || !visEntity->ChangePaneState(0) || !listText ||
        !listText->ChangePaneState(0))
      return;
    visEntity->SetPaneState(0, true);
    listText->SetPaneState(0, true);
    center->ShowFull();
    openAndFocus();
    return;
  }
  if (key == 4) {
    openAndFocus();
    return;
  }
  const CLayoutProfile& profile = LayoutProfile();
  // In these profiles list and message take turns in one place. Key 6 brings up the list, and keys
  // 7 and 8 the message, but only if the text pane holds a hit; otherwise the focus stays put. Key
  // 5 just opens the list-and-text area.
  if (profile.GetLayoutProfile() == 1 || (profile.GetLayoutProfile() == 2 && profile.Settings().titleStatus == 1)) {
    if (listText && listText->ChangePaneState(1)) listText->SetPaneState(1, true);
    if (key == 6) {
      LayoutProfile().ShowListOrMessage(frameSet, true, true);
      if (QWidget* w = pane->GetOwnWnd()) w->setFocus(Qt::ShortcutFocusReason);
    } else if (key >= 7) {
      auto* text = PaneAs<ITextPane>(frameSet.GetDlgText<CFMDialogBase>());
      if (text && text->HasTreffer()) {
        LayoutProfile().ShowListOrMessage(frameSet, false, true);
        if (QWidget* w = pane->GetOwnWnd()) w->setFocus(Qt::ShortcutFocusReason);
      }
    }
    return;
  }
  if (!listText || !listText->ChangePaneState(1)) return;
  listText->SetPaneState(1, true);
  // Keys 5 and 6 lie in area 189, keys 7 and 8 in area 185. Opening runs from the outside in: the
  // list-and-text area, then this one, then the pane, as an inner pane would not show in a closed
  // area.
  CFMFrameBase* area = frameSet.FrameOf(key <= 6 ? 189 : 185);
  if (area) {
    if (!area->ChangePaneState(1)) return;
    area->SetPaneState(1, true);
  }
  openAndFocus();
}

// ----- dialogs and services -----

void CZavView::StartNevo() {
  IAppServices& app = AppServices();
  // Permission is asked before TakeMonitoringStart, so a refused start does not use up the station
  // kept there.
  if (!app.NevoErlaubt()) return;
  const QString station = app.TakeMonitoringStart();
  if (m_frame) m_frame->StartNevo(station);
}

void CZavView::OnHelp() {
  auto* pane = dynamic_cast<CZavDialogBase*>(GetFocusPane());
  // Without a suitable pane in use the context is 0, and help is still opened with it.
  const int context = pane ? pane->GetHelpId() : 0;
  IAppServices& app = AppServices();
  if (FrameServices().GetIniString(QStringLiteral("DEBUG"), QStringLiteral("HELP"), QStringLiteral("0")).toInt() != 0)
    app.TimestampLog(zui::FormatText(QStringLiteral("HtmlHelp %d (0x%x), %d (0x%x)\n"), pane ? 15 : 0, pane ? 15 : 0,
                                     context, context));
  app.ShowHelpContext(context);
}

void CZavView::OpenFeedback() {
  QString address = FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("FEEDBACKURL"), QString());
  // The address from the settings takes precedence; an empty entry counts as none and falls back
  // to the string resource.
  if (address.isEmpty()) address = zui::loadString(IDS_FEEDBACK_URL);
  OpenHyperlink(address);
}

void CZavView::ShowOptions() {
  // The pages' server values come first, from a worker; the sheet opens with
  // them, so no page asks the server while the user waits on the sheet.
  OpenProgramOptions(this, [this] {
    InstallProgramOptionPages([this] { m_doc.UpdateSearchCenters(); });
    // The result is dropped on purpose: this clears a request left from before, so that the second
    // call below reports only what this sheet asked for.
    TakeOptionsReLoginRequest();
    CZavPropertySheet sheet(IDS_OPTIONS, this);
    try {
      sheet.AddPages();
    } catch (const _com_error&) {
      // If a page cannot be built the sheet is not shown at all, so the user does not get a
      // partial set of options.
      return;
    }
    if (sheet.exec() != QDialog::Accepted) return;
    // A new interface language applies with a new login.
    if (TakeOptionsReLoginRequest()) {
      if (AppServices().LoginAgain()) {
        SendToMainFrame(cmd::AfterLogin);
      } else if (AppServices().GetUserName().isEmpty()) {
        // Signed out and not back in: the user signs in on the login pane.
        const QString reason = AppServices().LastErrorText();
        zui::messageBox(this, zui::loadString(IDS_RELOGIN_FAILED).arg(reason), {}, MB_ICONWARNING);
      }
      RefreshTextPane();
      // The login path ends here, so the theme, alarm and tab updates below run only when no new
      // login was requested.
      return;
    }
    if (CFMTheme* theme = FMGetTheme()) theme->RefreshFromSettings();
    if (m_frame) m_frame->ReloadAlarmOptions();
    // ApplyOptions reports failure through its result; the warning is shown after the options were
    // accepted and does not take them back.
    if (!m_doc.ApplyOptions()) zui::messageBox(this, zui::loadString(IDS_OPTIONS_FAILED), {}, MB_ICONWARNING);
  });
}
