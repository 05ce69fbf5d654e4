// What a station keeps on the server for each message of a monitoring list:
// its status per recipient, its note (read once per selection), its
// category, its status history and the stations that handled it. The loaded
// hits of the selection show a changed note or category at once.
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/results/NevoStatusHistory.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

// The words are found by position, so the table must keep the order of the enum's values: 0 gives
// ERZEUGT, 12 gives AUSGEDRUCKT. A value outside the table, such as -1 or 13, gives an empty
// string rather than a read past the end.
CString CSucheNevo::NevoStatusToText(NevoStatus status) {
  static constexpr const char16_t* kWords[] = {
      u"ERZEUGT",          u"GEFILTERT",         u"EMPFANGEN_NEVO",      u"EMPFANGEN_ZAV ",       u"VERSCHOBEN",
      u"VERSENDET_EMAIL",  u"VERSENDET_EMAIL_LEER", u"VERSENDET_NEVO",   u"VERSENDET_ZAV",        u"VERSENDET_VEM_LOKAL",
      u"VERSENDET_ZORB_LOKAL", u"VERSENDET_ZORB", u"AUSGEDRUCKT"};
  const auto value = static_cast<LONG>(status);
  if (value < 0 || value >= static_cast<LONG>(std::size(kWords))) return CString();
  return CString(kWords[value]);
}

// --- status ---------------------------------------------------------------------------------------

HRESULT CSucheNevo::SetNevoStatusSelectedTL(NevoStatus status, BSTR note) {
  // The recipients are a copy, so the list may change while the calls run. Having none is the
  // caller's error, while an empty selection further down is simply nothing to do and answers
  // S_OK.
  const std::vector<CString> recipients = NevoRecipients();
  if (recipients.empty()) return E_INVALIDARG;
  const ServerCall call = PrepareServerCall();
  if (!call) return S_OK;
  // This also sorts the member selection itself and drops its repeats: after 5, 2, 5 the list
  // holds 2, 5 for later readers too.
  const std::vector<LONG> selection = SortedSelection();
  if (selection.empty()) return S_OK;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  bool refused = false, broken = false;
  try {
    const CString word = NevoStatusToText(status);
    const CString text = View(note);
    // The arena must outlive the loop, because the one wire list built with it is passed again for
    // each recipient.
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(selection, arena);
    // One call a recipient; a refused one does not stop the others, but the
    // marking as a whole is then no success: the caller must not go on as
    // if the hits carried the status (a move into the completed folder, say).
    for (const CString& recipient : recipients) {
      const auto [rc, result] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_NevoSetStatus(target, client, call.sessionId, call.rechercheId, wire, word.c_str(),
                                                  recipient.c_str(), text.c_str(), error);
      });
      // A refusal shows in two ways: the check returns false and the loop goes on, or it throws
      // stop_exception and the remaining recipients are not asked. Both end in the same result.
      if (!connection.CheckError(rc, &result, 426, true, None, TRUE)) refused = true;
    }
  } catch (const stop_exception&) {
    // The server's refusal stopped the operation: the check has told the
    // user why before it threw, so the caller tells nothing more.
    refused = true;
  } catch (const std::exception&) {
    broken = true; // the exchange broke off: no one has told the user yet
  }
  // A broken exchange outranks an earlier refusal: if the first recipient is refused and the
  // second call breaks off, the answer is E_FAIL. Recipients served before that keep the new
  // status. The recipient list is not emptied here, unlike after a send.
  if (broken) return E_FAIL;
  return refused ? kZavRefusedTold : S_OK;
}

// --- notes ----------------------------------------------------------------------------------------

HRESULT CSucheNevo::LoadNevoNotes() {
  {
    std::lock_guard lock(m_Mutex);
    if (m_NotesLoaded) return S_OK;
  }
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  {
    // The notes held belong to an earlier selection: a fetch that breaks off leaves none.
    std::lock_guard lock(m_Mutex);
    m_NevoNotes.clear();
  }
  try {
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(SortedSelection(), arena);
    std::vector<CString> notes;
    // The texts are copied into CStrings within the call, so nothing refers to the wire list once
    // the lambda has returned.
    const auto [rc, status] = CallHeld(HoldResearchClient(*call.binding.host, 2, RpcClientNotes),
                                       [&](const auto& target, auto* client, auto** error) {
                                         zav::wire::_CTextList* texts = nullptr;
                                         const int r = zav::trace::Traced_r_NevoGetNotiz(target, client, call.sessionId,
                                                                                         call.rechercheId, wire, &texts, error);
                                         // The list is walked only when the call returned 0. A
                                         // null text still adds an empty string, so the notes
                                         // after it keep their positions.
                                         for (const auto* t = texts; r == 0 && t; t = t->pNext)
                                           notes.emplace_back(t->Text ? t->Text.Get() : u"");
                                         return r;
                                       });
    const bool passed = connection.CheckError(rc, &status, 436, true, None, TRUE);
    std::lock_guard lock(m_Mutex);
    m_NevoNotes = passed ? std::move(notes) : std::vector<CString>();
    // A refused fetch counts as this selection's notes too: it is not asked again.
    m_NotesLoaded = true;
  } catch (const std::exception&) {
  }
  // An exception also ends here, but with m_NotesLoaded still false and the list empty, so the
  // next read asks the server again. Only a list without a usable session gets E_FAIL.
  return S_OK;
}

// Counting is what triggers the fetch for a new selection, so callers ask for the count before
// they read single notes. The result of the load is not passed on: after a fetch that broke off,
// the count is 0.
HRESULT CSucheNevo::get_m_NrOfNevoNotes(LONG* anzahl) {
  if (!anzahl) return E_INVALIDARG;
  LoadNevoNotes();
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_NevoNotes.size());
  return S_OK;
}

HRESULT CSucheNevo::get_m_NevoNote(LONG index, BSTR* note) {
  if (!note) return E_INVALIDARG;
  {
    // Callers count first: the bound is what the list held before this call.
    std::lock_guard lock(m_Mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= m_NevoNotes.size()) return E_INVALIDARG;
  }
  // Normally this returns at once, because the count has loaded the notes already. If the
  // selection changed in between, it replaces the list, and the new one may be shorter.
  LoadNevoNotes();
  CString text;
  {
    std::lock_guard lock(m_Mutex);
    // The index is checked again because of that reload: index 2 passes against three old notes
    // but must be refused if only one note came back.
    if (static_cast<std::size_t>(index) >= m_NevoNotes.size()) return E_INVALIDARG;
    text = m_NevoNotes[static_cast<std::size_t>(index)];
  }
  return Out(note, text);
}

// Writes the note with one call for each selected hit, where deleting sends the whole selection at
// once. An index outside the list does not stop the rest: with 10 hits and the selection 4, 12,
// hit 4 is written, 12 is skipped and the answer is E_INVALIDARG.
HRESULT CSucheNevo::SetNoteNevoSelectedTL(BSTR note) {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  HRESULT result = S_OK;
  bool stored = false;
  const std::vector<LONG> selection = SortedSelection();
  const CString text = View(note);
  try {
    for (const LONG index : selection) {
      // The size is read anew for each index, as the lock is not held during the calls and the
      // list may change between them.
      LONG size = 0;
      {
        std::lock_guard lock(m_Mutex);
        size = static_cast<LONG>(m_TrefferListe.size());
      }
      // The list may have shrunk since the selection was made: that index is left out.
      if (index < 0 || index >= size) {
        result = E_INVALIDARG;
        continue;
      }
      const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_NevoSetNotiz(target, client, call.sessionId, call.rechercheId, static_cast<DWORD>(index),
                                                 text.c_str(), error);
      });
      if (connection.CheckError(rc, &status, 438, true, None, TRUE)) stored = true;
    }
  } catch (const std::exception&) {
  }
  if (stored) SetNoteOfSelection(text);
  std::lock_guard lock(m_Mutex);
  // The notes held are marked stale even if nothing was stored, so the next read takes them from
  // the server again.
  m_NotesLoaded = false;
  return result;
}

// Removes the notes of the whole selection in one call. In the loaded hits a deleted note is an
// empty one, so the same helper that shows a new note also clears it.
HRESULT CSucheNevo::DeleteNoteNevoSelectedTL() {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  const std::vector<LONG> selection = SortedSelection();
  try {
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(selection, arena);
    const COperationScope operation(connection);
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_NevoDeleteNotiz(target, client, call.sessionId, call.rechercheId, wire, error);
    });
    if (connection.CheckError(rc, &status, 439, true, None, TRUE)) {
      SetNoteOfSelection(CString());
      // The lock is taken only now because SetNoteOfSelection locks the list itself and writes to
      // the hits. After a refusal the flag stays as it was, since the notes on the server have not
      // changed.
      std::lock_guard lock(m_Mutex);
      m_NotesLoaded = false;
    }
  } catch (const std::exception&) {
  }
  return S_OK;
}

// --- category ---------------------------------------------------------------------------------------

HRESULT CSucheNevo::SetCategorySelectedTL(USHORT category) {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  const std::vector<LONG> selection = SortedSelection();
  if (selection.empty()) return S_OK;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  try {
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(selection, arena);
    const COperationScope operation(connection);
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_NevoSetKategorie(target, client, call.sessionId, call.rechercheId, wire, category, error);
    });
    // The hits take the new category only after the server has accepted it, so they do not show
    // one that was refused.
    if (connection.CheckError(rc, &status, 451, true, None, TRUE)) SetCategoryOfSelection(category);
  } catch (const std::exception&) {
  }
  return S_OK;
}

// --- what the loaded hits show --------------------------------------------------------------------

std::vector<TrefferPtr> CSucheNevo::SelectedHits(bool loadedOnly) {
  std::vector<TrefferPtr> hits;
  std::lock_guard lock(m_Mutex);
  for (const LONG index : m_SelectedTL) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_TrefferListe.size()) continue;
    const CTrefferEntry& entry = m_TrefferListe[static_cast<std::size_t>(index)];
    // With loadedOnly, an entry without a first hit is left out whole, whatever its other slots
    // hold.
    if (loadedOnly && !entry.First()) continue;
    for (std::size_t slot = 0; slot < entry.Size(); ++slot)
      if (IListTreffer* hit = entry.At(slot)) hits.emplace_back(hit);
  }
  return hits;
}

// The hits are written outside the list's lock: a hit may be calling into its list.
void CSucheNevo::SetNoteOfSelection(const CString& note) {
  // The flag must agree with the text, so both fields are written together: a note "abc" sets "1",
  // an empty note sets "0".
  const CString flag(note.IsEmpty() ? u"0" : u"1");
  for (const TrefferPtr& hit : SelectedHits(true)) {
    hit->SetField(u"NOTIZ", note);
    hit->SetField(u"NEVO_HAS_NOTIZ", flag);
  }
}

void CSucheNevo::SetCategoryOfSelection(USHORT category) {
  // Unlike the note, the category also goes to hits in entries that have no first hit.
  for (const TrefferPtr& hit : SelectedHits(false)) hit->SetNevoCategory(category);
}

// --- history and stations -----------------------------------------------------------------------------

HRESULT CSucheNevo::GetNevoStatusHistory(LONG trefferIndex, NevoHistoryStatus status, IZavNevoStatusHistory** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    if (trefferIndex < 0 || static_cast<std::size_t>(trefferIndex) >= m_TrefferListe.size()) return E_INVALIDARG;
  }
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  try {
    // The object is made before the call so that the lambda can fill it while the wire entries are
    // at hand.
    CComPtr<CComObject<CNevoStatusHistory>> history;
    if (FAILED(zav::com::MakeObject(history))) return S_OK;
    const auto [rc, result] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CNevoStatusHistory* entries = nullptr;
      const int r = zav::trace::Traced_r_GetNevoStatusHistory(target, client, call.sessionId, call.rechercheId,
                                                              static_cast<DWORD>(trefferIndex),
                                                              static_cast<USHORT>(status), &entries, error);
      if (r == 0) history->Load(entries);
      return r;
    });
    // Detach hands the reference to the caller. Without it the smart pointer releases the object,
    // which is what happens after a refusal.
    if (connection.CheckError(rc, &result, 440, true, None, TRUE)) *val = history.Detach();
  } catch (const std::exception&) {
  }
  return S_OK;
}

// Appends the stations of one message to the caller's list, repeats included; the caller sorts
// them out. A missing session or a bad index gives E_ABORT and an unusable connection E_FAIL. A
// refusal or another exception adds nothing and still gives S_OK, so one such message does not
// spoil the total of the others.
HRESULT CSucheNevo::AddStationsHandled(LONG trefferIndex, std::vector<CString>& stations) {
  const ServerCall call = PrepareServerCall();
  if (!call) return E_ABORT;
  {
    std::lock_guard lock(m_Mutex);
    // The bound is the server's hit count, the same one AddSelectedTL checks, so a selected hit
    // need not have an entry in the list yet.
    if (trefferIndex < 0 || trefferIndex >= m_TrefferAnzahl) return E_ABORT;
  }
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  try {
    // The names are collected apart, so a refused call leaves the caller's list untouched.
    std::vector<CString> names;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CTextList* texts = nullptr;
      const int r = zav::trace::Traced_r_GetNevoBearbeitetStatus(target, client, call.sessionId, call.rechercheId,
                                                                 static_cast<DWORD>(trefferIndex), &texts, error);
      for (const auto* t = texts; r == 0 && t; t = t->pNext) names.emplace_back(t->Text ? t->Text.Get() : u"");
      return r;
    });
    if (connection.CheckError(rc, &status, 450, true, None, TRUE))
      stations.insert(stations.end(), names.begin(), names.end());
  } catch (const pre_exception&) {
    return E_FAIL; // the connection is not usable
  } catch (const std::exception&) {
  }
  return S_OK;
}

// Asks the server for each selected message and keeps the merged names for
// get_m_StationHandledSelectedTL. Messages handled by B, A and by A give the list A, B and the
// count 2. An empty selection gives 0, while -1 goes with E_FAIL.
HRESULT CSucheNevo::get_m_NrOfStationsHandledSelectedTL(LONG* pVal) {
  if (!pVal) return E_POINTER;
  std::vector<LONG> selection;
  {
    std::lock_guard lock(m_Mutex);
    // Cleared first, so that a failure below leaves no names of an earlier selection to be read.
    m_StationsHandled.clear();
    selection = m_SelectedTL;
  }
  std::vector<CString> stations;
  for (const LONG index : selection)
    if (AddStationsHandled(index, stations) != S_OK) {
      *pVal = -1;
      return E_FAIL;
    }
  // The iterator pair, not the ranges form: clang's ranges with this standard library refuse CString.
  std::sort(stations.begin(), stations.end());
  // std::unique drops only equal neighbours, so the sort has to come before it.
  stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
  std::lock_guard lock(m_Mutex);
  m_StationsHandled = std::move(stations);
  *pVal = static_cast<LONG>(m_StationsHandled.size());
  return S_OK;
}

// Reads only what the last count collected and never asks the server, so
// get_m_NrOfStationsHandledSelectedTL must be called first, and again after the selection changes.
HRESULT CSucheNevo::get_m_StationHandledSelectedTL(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  CString name;
  {
    std::lock_guard lock(m_Mutex);
    // Before the first count, or after one that failed, the list is empty and each index ends
    // here.
    if (index < 0 || static_cast<std::size_t>(index) >= m_StationsHandled.size()) return E_FAIL;
    name = m_StationsHandled[static_cast<std::size_t>(index)];
  }
  return Out(pVal, name);
}

// A monitoring list holds no tasks: the task list answers these.
HRESULT CSucheNevo::get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = -1;
  return S_OK;
}

// The index is ignored; whatever it is, the caller gets a null string and S_OK.
HRESULT CSucheNevo::get_m_StationTasksNotOwnedSelectedTL(LONG, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return S_OK;
}
