// The search center's template of the next search: the session of the
// display mode, a fresh or a stored template, the inputs or a pending
// parameter request turned into one, and the brackets around the term.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "FrameManager/FrameServices.h"
#include "SearchCenter/BandPeriod.h"
#include "SearchCenter/SearchBrackets.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchTimes.h"
#include "app/helpers/SourceRessorts.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

using zav::com::Check;

constexpr UINT IDS_INVALID_PERIOD = 607;
constexpr UINT IDS_FUTURE_PERIOD = 608;


// False without a request, so callers need no null test before reading further fields in the same
// condition.
bool IsKind(CDisplaySearchRequest* request, const char16_t* kind) {
  return request && request->Get(CDisplaySearchRequest::SuchvorlageArt) == CString(kind);
}

// Is that day today (by the workstation's clock)?
bool IsToday(int year, int month, int day) {
  const SYSTEMTIME now = SearchCenterServices().TimeSource().now();
  return now.wYear == year && now.wMonth == month && now.wDay == day;
}

} // namespace

// Tells whether a search can start now. False means the mode has no session or the session is
// still being made; the caller has to try again after OnSessionBound.
bool CDlgSearchCenter::EnsureRecherche() {
  const int mode = GetDisplayMode();
  if (!ModeHasSession(mode)) return false;
  const QString costCentre = SearchCenterServices().CostCentre();
  // A second binding is not started while one is pending: it would raise the generation number and
  // so discard the answer already under way.
  if (!m_pRecherche) {
    // Sessions are made on a worker (a call to the server); this Go finds none.
    if (!m_bindPending) StartBinding(true);
    return false;
  }
  CComBSTR current;
  Check(m_pRecherche->get_m_Kostenstelle(&current));
  // The cost centre may have changed since the session was made. It is written only when it
  // differs, which spares the session a needless call.
  if (FromCStr(current.ToString()) != costCentre) Check(m_pRecherche->put_m_Kostenstelle(ToBstr(costCentre)));
  m_strKostenstelle = costCentre;
  return true;
}

// A new, empty template from the session interface of the display mode. Modes other than 0, 1 and
// 2 give null, while a missing interface for one of these raises E_POINTER.
CComPtr<IZavSuchvorlage> CDlgSearchCenter::MakeSuchvorlage() {
  CComPtr<IZavSuchvorlage> made;
  switch (GetDisplayMode()) {
    case 0: {
      if (!m_pRechercheAgentur) Check(E_POINTER);
      CComPtr<IZavSuchvorlageAgentur> agentur;
      Check(m_pRechercheAgentur->MakeSuchvorlage(&agentur));
      made = agentur.get();
      break;
    }
    case 1: {
      if (!m_pRechercheCross) Check(E_POINTER);
      CComPtr<IZavSuchvorlageCross> cross;
      Check(m_pRechercheCross->MakeSuchvorlage(&cross));
      made = cross.get();
      break;
    }
    case 2: {
      if (!m_pRechercheTermin) Check(E_POINTER);
      CComPtr<IZavSuchvorlageTermin> termin;
      Check(m_pRechercheTermin->MakeSuchvorlage(&termin));
      made = termin.get();
      break;
    }
    default: break;
  }
  return made;
}

// Null for a missing session or an index beyond the list. An index of -1 passes both tests and is
// handed to the session like 0 to count - 1.
CComPtr<IZavSuchvorlageInfo> CDlgSearchCenter::GetSuchvorlageInfo(int index) {
  if (!ModeHasSession(GetDisplayMode()) || !m_pRecherche || index < -1) return nullptr;
  LONG count = 0;
  Check(m_pRecherche->get_m_NrOfSuchvorlagen(&count));
  if (index >= count) return nullptr;
  CComPtr<IZavSuchvorlage> stored;
  Check(m_pRecherche->get_m_Suchvorlage(index, &stored));
  CComPtr<IZavSuchvorlageInfo> info;
  if (stored) Check(stored->get_m_Info(&info));
  return info;
}

// The comparison is exact, including upper and lower case; null means that the session does not
// offer the source.
CComPtr<IZavQuelle> CDlgSearchCenter::FindQuelleByKuerzel(const QString& kuerzel) {
  if (!m_pRecherche) return nullptr;
  LONG count = 0;
  Check(m_pRecherche->get_m_NrOfQuellen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    Check(m_pRecherche->get_m_Quelle(i, &source));
    if (!source) continue;
    CComBSTR name;
    Check(source->get_m_Kuerzel(&name));
    if (FromCStr(name.ToString()) == kuerzel) return source;
  }
  return nullptr;
}

// Tries the sources of a search in a fixed order: a pending request, then the stored template
// chosen in the box, then the inputs. Null means that this pane has nothing to search with, and
// where the user's input is the reason a message has mostly been shown already.
CComPtr<IZavSuchvorlage> CDlgSearchCenter::BuildSuchvorlage(bool& displayOnly) {
  displayOnly = false;
  CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
  if (IsKind(request, u"ADE") && request->Get(CDisplaySearchRequest::Produkt) == CString(u"CROSSRE")) {
    // An e-mail digest's template lives on the server and is searched by its id
    // (the digest search); the pane builds none of its own for it.
    return nullptr;
  }
  if (IsKind(request, u"PARAMETERSV")) {
    CComPtr<IZavSuchvorlage> made = MakeParameterSuchvorlage();
    // Shows the request's search in the inputs. The box is emptied afterwards, as no stored
    // template corresponds to it.
    LoadSuchvorlage(made);
    ClearComboSelection();
    return made;
  }
  // Read before the stored template is looked up but used only for a new one; a stored template
  // keeps its own stemming.
  if (m_chkWortstamm) m_bWortstamm = m_chkWortstamm->GetCheck();
  // A stored template chosen in the box is searched exactly as stored (a
  // change of the term or the period has cleared the choice).
  if (m_comboSuchvorlage && m_comboSuchvorlage->currentIndex() >= 0)
    if (CComPtr<IZavSuchvorlage> stored =
            FindStoredTemplate(m_comboSuchvorlage->GetCurSuchvorlage(), m_comboSuchvorlage->GetCurUser())) {
      CComPtr<IZavSuchvorlage> copy;
      // The caller gets a copy, so what it does to the template does not reach the stored one.
      Check(stored->Clone(&copy));
      return copy;
    }
  CComPtr<IZavSuchvorlage> made = MakeSuchvorlage();
  if (!made) return nullptr;
  // Kept from before the composing, because the entry field may be overwritten below and the last
  // test needs what the user typed.
  const QString typed = GetSuchbegriff();
  bool expert = false;
  const std::optional<QString> whole = GetComposedSuchbegriff(expert);
  if (!whole || (ExpertPaneOpen() && !expert)) return nullptr; // the expert pane or the pane said why
  const QString& composed = *whole;
  // The composed term is written back, so that the field shows what is really searched. The flag
  // marks the change as not typed.
  if (composed != typed && m_ctrlSuchbegriff) {
    m_bSettingSuchbegriff = true;
    m_ctrlSuchbegriff->SetSuchbegriff(composed);
    m_bSettingSuchbegriff = false;
  }
  // The rows are part of the term now.
  if (expert) ExpertPane()->ResetRows();
  // A leading question mark asks for display only: "?Wahl" sets the flag, "Wahl?" does not.
  displayOnly = !composed.isEmpty() && composed.front() == u'?';
  Check(made->put_m_Suchbegriff(ToBstr(composed)));
  Check(made->put_m_Stemming(m_bWortstamm ? 1 : 0));
  Check(made->put_m_Fuzzy(0));
  if (IExpertSearchPane* pane = ExpertPane()) Check(made->put_m_KonzeptSuche(pane->GetRelevance()));
  // The period as the time band holds it, with what was typed into its fields.
  if (m_ctrlZeitband) m_ctrlZeitband->ReloadData();
  // Copies, so that the template does not share its time objects with the band.
  const CComPtr<IZavSuchzeit> from = searchtimes::Copy(GetVonzeit());
  const CComPtr<IZavSuchzeit> to = searchtimes::Copy(GetBiszeit());
  const bool consistent = m_ctrlZeitband && m_ctrlZeitband->IsInConsistentState();
  // Nothing is searched with an unusable period. A missing time band counts as not consistent
  // here.
  switch (CheckBandPeriod(consistent, from, to, GetDisplayMode())) {
    case PeriodVerdict::Invalid:
      zui::messageBox(this, zui::loadString(IDS_INVALID_PERIOD), {}, MB_OK | MB_ICONERROR);
      return nullptr;
    case PeriodVerdict::InFuture:
      zui::messageBox(this, zui::loadString(IDS_FUTURE_PERIOD), {}, MB_OK | MB_ICONWARNING);
      return nullptr;
    case PeriodVerdict::Ok: break;
  }
  Check(made->putref_m_SuchzeitVon(from));
  Check(made->putref_m_SuchzeitBis(to));
  // Without a choice in the source pane the session's sources are searched.
  if (CDlgSourceSelection* sources = SourcePane()) sources->ApplyToSuchvorlage(made);
  // Something was typed but nothing of it is left after composing, so there is no search. An entry
  // that was empty from the start passes and searches without a term.
  if (!typed.isEmpty() && composed.isEmpty()) return nullptr;
  return made;
}

// Builds the template from the request's fields alone: term, period, sources and their
// departments. Stemming and concept search are switched off, whatever the pane shows.
CComPtr<IZavSuchvorlage> CDlgSearchCenter::MakeParameterSuchvorlage() {
  CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
  CComPtr<IZavSuchvorlage> made = MakeSuchvorlage();
  // Without a request the new template is returned unfilled.
  if (!made || !request) return made;
  Check(made->put_m_Suchbegriff(CComBSTR(request->Get(CDisplaySearchRequest::Suchbegriff))));
  Check(made->put_m_Stemming(0));
  Check(made->put_m_KonzeptSuche(0));
  const CString fromText = request->Get(CDisplaySearchRequest::SuchzeitVon);
  const CString toText = request->Get(CDisplaySearchRequest::SuchzeitBis);
  auto timeOf = [](const CString& text) {
    // A first character from 0 to 9 marks a fixed date; anything else, such as HEUTE, is taken as
    // a relative time.
    if (!text.IsEmpty() && text[0] >= u'0' && text[0] <= u'9') {
      int year = 0, month = 0, day = 0, hour = 0, minute = 0;
      CDisplaySearchRequest::SplitDateTime(text, year, month, day, hour, minute);
      return searchtimes::Absolute(year, month, day, hour, minute);
    }
    return searchtimes::Relative(text.c_str());
  };
  CComPtr<IZavSuchzeit> from, to;
  if (!fromText.IsEmpty() && !toText.IsEmpty()) {
    from = timeOf(fromText);
    // Equal texts of eight characters hold a day without a time. Asked for at 14:30, today ends at
    // 14:30 and an earlier day at 23:59.
    if (fromText == toText && fromText.GetLength() == 8) {
      // One day: to its end, or to now when it is today.
      int year = 0, month = 0, day = 0, hour = 0, minute = 0;
      CDisplaySearchRequest::SplitDateTime(toText, year, month, day, hour, minute);
      const SYSTEMTIME now = SearchCenterServices().TimeSource().now();
      to = IsToday(year, month, day) ? searchtimes::Absolute(year, month, day, now.wHour, now.wMinute)
                                     : searchtimes::Absolute(year, month, day, 23, 59);
    } else {
      to = timeOf(toText);
    }
  } else {
    // If either end is missing, both are ignored and the day of the request's message is searched
    // from midnight.
    const int year = request->GetMeldungJahr(), month = request->GetMeldungMonat(), day = request->GetMeldungTag();
    from = searchtimes::Absolute(year, month, day, 0, 0);
    // For a message of today the end stays relative, with the product deciding which word is used;
    // another day ends at 23:59.
    if (IsToday(year, month, day))
      to = searchtimes::Relative(request->Get(CDisplaySearchRequest::Produkt) == CString(u"CROSSRE") ? u"JETZT" : u"ZULET");
    else
      to = searchtimes::Absolute(year, month, day, 23, 59);
  }
  Check(made->putref_m_SuchzeitVon(from));
  Check(made->putref_m_SuchzeitBis(to));
  // The request's sources, with the departments of each that the user may use.
  DBEntryList ressorts, metaRessorts, serviceRessorts;
  // Advances only for sources that were found, so the template's list has no gaps: with the second
  // of three names unknown, the others get 0 and 1.
  LONG next = 0;
  for (const CString& name : request->GetQuellenList()) {
    CComPtr<IZavQuelle> source = FindQuelleByKuerzel(FromCStr(name));
    if (!source) continue;
    Check(made->putref_m_Quelle(next++, source));
    // The three lists grow over all sources, which is why they are written to the template only
    // after the loop, numbered from 0 across sources.
    GetQuelleRessorts(source, ressorts, false, kRessortsAdd);
    GetQuelleMetaRessorts(source, metaRessorts, kRessortsAdd);
    GetQuelleServiceRessorts(source, serviceRessorts, kRessortsAdd);
  }
  for (std::size_t i = 0; i < ressorts.size(); ++i) Check(made->putref_m_Ressort(static_cast<LONG>(i), ressorts[i]));
  for (std::size_t i = 0; i < metaRessorts.size(); ++i)
    Check(made->putref_m_MetaRessort(static_cast<LONG>(i), metaRessorts[i]));
  for (std::size_t i = 0; i < serviceRessorts.size(); ++i)
    Check(made->putref_m_ServiceMeldungRessort(static_cast<LONG>(i), serviceRessorts[i]));
  return made;
}

// Does nothing when the option is 0 or when the brackets would not change the term, so the field
// is not set needlessly.
void CDlgSearchCenter::ApplySearchBrackets() {
  if (FrameServices().GetDWORD(kOptionSearchBrackets) == 0 || !m_ctrlSuchbegriff) return;
  const QString term = GetSuchbegriff();
  const QString enclosed = EncloseInBrackets(term);
  if (enclosed == term) return;
  m_bSettingSuchbegriff = true;
  m_ctrlSuchbegriff->SetSuchbegriff(enclosed);
  m_bSettingSuchbegriff = false;
}

// Unlike OnInputsChanged this does not set m_bFillingCombo, so a change notification also clears
// the remembered name and owner. No template is loaded, as both are empty.
void CDlgSearchCenter::ClearComboSelection() {
  if (m_comboSuchvorlage) m_comboSuchvorlage->SelectSuchvorlage(QString(), QString());
}
