#pragma once
// The field-group session: a search over one of the server's field groups
// with a free term and the session's expert values. The server answers with
// the group's database fields and their values' hit counts, which the
// session keeps across the searches of one group. The session holds its
// result object until FreeSuche, and hands the same one out on every search.
#include "middleware/expert/DBEntry.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <vector>

class CRechercheFieldGroups : public CRecherche<IZavRechercheFieldGroups> {
 public:
  HRESULT DoSuche(BSTR fieldGroupName, BSTR suchbegriff, VorschauType wantVorschau, SortCriteria sortType,
                  RechercheTyp rechercheTyp, LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT get_m_NrOfNames(LONG* pVal) override;
  HRESULT get_m_Name(LONG index, BSTR* pVal) override;
  HRESULT get_m_NrOfDynamicDBEntries(LONG* val) override;
  HRESULT get_m_DynamicDBEntry(LONG index, IZavDBEntry** val) override;
  HRESULT FreeSuche() override;
  // Its templates and favourites are the cross family's.
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override { return NewSuchvorlageOf<CSuchvorlageCross>(made); }

  // Opens a cross session on the server (field groups are searched in one): its id, 0 on failure.
  USHORT CreateServerRecherche(int mode) override;
  // A new session of the kind over the given server session, with this one's
  // lists; its field-group members start empty.
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheFieldGroups>>& clone);
  // The cross session of a follow-up search, over the given server session with this one's lists.
  HRESULT MakeCrossRecherche(USHORT rechercheId, IZavRecherche** out);

  // The expert values sent to the server with their field names noted (what the search restricted).
  std::vector<ExpertValue> ExpertValuesToSend(std::vector<CString>& restricted) const;
  // A field of a reply with its values, copied out of the client's pool.
  struct ReplyValue {
    CString value, op, name;
    LONG anzahl = 0;
  };
  struct ReplyField {
    CString name;
    std::vector<ReplyValue> values;
  };
  static std::vector<ReplyField> CopyFields(const zav::wire::_CStruktFelderWerteAnzahl* fields);
  // The reply's fields merged into the dynamic fields; restricted fields show -1.
  void MergeDynamicFields(const std::vector<ReplyField>& fields, const std::vector<CString>& restricted);

  CString m_FieldGroupName;
  bool m_NamesLoaded = false;
  std::vector<CString> m_Names;
  std::vector<CComPtr<CComObject<CDBEntry>>> m_DynamicDBEntries;

 protected:
  // After a repaired connection the session opens again, with its right and texts.
  RepairPlan Repairing() const override { return {kFieldGroups, 510, 511}; }

 private:
  bool LoadFieldGroupNames();
  CComPtr<IZavSuche> m_SucheRef; // the session's own reference to its result
};
