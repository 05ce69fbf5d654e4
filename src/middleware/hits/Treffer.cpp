// A hit's life: binding to its list, filling from its record, the load on
// demand through its list, the copy the editorial-task list makes, its end.
#include "middleware/hits/Treffer.h"

#include "middleware/connection/Connection.h"
#include "middleware/services/MessageFormats.h"
#include "utility/Registry.h"

namespace {

constexpr std::u16string_view kNoTitle = u"Kein Titel vorhanden\u00BFBR";

} // namespace

TrefferFillSettings TrefferFillSettings::Read() {
  return {CRegistry::GetPrivateProfileStringEx(u"NEVO", u"ZWEITRESSORTFILTER", u"", 1)};
}

// The counted members release what they hold; the list and the connections
// were never counted.
CTreffer::~CTreffer() {
  // An attachment a client keeps answers as one without hit from now on; a
  // copy's attachments belong to the hit they were made by.
  for (const CComPtr<IZavAnhang>& anhang : m_Attachments) static_cast<CAnhang*>(anhang.get())->Orphan(this);
}

IListTreffer* NewListTreffer() {
  CComPtr<CComObject<CTreffer>> made;
  if (FAILED(zav::com::MakeObject(made))) return nullptr;
  return static_cast<IListTreffer*>(made.Detach());
}

IListTreffer* ListTrefferOf(IZavTreffer* treffer) { return dynamic_cast<IListTreffer*>(treffer); }

void CTreffer::Init(LONG index, ITrefferOwner* list, bool loaded, const CString& title) {
  ITrefferOwner* owner = list; // the list calls: it is there
  const LONG reported = owner ? owner->MapTrefferIndex(index) : 0;
  const LONG vorschau = owner ? owner->WantVorschau() : TitleOnly;
  std::shared_ptr<const void> maker = owner ? owner->MakerToken() : nullptr;
  std::uint8_t edition = 0;
  if (ITrefferHost* host = owner ? owner->MainConnection() : nullptr) {
    const CString prefix = host->SessionPrefix();
    if (host->SessionType() == u"KIV") edition |= kEditionKiv;
    if (!prefix.IsEmpty()) edition |= kEditionPrefixed;
    if (prefix == u"oxa-") edition |= kEditionOxa;
  }
  std::lock_guard lock(m_Lock);
  m_Edition = edition;
  m_Loaded.store(loaded, std::memory_order_release);
  if (!title.IsEmpty()) m_FieldMap.SetText(CTrefferFields::kTitle, title);
  m_Suche = list;
  m_MadeBy = maker;
  m_TrefferIndex = index;
  if (owner) {
    m_IndexSuche = reported;
    m_VorschauTyp = vorschau;
  }
  m_Quelle.Release();
}

void CTreffer::Fill(const TrefferRecord* record) { Fill(record, TrefferFillSettings::Read()); }

void CTreffer::Fill(const TrefferRecord* record, const TrefferFillSettings& settings) { FillFrom(record, settings); }

void CTreffer::Fill(TrefferRecord&& record, const TrefferFillSettings& settings) {
  FillFrom(std::move(record), settings);
}

template <class Record>
void CTreffer::FillFrom(Record&& record, const TrefferFillSettings& settings) {
  constexpr bool kPointer = std::is_pointer_v<std::remove_reference_t<Record>>;
  const TrefferRecord* given = nullptr;
  TrefferRecord* owned = nullptr; // a record handed over, whose members may be taken
  if constexpr (kPointer) {
    given = record;
  } else {
    given = &record;
    owned = &record;
  }

  // The record's texts and fields, parsed before the hit is touched.
  char16_t art = u'T';
  CTrefferFields fields;
  if (!ParseTrefferRecord(given, art, fields)) {
    std::lock_guard lock(m_Lock);
    art = m_TrefferArt;
    fields = m_FieldMap;
  }
  if (fields.Text(CTrefferFields::kTitle).empty()) fields.SetText(CTrefferFields::kTitle, kNoTitle);

  // The source: the list's session's, else the alarm-definition session's.
  ITrefferOwner* owner = Owner(); // the list fills its hit: it is there
  ITrefferHost* host = owner ? owner->MainConnection() : nullptr;
  bool lookedUp = false;
  CComPtr<IZavQuelle> quelle;
  if (owner) {
    // The list looks in its session, else in the alarm definition's.
    lookedUp = owner->CanFindQuelle();
    if (lookedUp) quelle = owner->FindQuelle(CString(fields.Lookup(u"QUELLE")));
  }

  std::vector<CComPtr<IZavAnhang>> made;
  bool readMark = false;
  CString meldungsKey, stamp;
  {
    std::lock_guard lock(m_Lock);
    m_TrefferArt = art;
    m_FieldMap = std::move(fields);
    if (given) m_Affinity = given->affinity;
    if (lookedUp) m_Quelle = quelle;
    if (m_TrefferArt == u'M' && !m_Quelle && host) m_Quelle = host->ZorbQuelle();
    InitTypedFields(settings);
    if (given) {
      BuildAnhaenge(given->anhaenge);
      if (owned) m_MutationNames = std::move(owned->mutationNames);
      else m_MutationNames = given->mutationNames;
      m_Gelesen = given->read;
      readMark = given->read;
    }
    if (readMark) {
      meldungsKey = CString(MeldungsKey());
      stamp = m_FieldMap.Get(u"TSTAMP");
    }
    // Last: a reader that sees the hit loaded sees all of it.
    m_Loaded.store(true, std::memory_order_release);
  }

  // A message the server reports read reads as read in every list of the sign-in.
  if (readMark && host && host->HasPersistentCache()) {
    MeldungsFormat format = VollFormat;
    char16_t kind = u'T';
    {
      std::lock_guard lock(m_Lock);
      format = m_MeldungsFormat;
      kind = m_TrefferArt;
    }
    host->AddReadMark(CMemoryKey(meldungsKey, CString(), MeldungsFormatToText(format, kind == u'T', true), -1, stamp));
  }
}

HRESULT CTreffer::EnsureLoaded(bool lockList) {
  if (IsLoaded()) return S_OK;
  HRESULT hr = S_OK;
  WithList([&](ITrefferOwner& owner) {
    CConnection* connection = owner.Connection();
    bool locked = false;
    if (lockList && connection) {
      // Never beside the poller: a load that cannot have the lock in time
      // fails now and is tried again by the next read.
      locked = connection->m_PollEventList.LockList(&connection->m_Log);
      if (!locked) {
        hr = kTrefferLoadLockTimeout;
        return;
      }
    }
    if (!IsLoaded()) {
      // The list renumbers its hits when hits before them go: a block loaded
      // for the index this hit has left meanwhile did not fill it. The load
      // is made again for the new index; a hit still moving counts as not
      // loaded (its next read tries again), not as loaded without its record.
      bool moved = false;
      for (int pass = 0; pass < 3; ++pass) {
        const LONG index = GetTrefferIndex();
        hr = owner.GetTreffer(static_cast<ULONG>(index), true);
        moved = SUCCEEDED(hr) && !IsLoaded() && GetTrefferIndex() != index;
        if (!moved) break;
      }
      if (moved) hr = E_FAIL;
      else if (SUCCEEDED(hr)) m_Loaded.store(true, std::memory_order_release);
    }
    if (locked) connection->m_PollEventList.UnlockList(&connection->m_Log);
  });
  return hr;
}

bool CTreffer::CopyFrom(const CTreffer& source) {
  if (&source == this) return true;
  // The time objects are this hit's own, with the source's values.
  auto ownTime = [](TimeMember member) {
    if (member.object) {
      CComPtr<CComObject<CSuchzeit>> mine;
      if (SUCCEEDED(zav::com::MakeObject<CSuchzeit>(mine)) && member.object->CopyTo(mine.get())) member.object = mine;
      else member.object.Release(); // made again from the text at its first read
    }
    return member;
  };
  std::scoped_lock lock(m_Lock, source.m_Lock);
  m_FieldMap = source.m_FieldMap;
  m_MutationNames = source.m_MutationNames;
  m_Typ = source.m_Typ;
  m_Kettenart = source.m_Kettenart;
  m_Prio = source.m_Prio;
  m_Quelle = source.m_Quelle;
  // A source without a time leaves this hit's as it is.
  if (!source.m_Time.Empty() || source.m_Time.object) m_Time = ownTime(source.m_Time);
  if (!source.m_LastModifiedTime.Empty() || source.m_LastModifiedTime.object)
    m_LastModifiedTime = ownTime(source.m_LastModifiedTime);
  m_Laenge = source.m_Laenge;
  m_WordCount = source.m_WordCount;
  m_Text = source.m_Text;
  m_ZweitRessort = source.m_ZweitRessort;
  m_Zusatztext = source.m_Zusatztext;
  m_Spaltenheader = source.m_Spaltenheader;
  m_Affinity = source.m_Affinity;
  m_Filtername = source.m_Filtername;
  m_FilterTyp = source.m_FilterTyp;
  m_TripHighlighting = source.m_TripHighlighting;
  m_TrefferArt = source.m_TrefferArt;
  m_MeldungsFormat = source.m_MeldungsFormat;
  m_VorschauTyp = source.m_VorschauTyp;
  m_Gelesen = source.m_Gelesen;
  m_Loaded.store(source.m_Loaded.load(std::memory_order_acquire), std::memory_order_release);
  m_AttachmentsLoaded = source.m_AttachmentsLoaded;
  m_Attachments = source.m_Attachments; // the same objects, each with a reference of this hit
  m_MetaText = source.m_MetaText;
  m_TextMetaText = source.m_TextMetaText;
  m_TrefferIndex = 0;
  // An unbound copy does not take the source's list: that list would not
  // know of it and could not let it go.
  if (!m_Suche) m_Edition = source.m_Edition;
  return true;
}

void CTreffer::TimeMember::Set(std::u16string_view newText, bool newAllDay) {
  if (newText.empty()) return; // the member keeps its time
  newText = newText.substr(0, chars.size());
  if (newText == Text() && newAllDay == allDay) return;
  std::copy(newText.begin(), newText.end(), chars.begin());
  length = static_cast<std::uint8_t>(newText.size());
  allDay = newAllDay;
  object.Release();
}

CComPtr<IZavSuchzeit> CTreffer::TimeMember::Object() {
  if (!object && !Empty()) {
    CComPtr<CComObject<CSuchzeit>> made;
    if (FAILED(zav::com::MakeObject<CSuchzeit>(made))) return nullptr; // no time, tried again next time
    made->InitFromText(CString(Text()), 0);
    if (allDay) made->SetName(u"GANZT\u00C4GIG");
    object = made;
  }
  return CComPtr<IZavSuchzeit>(object.get());
}
