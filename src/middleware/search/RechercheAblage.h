#pragma once
// The storage-folder session: the content of one folder as a search result.
// The server opens the folder as a search when the session is made; the
// session takes its hit count, the hits the user may not see and the
// folder's note, and holds its result object from then on.
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/search/Recherche.h"
#include "middleware/templates/SuchvorlageKinds.h"

// What a storage-folder session is set up with (the creation, a re-opening, a clone).
struct AblageSetup {
  RechercheList* rechercheList = nullptr;
  const QuellenVector* quellen = nullptr;
  USHORT rechercheId = 0;
  CString ablageName;
  CString kostenstelle;
  LONG anzahl = 0;
  const zav::wire::_CSuchzeit* period = nullptr; // not kept beyond the result object
  ISearchSessionHost* host = nullptr;
  bool makeSuche = true;
};

// What the opening of a folder on the server answered.
struct AblageOpening {
  USHORT rechercheId = 0;
  LONG anzahl = 0;
  LONG nichtBerechtigt = 0;
  CString note;
  bool hasPeriod = false;
  zav::wire::_CSuchzeit period{};
  // The period's texts, which `period` points into.
  CString fromDate, fromTime, toDate, toTime;
};

class CRechercheAblage : public CRecherche<IZavRechercheAblage> {
 public:
  ~CRechercheAblage() override;

  // Opens the folder on the server (r_CreateRechercheAblage): false when the
  // check failed; reported through the host.
  static bool OpenOnServer(ISearchSessionHost& host, const CString& ablageName, AblageOpening& opening);

  void Setup(const AblageSetup& setup);
  const CString& GetAblageName() const { return m_AblageName; }
  // Returns the old name.
  CString SetAblageName(const CString& name);
  CString SetNote(const CString& note);
  void SetAnzahlNichtBerechtigt(LONG count) { m_AnzahlNichtBerechtigt = count; }

  HRESULT DoSuche(LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT get_m_AnzahlNichtBerechtigt(LONG* pVal) override;
  HRESULT get_m_Note(BSTR* pVal) override;

  // Opens the folder again for this session: its new id, 0 on failure.
  USHORT CreateServerRecherche(int mode) override;
  // A session of the same folder over the given server session, without a result object.
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAblage>>& clone);
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override { return NewSuchvorlageOf<CSuchvorlageAblage>(made); }

  CString SessionName() override { return m_AblageName; }
  void FinalRelease();

 protected:
  // After a repaired connection the folder opens again, with the folder right only.
  RepairPlan Repairing() const override { return {kAblagen, 502, 503}; }

 private:
  void DropSuche();

  CString m_AblageName;
  CString m_Note;
  LONG m_AnzahlNichtBerechtigt = 0;
  CComPtr<CComObject<CSucheAblage>> m_Suche; // held by the session
};
