#include "middleware/hits/SessionTreffer.h"

#include "middleware/query/Suchzeit.h"

CString CTreffer::Field(const CString& name) const {
  for (const CString& field : m_Fields) {
    const int equals = field.Find(u'=');
    if (equals == name.GetLength() && field.Left(equals) == name) return field.Mid(equals + 1);
  }
  return {};
}

HRESULT CTreffer::FieldOut(const char16_t* name, BSTR* out) const {
  if (!out) return E_POINTER;
  return zav::com::Guard([&] {
    *out = zav::com::AllocBstr(Field(name).str());
    return *out ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CTreffer::get_m_Titel(BSTR* titel) { return FieldOut(u"TITEL", titel); }

HRESULT CTreffer::get_m_MeldungsKey(BSTR* key) { return FieldOut(u"MELDUNGSKEY", key); }

HRESULT CTreffer::get_m_Suchvorlage(IZavSuchvorlage** vorlage) {
  if (!vorlage) return E_POINTER;
  *vorlage = nullptr;
  return m_Suchvorlage ? m_Suchvorlage.CopyTo(vorlage) : S_OK;
}

HRESULT CTreffer::get_m_Time(IZavSuchzeit** time) {
  if (!time) return E_POINTER;
  *time = nullptr;
  return zav::com::Guard([&] {
    const CComPtr<IZavSuchzeit> made = Time();
    return made ? made.CopyTo(time) : S_OK;
  });
}

HRESULT CTreffer::get_m_Quelle(IZavQuelle** quelle) {
  if (!quelle) return E_POINTER;
  *quelle = nullptr;
  return m_Quelle ? m_Quelle.CopyTo(quelle) : S_OK;
}

void CTreffer::Bind(ITrefferOwner* owner, LONG index) {
  std::lock_guard lock(m_OwnerMutex);
  m_Owner = owner;
  m_OwnerLink = owner;
  m_Index = index;
}

void CTreffer::Init(LONG index, ITrefferOwner* list, bool loaded, const CString& title) {
  Bind(list, index);
  m_Loaded = loaded;
  if (!title.IsEmpty()) m_Fields.assign(1, CString(u"TITEL=") + title);
}

void CTreffer::Fill(const TrefferRecord* record) {
  if (m_Loaded.load()) return;
  if (record) {
    std::vector<CString> fields{CString(u"TITEL=") + record->title};
    fields.insert(fields.end(), record->fields.begin(), record->fields.end());
    m_Fields = std::move(fields);
    ITrefferOwner* owner = Owner();
    const CString quelle = Field(u"QUELLE");
    m_Quelle = owner && !quelle.IsEmpty() ? owner->FindQuelle(quelle) : nullptr;
    m_Suchvorlage = owner ? owner->SucheVorlage() : nullptr;
    InitRecord(record->mutationNames, record->kind ? record->kind : u'T');
    InitAnhaenge(record->anhaenge);
    m_Read = record->read;
  }
  m_Loaded = true;
}

bool CTreffer::HasMutationName(const CString& name) {
  for (const CString& own : m_MutationNames)
    if (own == name) return true;
  return false;
}

IListTreffer* NewListTreffer() {
  CComObject<CTreffer>* hit = nullptr;
  if (FAILED(CComObject<CTreffer>::CreateInstance(&hit))) return nullptr;
  hit->AddRef();
  return hit;
}

IListTreffer* ListTrefferOf(IZavTreffer* treffer) { return dynamic_cast<IListTreffer*>(treffer); }

HRESULT CTreffer::DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG, LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  return zav::com::Guard([&] {
    const CString term(std::u16string(zav::com::BstrView(suchbegriff)));
    std::lock_guard lock(m_OwnerMutex);
    return m_Owner ? m_Owner->ChainCount(m_Index, term, kettenTyp, *anzahl) : S_OK;
  });
}

CComPtr<IZavSuchzeit> CTreffer::Time() {
  const CString datum = Field(u"DATUM");
  if (datum.GetLength() < 8) return nullptr;
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject<CSuchzeit>(time)) || FAILED(time->InitFromText(datum, 0))) return nullptr;
  return CComPtr<IZavSuchzeit>(time.get());
}

void CTreffer::SetAlarmFilter(const CString& name, AlarmFilterTyp typ) {
  std::lock_guard lock(m_FilterMutex);
  m_Filtername = name;
  m_FilterTyp = typ;
}

CString CTreffer::AlarmFiltername() {
  std::lock_guard lock(m_FilterMutex);
  return m_Filtername;
}

AlarmFilterTyp CTreffer::AlarmFilterKind() {
  std::lock_guard lock(m_FilterMutex);
  return m_FilterTyp;
}
