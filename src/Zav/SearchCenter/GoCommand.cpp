/*
 * Carries out a press of Go against the pane behind m_host. Run repeats RunOnce for as long as the
 * user accepts a suggestion that can be searched at once; RunOnce builds the template, may ask
 * about a search without a term, runs the search and shows the result or hands over to NoResult.
 * Steps that can let the pane go away are followed by a check of Alive, and Gone then travels up
 * to Run's false. From that moment neither the host nor the pane's running flag, which is only
 * held by reference, may be touched.
 */
#include "SearchCenter/GoCommand.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

constexpr UINT IDS_NO_TERM_WARNING = 239;
constexpr UINT IDS_NO_RESULT = 604;
constexpr UINT IDS_DID_YOU_MEAN = 681;
constexpr UINT IDS_OTHERWISE_CHANGE = 718;
constexpr UINT IDS_CHANGE_SEARCH = 719;
constexpr int kDatesMode = 2;

} // namespace

GoOptions ReadGoOptions() {
  IFrameServices& settings = FrameServices();
  GoOptions options;
  options.searchWarning = settings.GetDWORD(kOptionSearchWarning) != 0;
  options.warningSourceCount = static_cast<long>(settings.GetDWORD(kOptionSearchWarningSourceCount));
  options.msgNoResult = settings.GetDWORD(kOptionMsgNoResult) != 0;
  options.showEmptySearches = settings.GetDWORD(kOptionShowEmptySearches) != 0;
  options.digestReuseTab = settings.GetDWORD(kOptionDigestReuseTab) != 0;
  return options;
}

void SwitchOffSearchWarning() { FrameServices().PutDWORD(kOptionSearchWarning, 0); }

bool CGoCommand::Run(bool& running, int& showEmpty, int displayMode) {
  // Cleared as it is taken, so a second round sees 0 unless the request was set again meanwhile.
  int taken = std::exchange(showEmpty, 0);
  bool again = m_host.TakeLaterRound();
  for (;;) {
    const Outcome outcome = RunOnce(running, taken, displayMode);
    if (outcome == Outcome::Gone) return false;
    if (outcome == Outcome::Done) break;
    // The suggestion was taken: one more run from the start, its request kept until it ends.
    if (m_host.StartNextRoundLater()) return true;
    again = true;
    taken = std::exchange(showEmpty, 0);
  }
  // RunOnce leaves the display request in place when it showed a result. After an accepted
  // suggestion, taken in this loop or in the run before a later round, it is dropped here instead.
  if (again) m_host.PostDropDisplayRequest();
  return true;
}

CGoCommand::Outcome CGoCommand::RunOnce(bool& running, int showEmpty, int displayMode) {
  if (!m_host.HasSession() || running) return Outcome::Done;
  running = true;
  const GoOptions options = ReadGoOptions();
  bool shown = false;
  try {
    m_host.FocusGoButton();
    // A digest has no template: BuildTemplate is skipped and the facts keep their defaults, so
    // neither the warning nor the empty-list case below applies to it.
    const bool digest = m_host.DigestRequestPending();
    bool displayOnly = false;
    const bool built = !digest && m_host.BuildTemplate(displayOnly);
    if (!Alive()) return Outcome::Gone;
    if (built && displayOnly) {
      m_host.ShowDisplaySearch();
      if (!Alive()) return Outcome::Gone;
    } else if (built || digest) {
      const GoTemplateFacts facts = built ? m_host.TemplateFacts() : GoTemplateFacts{};
      bool proceed = true;
      // The limit itself counts: with a limit of 10, an empty term over 10 sources brings up the
      // question, over 9 it does not.
      if (displayMode != kDatesMode && built && options.searchWarning && facts.term.isEmpty() &&
          facts.sources >= options.warningSourceCount) {
        bool dontAsk = false;
        const int answer = AppServices().MessageBoxCheck(zui::loadString(IDS_NO_TERM_WARNING),
                                                         MB_OKCANCEL | MB_ICONQUESTION, dontAsk, m_host.Owner());
        if (!Alive()) return Outcome::Gone;
        if (dontAsk) SwitchOffSearchWarning(); // also when the search is cancelled
        proceed = answer == IDOK;
      }
      if (proceed) {
        m_host.StopAttachmentPane();
        m_host.EnsureSession();
        const GoSearchOutcome search = built ? m_host.RunSearch() : m_host.RunDigestSearch();
        if (!Alive()) return Outcome::Gone;
        if (search.ran) {
          m_host.AddToHistory(search.hits);
          bool show = search.hits > 0;
          // Zero hits can still show a list, but only for an open-ended template. A set showEmpty
          // is enough by itself; otherwise the start page flag and the option are both needed.
          if (!show && built && facts.openEnded)
            show = showEmpty != 0 || (m_host.StartPageFlag() && options.showEmptySearches);
          if (show) {
            m_host.ShowResult();
            shown = true;
          } else {
            const Outcome outcome = NoResult(built);
            if (outcome == Outcome::Gone) return outcome;
            if (outcome == Outcome::Again) {
              // Again skips the end of the run below, so the flag is cleared here; left set, it
              // would make the next round return Done at once.
              running = false;
              return outcome;
            }
          }
        }
      }
    }
  } catch (...) {
    // The next Go works after a failure; the caller reports it.
    if (Alive()) running = false;
    throw;
  }
  m_host.ResetInactivityTimer();
  running = false;
  // A request's tab is where the next request runs, when the user wants that.
  m_host.EndRun(options.digestReuseTab && m_host.DisplayRequestPending());
  // Comes after EndRun, whose argument depends on the request still being there.
  if (!shown) m_host.PostDropDisplayRequest();
  return Outcome::Done;
}

CGoCommand::Outcome CGoCommand::NoResult(bool built) {
  // A fresh read, so a setting changed while the search ran already counts here.
  const GoOptions options = ReadGoOptions();
  // A digest takes this way whatever the option says: status text and beep, no message box and no
  // suggestion.
  if (!options.msgNoResult || !built) {
    m_host.SetStatusInfo(zui::loadString(IDS_NO_RESULT));
    m_host.Beep();
    m_host.NavigateHistory(-3);
    return Outcome::Done;
  }
  QString text = zui::loadString(IDS_NO_RESULT);
  const QString suggestion = m_host.SuggestedQuery();
  if (suggestion.isEmpty()) {
    text += zui::loadString(IDS_CHANGE_SEARCH);
    zui::messageBox(m_host.Owner(), text, {}, MB_OK | MB_ICONWARNING);
    if (!Alive()) return Outcome::Gone;
    m_host.NavigateHistory(-3);
    return Outcome::Done;
  }
  text += zui::FormatText(zui::loadString(IDS_DID_YOU_MEAN), suggestion) + zui::loadString(IDS_OTHERWISE_CHANGE);
  const int answer = zui::messageBox(m_host.Owner(), text, {}, MB_YESNO | MB_ICONQUESTION);
  if (!Alive()) return Outcome::Gone;
  if (answer == IDYES) {
    // The next round builds its template from the inputs, so the suggestion has to be in place
    // before Again is returned. The history is not moved here, unlike on the ways out with Done.
    m_host.SetSuchbegriff(suggestion);
    m_host.ResetInactivityTimer();
    return Outcome::Again;
  }
  m_host.NavigateHistory(-3);
  return Outcome::Done;
}
