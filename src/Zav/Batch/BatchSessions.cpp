#include "Batch/BatchSessions.h"

#include "Batch/BatchErrorWatch.h"
#include "Batch/BatchHitCount.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

namespace zav::batch {

namespace {

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

CComBSTR Bstr(const QString& text) {
  return CComBSTR(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

BatchEntry ReadEntry(IZavDBEntry* entry) {
  CComBSTR kuerzel, name;
  if (entry) {
    entry->get_m_Kuerzel(&kuerzel);
    entry->get_m_Name(&name);
  }
  return {Text(kuerzel), Text(name)};
}

// The four entry lists of a source: ressorts, meta ressorts, service-message
// ressorts, mutations.
enum EntryList { kListRessorts, kListMeta, kListService, kListMutations };

HRESULT EntryCount(IZavQuelle* quelle, EntryList list, LONG* count) {
  switch (list) {
  case kListRessorts: return quelle->get_m_NrOfRessorts(count);
  case kListMeta: return quelle->get_m_NrOfMetaRessorts(count);
  case kListService: return quelle->get_m_NrOfServiceMeldungRessorts(count);
  default: return quelle->get_m_NrOfMutationen(count);
  }
}

HRESULT EntryAt(IZavQuelle* quelle, EntryList list, LONG index, IZavDBEntry** entry) {
  switch (list) {
  case kListRessorts: return quelle->get_m_Ressort(index, entry);
  case kListMeta: return quelle->get_m_MetaRessort(index, entry);
  case kListService: return quelle->get_m_ServiceMeldungRessort(index, entry);
  default: return quelle->get_m_Mutation(index, entry);
  }
}

std::vector<BatchEntry> ReadEntries(IZavQuelle* quelle, EntryList list) {
  std::vector<BatchEntry> entries;
  LONG count = 0;
  if (FAILED(EntryCount(quelle, list, &count))) return entries;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavDBEntry> entry;
    EntryAt(quelle, list, i, &entry);
    entries.push_back(ReadEntry(entry));
  }
  return entries;
}

template <class Session, class Vorlage>
CComPtr<IZavSuchvorlage> MakeTemplate(IZavRecherche* session) {
  CComPtr<Session> typed;
  CComPtr<Vorlage> made;
  CComPtr<IZavSuchvorlage> vorlage;
  if (FAILED(CComPtr<IZavRecherche>(session).QueryInterface(&typed)) || FAILED(typed->MakeSuchvorlage(&made)) || !made)
    return {};
  made.QueryInterface(&vorlage);
  return vorlage;
}

template <class Session, class Vorlage>
CComPtr<IZavSuche> Search(IZavRecherche* session, IZavSuchvorlage* tmpl) {
  CComPtr<Session> typed;
  CComPtr<Vorlage> vorlage;
  CComPtr<IZavSuche> found;
  if (FAILED(CComPtr<IZavRecherche>(session).QueryInterface(&typed)) ||
      FAILED(CComPtr<IZavSuchvorlage>(tmpl).QueryInterface(&vorlage)))
    return {};
  USHORT errorPos = 0;
  if (FAILED(typed->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &found))) return {};
  return found;
}

} // namespace

CBatchSessions::CBatchSessions(IZavConnection* connection, QString kostenstelle, TimeFactory newTime)
    : m_connection(connection), m_kostenstelle(std::move(kostenstelle)), m_newTime(std::move(newTime)) {}

bool CBatchSessions::Open(int kind) {
  Kind& k = m_kinds[kind];
  if (k.tried) return k.session != nullptr;
  k.tried = true;
  if (!m_connection) return false;
  const CComBSTR kostenstelle = Bstr(m_kostenstelle);
  HRESULT hr = E_FAIL;
  if (kind == kKindAgentur) {
    CComPtr<IZavRechercheAgentur> s;
    hr = m_connection->CreateRechercheAgentur(kostenstelle.m_str, &s);
    k.session = s.get();
  } else if (kind == kKindCross) {
    CComPtr<IZavRechercheCross> s;
    hr = m_connection->CreateRechercheCross(kostenstelle.m_str, &s);
    k.session = s.get();
  } else {
    CComPtr<IZavRechercheTermin> s;
    hr = m_connection->CreateRechercheTermin(kostenstelle.m_str, &s);
    k.session = s.get();
  }
  if (FAILED(hr) || !k.session) {
    k.session.Release();
    return false;
  }
  LONG count = 0;
  if (FAILED(k.session->get_m_NrOfQuellen(&count))) count = 0;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    if (FAILED(k.session->get_m_Quelle(i, &quelle)) || !quelle) continue;
    CComBSTR kuerzel, name;
    quelle->get_m_Kuerzel(&kuerzel);
    quelle->get_m_Name(&name);
    k.sources.push_back({Text(kuerzel), Text(name), ReadEntries(quelle, kListRessorts), ReadEntries(quelle, kListMeta),
                         ReadEntries(quelle, kListService), ReadEntries(quelle, kListMutations)});
    k.quellen.push_back(quelle);
  }
  return true;
}

const std::vector<BatchSource>* CBatchSessions::Sources(int kind) {
  if (kind < 0 || kind >= kBatchKinds || !Open(kind)) return nullptr;
  return &m_kinds[kind].sources;
}

CComPtr<IZavSuchzeit> CBatchSessions::MakeTime(const BatchTime& time) {
  CComPtr<IZavSuchzeit> made;
  if (!m_newTime || FAILED(m_newTime(&made)) || !made) return {};
  const HRESULT hr = time.absolute ? made->Init(time.year, time.month, time.day, time.hour, time.minute)
                                   : made->InitRelativ(Bstr(time.keyword).m_str);
  if (FAILED(hr)) return {};
  return made;
}

bool CBatchSessions::AcceptsTime(const BatchTime& time) { return MakeTime(time) != nullptr; }

CComPtr<IZavDBEntry> CBatchSessions::Entry(const BatchJob& job, const BatchEntryRef& ref, int list) {
  const Kind& k = m_kinds[job.kind];
  if (ref.source < 0 || std::size_t(ref.source) >= k.quellen.size()) return {};
  CComPtr<IZavDBEntry> entry;
  if (FAILED(EntryAt(k.quellen[std::size_t(ref.source)], EntryList(list), ref.index, &entry))) return {};
  return entry;
}

CComPtr<IZavSuchvorlage> CBatchSessions::BuildTemplate(const BatchJob& job) {
  if (job.kind < 0 || job.kind >= kBatchKinds || !Open(job.kind)) return {};
  IZavRecherche* session = m_kinds[job.kind].session;
  CComPtr<IZavSuchvorlage> tmpl =
      job.kind == kKindAgentur ? MakeTemplate<IZavRechercheAgentur, IZavSuchvorlageAgentur>(session)
      : job.kind == kKindCross ? MakeTemplate<IZavRechercheCross, IZavSuchvorlageCross>(session)
                               : MakeTemplate<IZavRechercheTermin, IZavSuchvorlageTermin>(session);
  if (!tmpl) return {};
  // A failing call while filling ends the job, not the run.
  const CComPtr<IZavSuchzeit> von = MakeTime(job.von), bis = MakeTime(job.bis);
  if (!von || !bis || FAILED(tmpl->putref_m_SuchzeitVon(von)) || FAILED(tmpl->putref_m_SuchzeitBis(bis)) ||
      FAILED(tmpl->put_m_Suchbegriff(Bstr(job.term).m_str)) || FAILED(tmpl->put_m_Stemming(job.stem ? 1 : 0)))
    return {};
  const Kind& k = m_kinds[job.kind];
  LONG index = 0;
  for (int source : job.sources)
    if (FAILED(tmpl->putref_m_Quelle(index++, k.quellen[std::size_t(source)]))) return {};
  index = 0;
  for (const BatchEntryRef& ref : job.metaRessorts)
    if (FAILED(tmpl->putref_m_MetaRessort(index++, Entry(job, ref, kListMeta)))) return {};
  // Ressorts, service-message ressorts and mutations share one running index.
  index = 0;
  const struct {
    const std::vector<BatchEntryRef>& refs;
    int list;
  } shared[] = {{job.ressorts, kListRessorts}, {job.serviceRessorts, kListService}, {job.mutations, kListMutations}};
  for (const auto& part : shared)
    for (const BatchEntryRef& ref : part.refs)
      if (FAILED(tmpl->putref_m_Ressort(index++, Entry(job, ref, part.list)))) return {};
  return tmpl;
}

int CBatchSessions::RunJob(const BatchJob& job) {
  const CComPtr<IZavSuchvorlage> tmpl = BuildTemplate(job);
  if (!tmpl) return -1;
  IZavRecherche* session = m_kinds[job.kind].session;
  // Only an error this job's search reported counts: the connection's stored
  // one may be an earlier job's.
  const CBatchErrorWatch errors(m_connection);
  const CComPtr<IZavSuche> found =
      job.kind == kKindAgentur ? Search<IZavRechercheAgentur, IZavSuchvorlageAgentur>(session, tmpl)
      : job.kind == kKindCross ? Search<IZavRechercheCross, IZavSuchvorlageCross>(session, tmpl)
                               : Search<IZavRechercheTermin, IZavSuchvorlageTermin>(session, tmpl);
  const QString errorText = errors.Text();
  // A search its own call reported stopped (a cut connection, a lost
  // session) or the user cancelled has no count of its own, whatever object
  // came back: only the server's hit-limit report in that error gives one.
  LONG canceled = 0;
  if (m_connection) m_connection->get_m_Canceled(&canceled);
  if (errors.Level() >= StopOp || canceled) return ExtractHitCount(errorText);
  LONG count = -1;
  if (found && SUCCEEDED(found->get_m_NrOfTreffer(&count))) return BatchHitCount(int(count), errorText);
  return -1;
}

} // namespace zav::batch
