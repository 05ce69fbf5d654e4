#pragma once
// CQuelle (IZavQuelle): one source of messages a user can search, filled from
// the server's value lists, with the user's rights and the availability period
// applied to it. Clients only read it.
#include "middleware/expert/DBEntry.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/wrappers/Wrappers.h"

// One department of an agency source record: key, name and priority.
struct DepartmentRecord {
  CString key;
  CString name;
  LONG number = 0;
};

// An agency source as the agency value list describes it (see BuildAgencySourceList).
struct AgencySourceRecord {
  CString kuerzel;
  CString titelanzeige;
  CString name;
  signed char typ = 0;
  char16_t medium = 0;
  LONG hidden = 0;
  CString zusatzinfo;
  CString preisInfo;
  CString bezeichnung;
  std::vector<DepartmentRecord> departments;
  std::vector<DepartmentRecord> metaDepartments;
  std::vector<DepartmentRecord> serviceDepartments;
};

// The right to fetch attachments of a kind in full ("*" = every kind, 'V' = full).
struct AttachmentRight {
  CString kind;
  char16_t letter = u'V';
  LONG number = -1;
};

class CQuelle : public CPersistStream<IZavQuelle>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavQuelle>, zav::com::ComEntry<IPersistStream, IZavQuelle>,
                                         zav::com::ComEntry<IZavPersistStream, IZavQuelle>>;
  using Entries = CDBEntry::Values;

  HRESULT PersistData(IStream* pstm, LONG save) override;
  HRESULT get_m_QuellenTyp(QuellenTyp* pVal) override;
  HRESULT get_m_Kuerzel(BSTR* pVal) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT get_m_Titelanzeige(BSTR* pVal) override;
  HRESULT get_m_Bezeichnung(BSTR* pVal) override;
  HRESULT get_m_VerfuegbarkeitFrom(BSTR* pVal) override;
  HRESULT get_m_VerfuegbarkeitTo(BSTR* pVal) override;
  HRESULT get_m_Berechtigt(LONG* pVal) override;
  HRESULT get_m_Typ(char* pVal) override;
  HRESULT get_m_Medium(trefferTyp* pVal) override;
  HRESULT get_m_Hidden(LONG* pVal) override;
  HRESULT get_m_Icon(BSTR* pVal) override;
  HRESULT get_m_PreisInfo(BSTR* pVal) override;
  HRESULT get_m_NrOfRessorts(LONG* pVal) override;
  HRESULT get_m_Ressort(LONG index, IZavDBEntry** pVal) override;
  HRESULT get_m_NrOfMetaRessorts(LONG* pVal) override;
  HRESULT get_m_MetaRessort(LONG index, IZavDBEntry** pVal) override;
  HRESULT get_m_NrOfServiceMeldungRessorts(LONG* pVal) override;
  HRESULT get_m_ServiceMeldungRessort(LONG index, IZavDBEntry** pVal) override;
  HRESULT get_m_NrOfMutationen(LONG* pVal) override;
  HRESULT get_m_Mutation(LONG index, IZavDBEntry** pVal) override;
  HRESULT get_m_NrOfFields(LONG* pVal) override;
  HRESULT get_m_Field(LONG index, IZavDBEntry** pVal) override;

  // --- filling and rights (the value-list code of the connection) --------------
  bool InitAgentur(const AgencySourceRecord& entry);
  // Applies the first record for this source and removes it from rights.
  void ApplyBerechtigungAgentur(zavnet::CXBerechtigungenAg& rights);
  // Applies one rights record of this source (as a wrapper or straight from the wire).
  void ApplyBerechtigungAgentur(const zavnet::CXBerechtigungenAgElement& record);
  void ApplyBerechtigungAgentur(const zav::wire::_CBerechtigungenAg& record);
  // Permitted, sub-entries set to subEntries, attachment rights for every kind.
  void Grant(char subEntries);
  // True when an entry was passed or the source was granted.
  bool InitZeitung(const zav::wire::_CZtgResMutRub* entry, const zav::wire::_CBerechtigungenZtg* rights);
  bool InitFirma(const zav::wire::_CQuellenLOV* entry, const zav::wire::_CBerechtigungenFa* rights);
  bool InitTermin(const zav::wire::_CQuellenLOVTermin* entry, const zav::wire::_CRessortLOVTermin* departments,
                  const zav::wire::_CTextList* rights);
  void InitTerminKategorie(const CString& code, const CString& name, char16_t letter);
  void SetVerfuegbarkeit(const CString& from, const CString& to, LONG number);
  void SetName(const CString& name) { m_Name = name; }
  // Permission of the sub-entries (ressorts, service-message ressorts, mutations).
  void GrantSubEntries(char value);
  void SetDefaultAttachmentRights();
  // Marks the source and every entry list not granted (an empty agency list).
  void Withdraw();

  static CComPtr<CComObject<CQuelle>> Make();

  QuellenTyp m_QuellenTyp = QTNotSpecified;
  CString m_Icon;
  CString m_Kuerzel;
  CString m_Name;
  CString m_VerfuegbarkeitFrom;
  CString m_VerfuegbarkeitTo;
  LONG m_VerfuegbarkeitNr = 0;
  CString m_Zusatzinfo;
  LONG m_Berechtigt = 0;
  LONG m_Hidden = 1;
  char16_t m_Typ = 0;
  trefferTyp m_Medium = text;
  Entries m_Ressorts;
  Entries m_MetaRessorts;
  Entries m_ServiceMeldungRessorts;
  Entries m_Mutationen;
  std::vector<AttachmentRight> m_AnhBerechtigungen{AttachmentRight{u"*", u'V', -1}};
  // The user's rights for the source ask for a warning before a full format
  // is downloaded; the warning shows the source's price text.
  bool m_DownloadWarnen = false;
  CString m_Bezeichnung;
  CString m_Titelanzeige;
  CString m_PreisInfo;
};

// The source exists and its Kuerzel equals the text exactly.
bool IsQuelleKuerzel(const CQuelle* source, const CString& kuerzel);
// Bare line feeds and CR-LF both become CR-LF.
CString NormalizeLineEnds(const CString& text);
// A database entry (Kuerzel, name, priority, not granted) appended to the list.
void AppendRessortEntry(const DepartmentRecord& record, CQuelle::Entries& entries);

using QuellenVector = CPersistVector<CQuelle>;
