// The search center and its session: binding on a worker, the template box,
// loading a template, the search term with its references to earlier
// results, the pending display request and the alert display.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "Controls/common/Branding.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "SearchCenter/BandPeriod.h"
#include "SearchCenter/ResultReferences.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchTimes.h"
#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/interfaces/IZavDigestfilter.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

using zav::com::Check;

constexpr UINT IDS_OTHER_USERS_DIGEST = 703;
constexpr UINT IDS_TEMPLATE_LOAD_FAILED = 21006;
constexpr UINT IDS_ALERTS = 235;
constexpr UINT IDS_EDIT_LINK = 253;
constexpr UINT IDS_PROGRAM_ALERT = 433;
constexpr UINT IDS_EMAIL_ALERT = 426;
constexpr UINT IDS_SMS_ALERT = 434;
constexpr UINT IDS_DIGEST = 228;
constexpr UINT IDS_ACTIVE = 252;
constexpr UINT IDS_NOT_ACTIVE = 251;
// Put into the edit link's text by ShowAlarmSettings, so the number is part of the link that the
// label shows.
constexpr int kLinkEdit = 4;
constexpr UINT ID_FILE_SAVE_TEMPLATE = 57603; // save the search as a template
// Longest alert value, in QChar units, that FitToAlertLabel passes on. The cut comes before the
// text is measured, so the tooltip is limited as well.
constexpr qsizetype kAlertValueLimit = 399;


} // namespace

// ----- binding -----

bool CDlgSearchCenter::SetRecherche(int mode, int tab, bool reset) {
  SetTabNumber(tab);
  // Makes the next FillFromBinding a first filling, which also sets up the time band and checks
  // the pending request.
  m_bPresetsLoaded = false;
  SetDisplayMode(static_cast<unsigned>(mode));
  // Mode 6 keeps the session even when a reset is asked for, and StartBinding then hands that
  // session to the worker.
  if (reset && mode != 6) {
    m_pRecherche.Release();
    if (m_comboSuchvorlage) m_comboSuchvorlage->ResetContent();
  }
  if (IListPane* list = ListPane()) {
    list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
    list->SetTabNumber(tab);
    list->SetDisplayMode(mode);
  }
  StartBinding(true);
  return true;
}

// Reads the templates of the existing session again, without making a new one. Without a session
// there is nothing to read.
void CDlgSearchCenter::FillSuchvorlagenCombo() {
  if (!m_pRecherche) return;
  StartBinding(false);
}

// Collects what the worker needs on this thread, then lets BindSession run on the worker. The
// result comes back as a posted message whose number OnSessionBound compares with
// m_bindGeneration.
void CDlgSearchCenter::StartBinding(bool makeSession) {
  const int mode = GetDisplayMode();
  if (!ModeHasSession(mode)) return;
  ISearchCenterServices& services = SearchCenterServices();
  const QString costCentre = services.CostCentre();
  CComPtr<IZavConnection> connection = services.Connection();
  CComPtr<IZavRecherche> held = m_pRecherche;
  if (!makeSession && !held) return;
  // Every start takes a new number, so only the latest answer counts: if starts 1 and 2 are both
  // under way, the answer to 1 is dropped whenever it arrives.
  const WPARAM generation = ++m_bindGeneration;
  const HWND pane = zui::windowId(this);
  const bool refill = !makeSession;
  // The worker gets copies, counted pointers and the window handle, but not this: the pane may be
  // destroyed while BindSession is still running.
  m_bindPending = services.RunWorker([connection, mode, held, costCentre, generation, pane, refill] {
    auto binding = std::make_unique<zui::PayloadOf<SessionBinding>>(BindSession(connection, mode, held, costCentre));
    // A refill must not report a new session, otherwise OnSessionBound would replace the held
    // interfaces and adjust the time band.
    binding->value.made = binding->value.made && !refill;
    // A pane that is gone drops it (and with it the session it would have taken).
    zui::postAppMessage(pane, WM_SC_SESSION_BOUND, generation, refill ? 1 : 0, std::move(binding));
  });
  // The cost centre counts as used only if the worker really started; RunWorker's result also
  // decides whether a binding is pending.
  if (m_bindPending) m_strKostenstelle = costCentre;
}

// Second half of StartBinding. It takes over the session if one was made, then hands it to the
// dependent panes, and fills the template box last.
void CDlgSearchCenter::OnSessionBound(WPARAM generation, SessionBinding* binding) {
  if (!binding || generation != m_bindGeneration) return; // an older binding's answer
  m_bindPending = false;
  if (!binding->ok) {
    ShowError(binding->error);
    return;
  }
  if (binding->made) {
    // The three mode-specific interfaces are kept beside the general one because MakeSuchvorlage
    // asks the one of the display mode for a new template.
    m_pRechercheAgentur = binding->agentur;
    m_pRechercheCross = binding->cross;
    m_pRechercheTermin = binding->termin;
    m_pRecherche = binding->session;
    // All sources are searched by whole days.
    if (m_ctrlZeitband && m_ctrlZeitband->GetShowTime() != (binding->mode != 1)) {
      m_ctrlZeitband->SetShowTime(binding->mode != 1);
      Layout();
    }
  }
  // The related pane is told even when the session is null, so that it does not keep an earlier
  // one.
  if (m_related) m_related->SetRecherche(m_pRecherche);
  if (!m_pRecherche) return;
  // The sources and the expert pane are bound before the box is filled, since choosing a template
  // there can load it, and LoadSuchvorlage shows it in both panes.
  BindSourceSelection();
  BindExpertPane();
  FillFromBinding(*binding);
  AppServices().TimestampLog(QStringLiteral("Search center %1 bound: %2 templates")
                                 .arg(GetDisplayMode())
                                 .arg(binding->templates.size()));
}

// Works in two ways. The first filling after SetRecherche chooses the default template, sets up
// the time band and respects a pending request. A later one only renews the list and keeps the
// user's choice where it still exists.
void CDlgSearchCenter::FillFromBinding(const SessionBinding& binding) {
  if (!m_comboSuchvorlage) return;
  const bool refill = m_bPresetsLoaded;
  m_bPresetsLoaded = true;
  // While this is set, OnSuchvorlageComboChanged ignores changes of the box, so adding entries
  // loads no template.
  m_bFillingCombo = true;
  if (refill) m_comboSuchvorlage->ResetContent();
  bool found = false;
  for (const TemplateInfo& info : binding.templates) {
    // On a first filling with no remembered name the first template is taken; a default template
    // replaces it further down.
    if (!refill && m_strSuchvorlageName.isEmpty()) {
      m_strSuchvorlageName = info.name;
      m_strSuchvorlageUser = info.user;
    }
    // Name and owner must both match, because two users can have templates of the same name.
    if (!found && info.name == m_strSuchvorlageName) found = info.user == m_strSuchvorlageUser;
    m_comboSuchvorlage->AddSuchvorlage(info);
  }
  m_comboSuchvorlage->AddSaveAsTemplateItem();
  if (refill) {
    // Cleared before the selection, so that a change notification from it is handled and the
    // template gets loaded.
    m_bFillingCombo = false;
    if (found) {
      m_comboSuchvorlage->SelectSuchvorlage(m_strSuchvorlageName, m_strSuchvorlageUser);
    } else if (!binding.templates.empty()) {
      // The remembered template is gone from the list: the default takes its place, or the first
      // entry if there is no default.
      m_strSuchvorlageName = binding.hasDefault ? binding.defaultName : binding.templates.front().name;
      m_strSuchvorlageUser = binding.hasDefault ? binding.defaultUser : binding.templates.front().user;
      m_comboSuchvorlage->SelectSuchvorlage(m_strSuchvorlageName, m_strSuchvorlageUser);
    }
    update();
    return;
  }
  if (binding.hasDefault) {
    m_strSuchvorlageName = binding.defaultName;
    m_strSuchvorlageUser = binding.defaultUser;
  }
  m_bFillingCombo = false;
  // The band gets its presets and standard period before a template is selected; the other way
  // round, the standard period would overwrite the template's.
  FillTimeBand(binding);
  bool select = true;
  CheckPendingRequest(select);
  if (select) m_comboSuchvorlage->SelectSuchvorlage(m_strSuchvorlageName, m_strSuchvorlageUser);
}

void CDlgSearchCenter::FillTimeBand(const SessionBinding& binding) {
  if (!m_ctrlZeitband) return;
  m_ctrlZeitband->ClearTimePresets();
  m_ctrlZeitband->SetBandMode(BandModeForDisplayMode(binding.mode));
  m_ctrlZeitband->SetTimePresets(binding.timePresets);
  if (!binding.beginn.isEmpty()) m_ctrlZeitband->SetBeginn(binding.beginn);
  // A fresh binding searches from today to now.
  m_ctrlZeitband->SetVonzeit(searchtimes::Relative(u"HEUTE"));
  m_ctrlZeitband->SetBiszeit(searchtimes::Relative(u"JETZT"));
}

// Decides whether the first filling may select a template, and turns down requests meant for
// another user. With select false the inputs stay free for the request; in the other cases select
// keeps its value, also after the message box.
void CDlgSearchCenter::CheckPendingRequest(bool& select) {
  ISearchCenterServices& services = SearchCenterServices();
  CDisplaySearchRequest* request = services.PendingRequest();
  if (!request) return;
  const QString user = FromCStr(request->GetUserName());
  const QString kind = FromCStr(request->Get(CDisplaySearchRequest::SuchvorlageArt));
  // A request without a kind is not checked for its user. One with a kind and a foreign or empty
  // user name is refused and freed, except PARAMETERSV with an empty name.
  if (user != services.UserName() && !kind.isEmpty()) {
    if (kind == QLatin1String("PARAMETERSV") && user.isEmpty()) {
      select = false; // carried out for whoever is signed in
      return;
    }
    zui::messageBox(this, zui::loadString(IDS_OTHER_USERS_DIGEST), {}, MB_OK);
    services.FreePendingRequest();
    return;
  }
  if (user == services.UserName() && kind == QLatin1String("ADE")) select = false;
}

void CDlgSearchCenter::RefreshKostenstelle() { m_strKostenstelle = SearchCenterServices().CostCentre(); }

// ----- templates -----

int CDlgSearchCenter::SelectSuchvorlageInCombo(const QString& name, const QString& owner) {
  if (!m_comboSuchvorlage) return -1;
  const int index = m_comboSuchvorlage->FindSuchvorlageIndex(name, owner);
  if (index >= 0) m_comboSuchvorlage->SelectSuchvorlage(name, owner);
  return index;
}

void CDlgSearchCenter::OnSuchvorlageComboChanged() {
  if (!m_comboSuchvorlage) return;
  // The command item saves, after this notification has returned.
  if (m_comboSuchvorlage->CurrentIsCommandItem()) {
    zui::postAppMessage(this, WM_SAVE_AS_SUCHVORLAGE);
    return;
  }
  // Until the first filling, and during any filling, a change does not come from the user and must
  // not overwrite the remembered name and owner.
  if (!m_bPresetsLoaded || m_bFillingCombo) return;
  m_strSuchvorlageName = m_comboSuchvorlage->GetCurSuchvorlage();
  m_strSuchvorlageUser = m_comboSuchvorlage->GetCurUser();
  // An emptied selection clears the remembered pair but loads nothing, so the inputs keep their
  // contents.
  if (!m_strSuchvorlageName.isEmpty() && !m_strSuchvorlageUser.isEmpty())
    SelectSuchvorlage(m_strSuchvorlageName, m_strSuchvorlageUser);
}

void CDlgSearchCenter::OnSaveAsSuchvorlage() {
  OnCommandEx(ID_FILE_SAVE_TEMPLATE);
  // Saved, the box shows the new template; cancelled, it shows none, not the command.
  if (m_comboSuchvorlage && m_comboSuchvorlage->CurrentIsCommandItem())
    m_comboSuchvorlage->SelectSuchvorlage(QString(), QString());
}

// Goes through the session's templates one by one and returns the stored object itself, not a
// copy. BuildSuchvorlage clones it before handing it out.
CComPtr<IZavSuchvorlage> CDlgSearchCenter::FindStoredTemplate(const QString& name, const QString& owner) {
  if (!m_pRecherche) return nullptr;
  LONG count = 0;
  Check(m_pRecherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuchvorlage> stored;
    Check(m_pRecherche->get_m_Suchvorlage(i, &stored));
    if (!stored) continue;
    const TemplateInfo info = ReadTemplateInfo(stored);
    if (info.name == name && info.user == owner) return stored;
  }
  return nullptr;
}

// Loads the template into the inputs without touching the box; an unknown name and owner change
// nothing.
void CDlgSearchCenter::SelectSuchvorlage(const QString& name, const QString& owner) {
  if (CComPtr<IZavSuchvorlage> stored = FindStoredTemplate(name, owner)) LoadSuchvorlage(stored);
}

// An object that is null or no template gives a null pointer here, which LoadSuchvorlage ignores.
void CDlgSearchCenter::SetSearchTemplate(IUnknown* searchTemplate) {
  CComQIPtr<IZavSuchvorlage> stored(searchTemplate);
  LoadSuchvorlage(stored);
}

// An object that does not support IZavRecherche leaves the pane without a session.
void CDlgSearchCenter::SetTabRecherche(IUnknown* recherche) {
  CComQIPtr<IZavRecherche> session(recherche);
  m_pRecherche = session.get();
}

// Shows a template in the pane: alerts, stemming, term, expert pane, sources and period, in this
// order. Errors are reported here and not passed on; what was shown before the failing step stays
// on display.
void CDlgSearchCenter::LoadSuchvorlage(IZavSuchvorlage* stored) {
  if (!stored) return;
  try {
    IZavConnection* connection = SearchCenterServices().Connection();
    ConnectionState state = NotConnected;
    // Without a connection the template is left unloaded and no message appears.
    if (!connection || FAILED(connection->get_m_State(&state)) || state == NotConnected) return;
    // These defaults remain for a template without an alarm filter, so its alerts are shown as not
    // active.
    LONG active = 0, fullText = 0;
    QString email, sms, digestEmail;
    CComPtr<IZavAlarmfilter> alarm;
    Check(stored->get_m_Alarmfilter(&alarm));
    if (alarm) {
      Check(alarm->get_m_Aktiv(&active));
      LONG emailOn = 0, smsOn = 0;
      Check(alarm->get_m_EmailAktiv(&emailOn));
      // The address is read only when the alert is on. An address that is stored but switched off
      // stays empty here and is displayed as not active.
      if (emailOn) {
        CComBSTR text;
        Check(alarm->get_m_Email(&text));
        email = FromBstr(text);
      }
      Check(alarm->get_m_EmailVolltext(&fullText));
      Check(alarm->get_m_SMSAktiv(&smsOn));
      if (smsOn) {
        CComBSTR text;
        Check(alarm->get_m_SMS(&text));
        sms = FromBstr(text);
      }
    }
    CComPtr<IZavDigestfilter> digest;
    Check(stored->get_m_Digestfilter(&digest));
    if (digest) {
      CComBSTR text;
      Check(digest->get_m_Email(&text));
      digestEmail = FromBstr(text);
    }
    ShowAlarmSettings(active, email, fullText, sms, digestEmail);
    LONG stemming = 0;
    Check(stored->get_m_Stemming(&stemming));
    // Reduced to 0 or 1, as the value goes on to the check box.
    m_bWortstamm = stemming != 0 ? 1 : 0;
    CComBSTR term;
    Check(stored->get_m_Suchbegriff(&term));
    // Held over both the term and the expert pane, so that their changes can be told from typing.
    // The catch block clears it too, because an error in between would skip the line below.
    m_bSettingSuchbegriff = true;
    SetSuchbegriff(FromBstr(term));
    ApplyTemplateToExpertPane(stored);
    m_bSettingSuchbegriff = false;
    if (m_chkWortstamm) m_chkWortstamm->SetCheck(m_bWortstamm);
    // The begin of the band: the earliest day the template's sources hold.
    if (CDlgSourceSelection* sources = SourcePane()) sources->ShowSuchvorlage(stored);
    const QString beginn = TemplateBeginn(stored);
    if (!beginn.isEmpty() && m_ctrlZeitband) m_ctrlZeitband->SetBeginn(beginn);
    // The period: the template's, or for a pending template or digest request
    // from the day of its message up to the latest message.
    CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
    CComPtr<IZavSuchzeit> from, to;
    Check(stored->get_m_SuchzeitVon(&from));
    Check(stored->get_m_SuchzeitBis(&to));
    const BandPeriod period =
        request ? PeriodOfLoadedTemplate(FromCStr(request->Get(CDisplaySearchRequest::SuchvorlageArt)),
                                         request->GetMeldungJahr(), request->GetMeldungMonat(),
                                         request->GetMeldungTag(), from, to)
                : PeriodOfLoadedTemplate(QString(), 0, 0, 0, from, to);
    // Comes after the sources and the band's begin, so the template's period is the last thing set
    // in the band.
    if (m_ctrlZeitband) m_ctrlZeitband->SetZeit(period.from, period.to);
  } catch (const _com_error& error) {
    m_bSettingSuchbegriff = false;
    // The middleware's own description is preferred; the general text for the error code is used
    // only when there is none.
    const QString description = error.Description().IsEmpty() ? FromCStr(error.ErrorMessage()) : FromCStr(error.Description());
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_TEMPLATE_LOAD_FAILED), description), {}, MB_OK | MB_ICONERROR);
  }
}

void CDlgSearchCenter::OnHistorySelected() {
  const int index = m_ctrlSuchbegriff ? m_ctrlSuchbegriff->GetSelectedPreviousSearch() : -1;
  if (index < 0) return;
  // Returns the focus to the entry field on every way out, including the early return and an
  // exception. It is created after the index test, which has also ruled out a null control.
  struct FocusBack {
    CZavSuchbegriffCtrlDlg* entry;
    ~FocusBack() { entry->SetEditFocus(); }
  } focusBack{m_ctrlSuchbegriff};
  if (!m_pRecherche) Check(E_POINTER);
  LONG hits = 0;
  CComPtr<IZavSuchvorlage> stored;
  // The index counts from 0, the newest interface for this being the same call that
  // ResolveResultReferences makes with n - 1.
  Check(m_pRecherche->get_m_Suchergebnis(index, &hits, &stored));
  if (!stored) return;
  // Must run before the load: it empties the alert display, which LoadSuchvorlage then fills from
  // the earlier search's template.
  OnInputsChanged();
  LoadSuchvorlage(stored);
}

// The inputs no longer match a stored template, so the choice in the box and the alerts that
// belonged to it are withdrawn.
void CDlgSearchCenter::OnInputsChanged() {
  if (m_comboSuchvorlage) {
    // With the flag set, emptying the box leaves the remembered name and owner alone, and a later
    // refill can select that template again.
    m_bFillingCombo = true;
    m_comboSuchvorlage->SelectSuchvorlage(QString(), QString());
    m_bFillingCombo = false;
  }
  ShowAlarmSettings(0, {}, 0, {}, {});
}

// ----- the search term -----

QString CDlgSearchCenter::GetSuchbegriff() { return m_ctrlSuchbegriff ? m_ctrlSuchbegriff->GetSuchbegriff() : QString(); }

void CDlgSearchCenter::SetSuchbegriff(const QString& text) {
  if (m_ctrlSuchbegriff) m_ctrlSuchbegriff->SetSuchbegriff(text);
}

void CDlgSearchCenter::SelectAllSuchbegriff() {
  if (!m_ctrlSuchbegriff) return;
  m_ctrlSuchbegriff->SetEditFocus();
  m_ctrlSuchbegriff->SetEditSel(0, -1);
}

// Replaces the references in the term in place. The lambda supplies the term of each result asked
// for; a missing session or result ends the call with E_POINTER.
void CDlgSearchCenter::ResolveResultReferences(QString& term) {
  if (!m_pRecherche) Check(E_POINTER);
  LONG count = 0;
  Check(m_pRecherche->get_m_NrOfSuchergebnisse(&count));
  ::ResolveResultReferences(term, static_cast<int>(count), [this](int n) {
    // References count from 1 and the session from 0: a reference to result 3 reads index 2.
    LONG hits = 0;
    CComPtr<IZavSuchvorlage> result;
    Check(m_pRecherche->get_m_Suchergebnis(n - 1, &hits, &result));
    if (!result) Check(E_POINTER);
    CComBSTR text;
    Check(result->get_m_Suchbegriff(&text));
    return FromBstr(text);
  });
}

// ----- the alert display -----

QString CDlgSearchCenter::FitWithTooltip(const QString& full, const QString& cut) {
  // Both texts are escaped because the label reads HTML; for the full text this also covers
  // quotes, which would otherwise end the title attribute. Text that was not shortened needs no
  // tooltip.
  if (cut == full) return full.toHtmlEscaped();
  return QStringLiteral("<a title=\"%1\">%2</a>").arg(full.toHtmlEscaped(), cut.toHtmlEscaped());
}

QString CDlgSearchCenter::FitToAlertLabel(const QString& value) const {
  const QString limited = value.left(kAlertValueLimit);
  if (!m_htmlAlarmSettings) return limited.toHtmlEscaped();
  const zui::Rect& m = m_htmlAlarmSettings->m_margins;
  int width = m_htmlAlarmSettings->width() - m.left - m.right;
  // Keeps a twentieth of the width free. A label 220 wide with margins of 10 on each side leaves
  // 200, less 10, so the text is fitted to 190.
  width -= width / 20;
  // A label narrower than its margins gives a negative width, which is raised to 0.
  const QString cut = QFontMetrics(m_htmlAlarmSettings->font()).elidedText(limited, Qt::ElideRight, std::max(0, width));
  return FitWithTooltip(limited, cut);
}

void CDlgSearchCenter::ShowAlarmSettings(int active, const QString& email, int emailFullText, const QString& sms,
                                         const QString& digestEmail) {
  (void)emailFullText; // the full-text flag is not shown
  // The other labels are used below without a test of their own, so they must exist whenever this
  // one does.
  if (!m_htmlAlarmSettings) return;
  const QString notActive = zui::loadString(IDS_NOT_ACTIVE);
  auto orNotActive = [&](const QString& value) { return FitToAlertLabel(value.isEmpty() ? notActive : value); };
  const QString br = QStringLiteral("<br>");
  const int mode = GetDisplayMode();
  // Mode 2 has no alert values to show; only the value label is emptied.
  if (mode == 2) {
    m_htmlAlarmSettings->SetHtmlText(QString(), this);
    return;
  }
  m_htmlAlarme->SetHtmlText(zui::loadString(IDS_ALERTS), this);
  m_htmlBearbeiten->SetHtmlText(zui::FormatText(zui::loadString(IDS_EDIT_LINK), kLinkEdit), this);
  if (mode == 0) {
    // The rows of this label and of the value label beside it are paired only by their order:
    // program, e-mail, SMS. A change to one needs the same change in the other.
    m_htmlAlarmLabel->SetHtmlText(LoadBrandedString(IDS_PROGRAM_ALERT) + br + zui::loadString(IDS_EMAIL_ALERT) + br +
                                      zui::loadString(IDS_SMS_ALERT),
                                  this);
    m_htmlAlarmSettings->SetHtmlText(
        FitToAlertLabel(zui::loadString(active ? IDS_ACTIVE : IDS_NOT_ACTIVE)) + br + orNotActive(email) + br + orNotActive(sms),
        this);
    return;
  }
  m_htmlAlarmLabel->SetHtmlText(zui::loadString(IDS_DIGEST), this);
  m_htmlAlarmSettings->SetHtmlText(orNotActive(digestEmail), this);
}

// ----- the source selection -----

CDlgSourceSelection* CDlgSearchCenter::SourcePane() { return FrameSet().GetDlgSourceSelection(); }

void CDlgSearchCenter::BindSourceSelection() {
  CDlgSourceSelection* sources = SourcePane();
  if (!sources) return;
  // The source pane keeps the handler and can outlive this pane; the QPointer turns null when this
  // pane is destroyed, and the handler then does nothing.
  QPointer<CDlgSearchCenter> self(this);
  sources->SetChangeHandler([self] {
    if (self) self->OnSourceSelectionChanged();
  });
  sources->SetRecherche(m_pRecherche, GetDisplayMode());
}

void CDlgSearchCenter::OnSourceSelectionChanged() {
  CDlgSourceSelection* sources = SourcePane();
  if (!sources) return;
  try {
    // The time band's begin follows the chosen sources; an empty result leaves it as it was.
    const QString beginn = sources->GetEarliestVerfuegbarkeit();
    if (!beginn.isEmpty() && m_ctrlZeitband) m_ctrlZeitband->SetBeginn(beginn);
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
  }
  // Stands outside the try block, so the template choice is cleared even when the begin could not
  // be read.
  OnInputsChanged();
}
