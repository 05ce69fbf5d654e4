#pragma once
// A list and a sign-in for hits made in a test without a server. The list
// hands out the source and template it was given (its FindQuelle stands for
// the session's and the alarm definition's), fills its hits from the records
// a test puts in (counting the loads), answers message texts from a test's
// text and counts them; it has no session to ask the server with.
// The sign-in keeps read marks in a memory cache of its own. Hits made with
// MakeTreffer are bound to the list and filled; the list detaches them when
// it goes.
#include "middleware/hits/Treffer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CTrefferTestHost : public ITrefferHost {
 public:
  bool FindReadMark(const CMemoryKey& key) override {
    CMemoryKey probe = key;
    bool found = false;
    cache.Find(probe, found);
    return found;
  }
  void AddReadMark(const CMemoryKey& key) override {
    cache.Add(key, CMemoryData(), true);
    ++readMarks;
  }
  bool HasPersistentCache() override { return persistent; }
  void RemoveStaleEntry(const CString&, const CString&, const CString&, const CString&) override { ++staleChecks; }
  CComPtr<IZavQuelle> ZorbQuelle() override { return zorbQuelle; }
  CString GeoOutputText(const CString& kuerzel) override {
    geoAsked.push_back(kuerzel);
    return geoTemplate;
  }
  bool IsImageSimilaritySource(const CString& kuerzel) override { return kuerzel == similaritySource; }
  CString RealUserName() override { return realUserName; }
  CString SessionType() override { return sessionType; }
  CString SessionPrefix() override { return sessionPrefix; }

  CMemoryCache cache{1500, 0};
  bool persistent = true;
  int readMarks = 0;
  int staleChecks = 0;
  CComPtr<IZavQuelle> zorbQuelle;
  CString geoTemplate = u"<a href='%s'>map</a>";
  std::vector<CString> geoAsked;
  CString similaritySource, realUserName;
  CString sessionType = u"ZAV", sessionPrefix;
};

class CTrefferTestOwner : public ITrefferOwner {
 public:
  CTrefferTestOwner() = default;
  ~CTrefferTestOwner() { Detach(); }

  CConnection* Connection() override { return connection; }
  ITrefferHost* MainConnection() override { return host; }
  VorschauType WantVorschau() override { return vorschau; }
  SortCriteria GetSortCriteria() override { return sort; }
  LONG GetSuchtyp() override { return suchtyp; }
  LONG MapTrefferIndex(LONG index) override { return index + indexOffset; }
  // Fills the hit at index from the record a test put there.
  HRESULT GetTreffer(ULONG at, bool) override {
    const LONG index = static_cast<LONG>(at);
    ++loads;
    if (duringLoad) duringLoad(index);
    std::lock_guard lock(m_Mutex);
    const auto record = records.find(index);
    const auto hit = hits.find(index);
    if (record == records.end() || hit == hits.end()) return E_FAIL;
    hit->second->Fill(&record->second, TrefferFillSettings{});
    return S_OK;
  }
  CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) override {
    return sourceKuerzel.IsEmpty() || kuerzel == sourceKuerzel ? CComPtr<IZavQuelle>(quelle.p) : CComPtr<IZavQuelle>();
  }
  bool CanFindQuelle() override { return canFindQuelle; }
  HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText, char16_t,
                     const CString&, CString& text) override {
    ++texts;
    lastIndex = index;
    lastMutation = mutation;
    lastFormat = format;
    lastMeta = metaText;
    text = metaText ? meldung + u"\u00BFBR---------------------------\u00BFBRMeta" : meldung;
    return meldungResult;
  }
  IZavSuche* Suche() override { return suche; }
  IZavSuche* ReportedSuche() override { return reported ? reported : suche; }
  CComPtr<IZavSuchvorlage> SucheVorlage() override { return vorlage; }
  CComPtr<IZavRecherche> Recherche() override { return recherche; }
  bool NrOfMutations(LONG, LONG& anzahl) override {
    anzahl = static_cast<LONG>(hits.size());
    return true;
  }
  CComPtr<IZavTreffer> MutationAt(LONG, LONG variant) override {
    const auto hit = hits.find(variant);
    return hit == hits.end() ? nullptr : CComPtr<IZavTreffer>(hit->second.get());
  }
  LONG GetMutationIndex(LONG, IZavTreffer* hit) override {
    for (const auto& [index, kept] : hits)
      if (kept.get() == hit) return index;
    return -1;
  }
  CString StationKuerzel() override { return stationKuerzel; }
  std::vector<CString> OwnedStations() override { return ownedStations; }
  HRESULT ChainCount(LONG, const CString&, KettenTyp, LONG& anzahl) override {
    anzahl = 0;
    return S_OK;
  }
  std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG, const CString&) override {
    ++extRequests;
    return extRecords;
  }
  bool IsImageChainSource(const CString& kuerzel) override { return recherche && kuerzel == chainSource; }
  HRESULT PictureChain(LONG, LONG, IZavSuche**) override { return S_OK; }

  // A hit of this list at index: filled from a record with these fields, or
  // (fill false) left for its first read to load it from `records`.
  CComPtr<CComObject<CTreffer>> MakeTreffer(std::vector<CString> fields, LONG index = 0,
                                            std::vector<CString> mutationNames = {}, char16_t art = u'A',
                                            bool fill = true) {
    CComPtr<CComObject<CTreffer>> hit;
    if (FAILED(zav::com::MakeObject(hit))) return nullptr;
    Bind(hit, index);
    TrefferRecord record;
    for (const CString& field : fields)
      if (field.Left(6) == u"TITEL=") record.title = field.Mid(6);
    record.fields = CTrefferItems(fields);
    record.kind = art;
    record.mutationNames = std::move(mutationNames);
    std::lock_guard lock(m_Mutex);
    hits[index] = hit;
    if (fill) hit->Fill(std::move(record), TrefferFillSettings{});
    else records[index] = std::move(record);
    return hit;
  }
  // Binds a hit made elsewhere to this list, which lets it go when it goes.
  void Bind(CTreffer* hit, LONG index, bool loaded = false, const CString& title = {}) {
    hit->Init(index, this, loaded, title);
    std::lock_guard lock(m_Mutex);
    m_Bound.emplace_back(hit);
  }
  // Lets the hits go, as a list does when it goes.
  void Detach() {
    std::vector<CComPtr<IZavTreffer>> bound;
    {
      std::lock_guard lock(m_Mutex);
      bound.swap(m_Bound);
    }
    for (const auto& hit : bound) ListTrefferOf(hit)->Detach();
  }

  CComPtr<IZavQuelle> quelle;
  CString sourceKuerzel; // the short code quelle answers for (empty: any)
  bool canFindQuelle = true;
  CString chainSource;
  CComPtr<IZavSuchvorlage> vorlage;
  CComPtr<IZavRecherche> recherche;
  IZavSuche* suche = nullptr;
  IZavSuche* reported = nullptr;
  ITrefferHost* host = nullptr;
  CConnection* connection = nullptr;
  VorschauType vorschau = TitleOnly;
  SortCriteria sort = Time;
  LONG suchtyp = 1;
  LONG indexOffset = 0;
  CString stationKuerzel;
  std::vector<CString> ownedStations;
  std::map<LONG, TrefferRecord> records;
  std::map<LONG, CComPtr<CComObject<CTreffer>>> hits;
  std::atomic<int> loads{0};
  // Runs as a load begins (what the list does meanwhile), before the records are looked at.
  std::function<void(LONG)> duringLoad;
  CString meldung = u"Text";
  HRESULT meldungResult = S_OK;
  std::atomic<int> texts{0};
  LONG lastIndex = -1;
  CString lastMutation;
  MeldungsFormat lastFormat = VollFormat;
  bool lastMeta = false;
  std::optional<std::vector<AnhangRecord>> extRecords;
  int extRequests = 0;

 private:
  std::mutex m_Mutex;
  std::vector<CComPtr<IZavTreffer>> m_Bound;
};
