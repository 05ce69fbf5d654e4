// The follow-up searches the search center runs for other panes: the chain
// of a hit, a term in one external source, a link in a message text as an
// agency or all-sources search, and the templates of the similar searches
// (of a hit, and of the monitoring station).
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/NevoSimilarScope.h"
#include "SearchCenter/SimilarPeriod.h"
#include "SearchControls/SimilarSearchDlg.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchTimes.h"
#include "app/helpers/DateTimeTexts.h"
#include "app/helpers/SourceRessorts.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <memory>
#include <utility>

namespace {

using zav::com::Check;

constexpr UINT IDS_LINK_WITHOUT_HIT = 4;
constexpr UINT IDS_NO_SIMILAR_HIT = 606;
constexpr UINT IDS_SIMILAR_QUESTION = 602;
constexpr UINT IDS_NO_SIMILAR_PERIOD = 605;
constexpr UINT IDS_SIMILAR_DOCUMENTS = 234;
// Text options of the monitoring station's similar search.
constexpr int kStringNevoSimilarQuellen = 40; // "Save\NevoSimilarSearchQuellen": short names joined by "#"
constexpr int kStringNevoSimilarTo = 41;      // "Save\NevoSimilarSearchTo"
constexpr int kStringNevoSimilarFrom = 42;    // "Save\NevoSimilarSearchFrom"

// A date-time text as a search time; false (with the parser's text) when it is none.
bool ParsedTime(const QString& text, CComPtr<IZavSuchzeit>& out, QString& error) {
  // ParseDateTimeText answers true when it rejects the text, so its result is turned round here. A
  // call that rejects nothing but leaves no time object also counts as failed, which lets callers
  // use the object without a null test.
  CString failure;
  const bool rejected = ParseDateTimeText(CString(text.toStdU16String()), out, failure, SearchCenterServices().TimeSource());
  error = FromCStr(failure);
  return !rejected && out;
}

// Takes the calendar day alone from a search time; hour and minute are not read. A null time
// becomes an empty optional, so ComputeSimilarPeriod can pass on whatever the hit or the time band
// returns without testing it first.
std::optional<SimilarDay> SimilarDayOf(IZavSuchzeit* time) {
  if (!time) return std::nullopt;
  SimilarDay day;
  LONG value = 0;
  Check(time->get_m_Jahr(&value));
  day.year = static_cast<int>(value);
  Check(time->get_m_Monat(&value));
  day.month = static_cast<int>(value);
  Check(time->get_m_Tag(&value));
  day.day = static_cast<int>(value);
  return day;
}

// Appends the source's availability start as the text the middleware gives, unparsed, for
// ComputeSimilarPeriodRule to judge. A null source adds nothing, so the list can be shorter than
// the template's number of sources.
void AddSimilarAvailability(IZavQuelle* source, QStringList& starts) {
  if (!source) return;
  CComBSTR start;
  Check(source->get_m_VerfuegbarkeitFrom(&start));
  starts << FromBstr(start);
}

// Writes one end of the computed period into an existing time object. A keyword takes precedence:
// when it is set, the year to minute fields are not read at all, so a rule that fills both gets
// the relative time.
void PutPeriodEnd(IZavSuchzeit* time, const SimilarPeriodEnd& end) {
  if (!end.keyword.isEmpty()) Check(time->InitRelativ(ToBstr(end.keyword)));
  else Check(time->Init(end.year, end.month, end.day, end.hour, end.minute));
}

} // namespace

// Static, like DoSucheExternQuelle: the call handed to RunFollowUpCall captures no pane, so it
// stays valid if the pane goes away meanwhile. A missing search or hit gives a null result rather
// than an error; a failed middleware call leaves through Check.
CComPtr<IZavSuche> CDlgSearchCenter::DoSucheKette(IZavSuche* search, IZavTreffer* hit, KettenTyp kettenTyp) {
  CComPtr<IZavSuche> result;
  if (search && hit) Check(search->DoSucheKette(hit, CComBSTR(u""), kettenTyp, 0, &result));
  return result;
}

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheExternQuelle(IZavSuche* search, IZavQuelle* source, const QString& term) {
  if (!search || !source) return nullptr;
  CComPtr<IZavRecherche> session;
  // The topic has to come from the session that owns the given search, so that session is asked
  // for here instead of taking one of the pane's own, which may be a different one.
  Check(search->get_m_Recherche(&session));
  if (!session) return nullptr;
  // A topic of its own, outside the topic tree, holds the one source.
  CComPtr<IZavThema> topic;
  Check(session->MakeThema(CComBSTR(u"ExternSearchQuelle"), &topic));
  if (!topic) return nullptr;
  Check(topic->putref_m_Quelle(0, source));
  CComPtr<IZavSuche> result;
  Check(search->DoSucheExtern(topic, ToBstr(term), 0, &result));
  return result;
}

// Writes the hit's source to slot 0 and its ressorts from slot 0 upwards. The hit must not be
// null, which both Fill methods test before they get here. A hit without a source leaves the
// template untouched.
void CDlgSearchCenter::PutHitSource(IZavSuchvorlage* vorlage, IZavTreffer* hit) {
  CComPtr<IZavQuelle> source;
  Check(hit->get_m_Quelle(&source));
  if (!source) return;
  Check(vorlage->putref_m_Quelle(0, source));
  DBEntryList ressorts;
  GetQuelleRessorts(source, ressorts, false, kRessortsAdd);
  for (std::size_t i = 0; i < ressorts.size(); ++i) Check(vorlage->putref_m_Ressort(static_cast<LONG>(i), ressorts[i]));
}

// Chooses the sources of a follow-up template. The result is true only on the paths that fall back
// to the hit's own source, and FillSimilarSuchvorlage then sets the source count to 1; false means
// the count must stay as it is.
bool CDlgSearchCenter::PutFollowUpSources(IZavSuchvorlage* vorlage, IZavTreffer* hit, IZavRecherche* pressSession) {
  CDlgSourceSelection* pane = SourcePane();
  if (!pane) {
    PutHitSource(vorlage, hit);
    return true;
  }
  if (GetDisplayMode() != 2) {
    pane->ApplyToSuchvorlage(vorlage);
    // A pane with nothing chosen would search nowhere: the hit's source is
    // what the user looks from.
    LONG chosen = 0;
    // The count is read back from the template, not from the pane, since the template is what will
    // be searched. With 3 sources the method returns false and keeps them; with 0 the hit's source
    // goes into slot 0 and the result is true.
    Check(vorlage->get_m_NrOfQuellen(&chosen));
    if (chosen > 0) return false;
    PutHitSource(vorlage, hit);
    return true;
  }
  // In display mode 2 the selection in the source pane is not read: the candidates are the sources
  // offered by the session passed in. Without a session the template gets no source here.
  if (!pressSession) return false;
  LONG offered = 0;
  Check(pressSession->get_m_NrOfQuellen(&offered));
  for (LONG i = 0; i < offered; ++i) {
    CComPtr<IZavQuelle> source;
    Check(pressSession->get_m_Quelle(i, &source));
    CComBSTR kuerzel;
    if (source) Check(source->get_m_Kuerzel(&kuerzel));
    if (source && FromBstr(kuerzel) == u"PEX") Check(vorlage->putref_m_Quelle(i, source));
  }
  CComPtr<IZavQuelle> first;
  LONG count = 0;
  Check(vorlage->get_m_NrOfQuellen(&count));
  if (count > 0) Check(vorlage->get_m_Quelle(0, &first));
  if (!first) return false;
  DBEntryList ressorts;
  GetQuelleRessorts(first, ressorts, false, kRessortsAdd);
  for (std::size_t i = 0; i < ressorts.size(); ++i) Check(vorlage->putref_m_Ressort(static_cast<LONG>(i), ressorts[i]));
  return false;
}

bool CDlgSearchCenter::FillSuchvorlageFromText(IZavSuchvorlage* vorlage, IZavTreffer* hit, const TextLink& link,
                                               IZavRecherche* session) {
  // A missing template is a caller's mistake and is raised the same way as a failed COM call,
  // whereas a missing hit is something the user can cause and gets a message.
  if (!vorlage) Check(E_POINTER);
  if (!hit) {
    zui::messageBox(this, zui::loadString(IDS_LINK_WITHOUT_HIT), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  // Sources named in the link take precedence over the pane's and the hit's. Empty parts are
  // dropped, so "A,,B" adds just A and B.
  if (!link.sources.isEmpty()) {
    for (const QString& name : link.sources.split(u',', Qt::SkipEmptyParts)) Check(vorlage->AddQuelle(ToBstr(name)));
  } else {
    PutFollowUpSources(vorlage, hit, session);
  }
  LONG sources = 0;
  Check(vorlage->get_m_NrOfQuellen(&sources));
  // No source makes the result false, but the method carries on, so that time texts in the link
  // are still checked and reported. SearchFromText starts no search on false.
  bool result = sources >= 1;
  CComPtr<IZavSuchzeit> from, to;
  CComPtr<IZavSuchvorlage> found;
  Check(hit->get_m_Suchvorlage(&found));
  if (found) {
    Check(found->get_m_SuchzeitVon(&from));
    Check(found->get_m_SuchzeitBis(&to));
    // The counted slots themselves (operator& would empty them and give the raw pointer).
    const std::pair<const QString*, CComPtr<IZavSuchzeit>*> ends[] = {{&link.fromText, std::addressof(from)},
                                                                     {&link.toText, std::addressof(to)}};
    // The two ends are handled independently. If the from text is unreadable and the to text is
    // good, the message appears once, from keeps the value of the hit's search, to takes the new
    // one, and the result is false all the same.
    for (const auto& [text, time] : ends) {
      if (text->isEmpty()) continue;
      CComPtr<IZavSuchzeit> parsed;
      QString error;
      if (ParsedTime(*text, parsed, error)) {
        *time = parsed;
      } else {
        zui::messageBox(this, error, {}, MB_OK | MB_ICONERROR);
        result = false; // the earlier value stays
      }
    }
  }
  // Without the template of the hit's search (or an end of it): from today to the latest message.
  if (!from) from = searchtimes::Relative(u"HEUTE");
  if (!to) to = searchtimes::Relative(u"ZULET");
  Check(vorlage->putref_m_SuchzeitVon(from));
  Check(vorlage->putref_m_SuchzeitBis(to));
  Check(vorlage->put_m_Suchbegriff(ToBstr(link.GetSuchbegriff(true, true))));
  return result;
}

// Fills a template for documents like the hit. The sources must go in before the period is
// computed, because the period depends on their availability. False means the user has already
// seen a message, so callers just stop.
bool CDlgSearchCenter::FillSimilarSuchvorlage(IZavSuchvorlage* vorlage, IZavTreffer* hit) {
  if (!vorlage) Check(E_POINTER);
  if (!hit) {
    zui::messageBox(this, zui::loadString(IDS_NO_SIMILAR_HIT), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  CComPtr<IZavSuchzeit> from = searchtimes::New(), to = searchtimes::New();
  // The session in m_pRechercheSimilar is used as it stands; DoSucheAehnliche calls SimilarSession
  // beforehand so that it exists. The count is cut to 1 because the fallback writes slot 0 alone.
  if (PutFollowUpSources(vorlage, hit, m_pRechercheSimilar)) Check(vorlage->put_m_NrOfQuellen(1));
  try {
    // The period starts no earlier than the searched sources hold documents:
    // those are the new template's, not the hit's own search's, which in the
    // all-sources mode names none and would start the period today.
    ComputeSimilarPeriod(vorlage, hit, from, to, -1);
  } catch (const _com_error&) {
    zui::messageBox(this, zui::loadString(IDS_NO_SIMILAR_PERIOD), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  Check(vorlage->putref_m_SuchzeitVon(from));
  Check(vorlage->putref_m_SuchzeitBis(to));
  // The term is emptied because the hit steers this search: DoSucheAehnliche passes it to DoSuche
  // beside the template.
  Check(vorlage->put_m_Suchbegriff(CComBSTR(u"")));
  return true;
}

// Collects the inputs, lets ComputeSimilarPeriodRule decide, and writes the answer into the two
// time objects the caller owns. Both must exist. The hit and the template may be null, and the
// rule then works with what is left. Failures come as exceptions; the result is true whenever the
// method returns.
bool CDlgSearchCenter::ComputeSimilarPeriod(IZavSuchvorlage* vorlage, IZavTreffer* hit, IZavSuchzeit* from,
                                            IZavSuchzeit* to, int dayCount) {
  if (!from || !to) Check(E_POINTER);
  SimilarPeriodInput input;
  input.dayCount = dayCount;
  input.now = SearchCenterServices().TimeSource().now();
  if (hit) {
    CComPtr<IZavSuchzeit> time;
    Check(hit->get_m_Time(&time));
    input.hitDay = SimilarDayOf(time);
  }
  // The band control may not exist; its two days then stay empty optionals, the same as when the
  // control holds no time for an end.
  if (m_ctrlZeitband) {
    input.bandFrom = SimilarDayOf(m_ctrlZeitband->GetVonzeit());
    input.bandTo = SimilarDayOf(m_ctrlZeitband->GetBiszeit());
  }
  // A template decides alone which sources count, even when it names none; the hit's own source is
  // consulted only if no template was passed.
  if (vorlage) {
    LONG count = 0;
    Check(vorlage->get_m_NrOfQuellen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavQuelle> source;
      Check(vorlage->get_m_Quelle(i, &source));
      AddSimilarAvailability(source, input.availabilityStarts);
    }
  } else if (hit) {
    CComPtr<IZavQuelle> own;
    Check(hit->get_m_Quelle(&own));
    AddSimilarAvailability(own, input.availabilityStarts);
  }
  const SimilarPeriod period = ComputeSimilarPeriodRule(input);
  PutPeriodEnd(from, period.from);
  PutPeriodEnd(to, period.to);
  return true;
}

bool CDlgSearchCenter::FillNevoSimilarSuchvorlage(IZavSuchvorlage* vorlage, IZavTreffer* hit, bool flag) {
  (void)hit, (void)flag; // the station's similar search takes its scope from the options alone
  IFrameServices& settings = FrameServices();
  NevoSimilarScope scope;
  scope.sources = settings.GetString(kStringNevoSimilarQuellen);
  scope.to = settings.GetString(kStringNevoSimilarTo);
  scope.from = settings.GetString(kStringNevoSimilarFrom);
  // Reads the member directly and does not create the session, so without an earlier
  // SimilarSession call the method returns false. True does not mean that the scope was taken
  // over: a period that could not be read also ends in true, with the term left as it was.
  IZavRechercheCross* similar = m_pRechercheSimilar.get();
  if (!similar || !vorlage) return false;
  // An unreadable period leaves the template's as it was, without a word.
  if (PutNevoSimilarScope(similar, vorlage, scope)) Check(vorlage->put_m_Suchbegriff(CComBSTR(u"")));
  return true;
}

// Creates the session on first use for the pane's cost centre and keeps it. Without a document
// nothing is stored, so a later call tries again. The returned pointer is owned by the member; a
// caller that needs it longer must hold a reference.
IZavRechercheCross* CDlgSearchCenter::SimilarSession() {
  if (!m_pRechercheSimilar)
    if (CZavDoc* document = GetDocument()) {
      const SearchRef made = document->GetRechercheCross(m_strKostenstelle);
      m_pRechercheSimilar = CComQIPtr<IZavRechercheCross>(made.get()).get();
    }
  return m_pRechercheSimilar.get();
}

CComPtr<IZavSuche> CDlgSearchCenter::SearchFromText(int mode, IZavTreffer* hit, const TextLink& link) {
  CComPtr<IZavTreffer> heldHit(hit);
  // The session of the link's kind: the pane's own, or the document's for the pane's cost centre.
  CComPtr<IZavRecherche> session;
  // Mode 0 is the agency search; every other value takes the all-sources branches below, although
  // the pane's own all-sources session is reused for mode 1 alone.
  if (mode == 0 && m_pRechercheAgentur) session = m_pRechercheAgentur.get();
  if (mode == 1 && m_pRechercheCross) session = m_pRechercheCross.get();
  if (!session)
    if (CZavDoc* document = GetDocument())
      session = CComQIPtr<IZavRecherche>(
          (mode == 0 ? document->GetRechercheAgentur(m_strKostenstelle) : document->GetRechercheCross(m_strKostenstelle))
              .get())
                    .get();
  if (!session) return nullptr;
  CComPtr<IZavSuchvorlage> made;
  if (mode == 0) {
    // A session that lacks the expected interface leaves the template null, which ends the method
    // below before any state of the pane has been changed.
    CComQIPtr<IZavRechercheAgentur> agentur(session.get());
    CComPtr<IZavSuchvorlageAgentur> t;
    if (agentur) Check(agentur->MakeSuchvorlage(&t));
    made = t.get();
  } else {
    CComQIPtr<IZavRechercheCross> cross(session.get());
    CComPtr<IZavSuchvorlageCross> t;
    if (cross) Check(cross->MakeSuchvorlage(&t));
    made = t.get();
  }
  if (!made || !FillSuchvorlageFromText(made, heldHit, link, session)) return nullptr;
  // The search runs in the link's mode for its time, with that session.
  const int previousMode = GetDisplayMode();
  // DoSuche works on the pane's members, so the link's mode and session are swapped in and the old
  // ones kept in counted pointers, which stops the swap from releasing them.
  const CComPtr<IZavRechercheAgentur> previousAgentur = m_pRechercheAgentur;
  const CComPtr<IZavRechercheCross> previousCross = m_pRechercheCross;
  const std::shared_ptr<const bool> alive = m_alive;
  SetDisplayMode(static_cast<unsigned>(mode));
  if (mode == 0) m_pRechercheAgentur = CComQIPtr<IZavRechercheAgentur>(session.get()).get();
  else m_pRechercheCross = CComQIPtr<IZavRechercheCross>(session.get()).get();
  SearchCenterSearch search;
  search.vorlage = made;
  CComPtr<IZavSuche> found = DoSuche(search);
  // The pane can be destroyed while the search runs. The local copy of m_alive outlives it and
  // tells so; from here on members may be touched only if it is still true, while the found search
  // is a local and can be returned.
  if (!*alive) return found;
  SetDisplayMode(static_cast<unsigned>(previousMode));
  m_pRechercheAgentur = previousAgentur;
  m_pRechercheCross = previousCross;
  return found;
}

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheAgenturFromText(IZavTreffer* hit, const TextLink& link) {
  return SearchFromText(0, hit, link);
}

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheCrossFromText(IZavTreffer* hit, const TextLink& link) {
  return SearchFromText(1, hit, link);
}

// Entry point for callers that hold plain IUnknown pointers. Middleware errors end here as a
// message and an empty SearchRef, so none of them reaches the caller.
SearchRef CDlgSearchCenter::RunLinkSearch(int mode, IUnknown* hit, const TextLink& link) {
  try {
    CComQIPtr<IZavTreffer> treffer(hit);
    CComPtr<IZavSuche> found = mode == 0 ? DoSucheAgenturFromText(treffer, link) : DoSucheCrossFromText(treffer, link);
    return SearchRef(found.get());
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return {};
  }
}

// Common frame of the chain and source searches: the busy state lasts until this method returns,
// and the error arrives as text in the outcome. The alive test must come before the beep and the
// message, since both use the pane.
SearchRef CDlgSearchCenter::RunFollowUpCall(const QString& name, std::function<CComPtr<IZavSuche>()> call) {
  const std::shared_ptr<const bool> alive = m_alive;
  const std::shared_ptr<void> busy = BusyWhileSearching();
  SearchCallOutcome outcome = RunSearchCall(this, SearchWait(), name, std::move(call));
  if (!*alive) return {};
  BeepWhenCancelled();
  if (!outcome.error.isEmpty()) ShowError(outcome.error);
  return SearchRef(outcome.search.get());
}

SearchRef CDlgSearchCenter::RunChainSearch(IUnknown* listSearch, IUnknown* hit, int kettenTyp) {
  CComQIPtr<IZavSuche> search(listSearch);
  CComQIPtr<IZavTreffer> treffer(hit);
  if (!search || !treffer) return {};
  // The call owns counted references to both interfaces, so they last as long as the function
  // object does, whatever the list that passed them releases meanwhile.
  return RunFollowUpCall(QStringLiteral("CDlgSearchCenter::DoSucheKette"),
                         [search = CComPtr<IZavSuche>(search.get()), treffer = CComPtr<IZavTreffer>(treffer.get()),
                          kettenTyp] { return DoSucheKette(search, treffer, static_cast<KettenTyp>(kettenTyp)); });
}

// Built like RunChainSearch: objects without the needed interface give an empty result and no
// message. The term is copied into the call, so the caller's string need not outlive it.
SearchRef CDlgSearchCenter::RunSourceSearch(IUnknown* listSearch, IUnknown* source, const QString& term) {
  CComQIPtr<IZavSuche> search(listSearch);
  CComQIPtr<IZavQuelle> quelle(source);
  if (!search || !quelle) return {};
  return RunFollowUpCall(QStringLiteral("CDlgSearchCenter::DoSucheExternQuelle"),
                         [search = CComPtr<IZavSuche>(search.get()), quelle = CComPtr<IZavQuelle>(quelle.get()), term] {
                           return DoSucheExternQuelle(search, quelle, term);
                         });
}

// ----- documents similar to a hit -----

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheAehnliche(IZavTreffer* hit) {
  // The message boxes and dialogs below run their own event loops, in which the list can drop its
  // hit; this reference keeps it valid until DoSuche has been called.
  const CComPtr<IZavTreffer> heldHit(hit);
  IZavRechercheCross* similar = SimilarSession();
  if (!similar || !hit) return nullptr;
  CComPtr<IZavSuchvorlageCross> made;
  Check(similar->MakeSuchvorlage(&made));
  if (!made || !FillSimilarSuchvorlage(made, hit)) return nullptr;
  CComPtr<IZavSuchzeit> from, to;
  // The period is read back from the template, so the question shows exactly what would be
  // searched if the user accepts without changes.
  Check(made->get_m_SuchzeitVon(&from));
  Check(made->get_m_SuchzeitBis(&to));
  const QString question = zui::FormatText(zui::loadString(IDS_SIMILAR_QUESTION), FromCStr(FormatSuchzeit(from)),
                                           FromCStr(FormatSuchzeit(to)));
  const std::shared_ptr<const bool> alive = m_alive;
  zui::ModalDialog<CSimilarSearchMessageBox> box(question, this);
  const int answer = box.Exec();
  if (!*alive || box.Gone()) return nullptr;
  // The flag lives in the box and has to be read before Discard. It only matters after an accepted
  // answer; any other answer ends the search.
  const bool change = box->m_bChange;
  box.Discard();
  if (answer != QDialog::Accepted) return nullptr;
  if (change) {
    CComPtr<IZavQuelle> source;
    Check(hit->get_m_Quelle(&source));
    CComBSTR sourceName, title;
    if (source) Check(source->get_m_Name(&sourceName));
    Check(hit->get_m_Titel(&title));
    // The dialog receives the very template that goes to DoSuche afterwards, so settings it stores
    // there take effect without being copied back. Cancelling it abandons the whole search, not
    // just the changes.
    zui::ModalDialog<CSimilarSearchDlg> settings(SimilarHeading(FromBstr(sourceName), FromBstr(title)), similar, made,
                                                 false, this, false, SearchCenterServices().SourceTrees());
    const int taken = settings.Exec();
    if (!*alive || settings.Gone()) return nullptr;
    settings.Discard();
    if (taken != QDialog::Accepted) return nullptr;
  }
  SearchCenterSearch search;
  search.vorlage = made.get();
  search.hit = hit;
  return DoSuche(search);
}

// Runs a template that is already filled, so no period is computed and no question asked. Both
// objects are required: a null pointer or one of the wrong kind gives an empty result silently.
SearchRef CDlgSearchCenter::RunSimilarSearchWith(IUnknown* vorlage, IUnknown* hit) {
  try {
    SearchCenterSearch search;
    search.vorlage = CComQIPtr<IZavSuchvorlage>(vorlage).get();
    search.hit = CComQIPtr<IZavTreffer>(hit).get();
    if (!search.vorlage || !search.hit) return {};
    return SearchRef(DoSuche(search).get());
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return {};
  }
}

// Lets the user edit the template in place and starts no search. The dialog's answer is not passed
// on, so a caller cannot tell from this method whether the user accepted or cancelled.
void CDlgSearchCenter::EditSimilarTemplate(IUnknown* recherche, IUnknown* vorlage, QWidget* parent) {
  const CComQIPtr<IZavRecherche> session(recherche);
  const CComQIPtr<IZavSuchvorlage> made(vorlage);
  if (!session || !made) return;
  // A child of the opener: the opener going away while it is open deletes it.
  zui::ModalDialog<CSimilarSearchDlg> settings(zui::loadString(IDS_SIMILAR_DOCUMENTS), session, made, false,
                                               parent ? parent : this, false, SearchCenterServices().SourceTrees());
  settings.Exec();
}

SearchRef CDlgSearchCenter::RunSimilarSearch(IUnknown* hit) {
  try {
    // A null or foreign hit turns into a null pointer in the conversion; DoSucheAehnliche answers
    // that with no search, which becomes an empty SearchRef. A cancelled dialog looks the same to
    // the caller.
    return SearchRef(DoSucheAehnliche(CComQIPtr<IZavTreffer>(hit)).get());
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return {};
  }
}
