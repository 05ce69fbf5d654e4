#include "Batch/BatchVorlage.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"

namespace zav::batch {

namespace {

QString VorlageText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

std::optional<BatchTime> ReadTime(IZavSuchzeit* time) {
  if (!time) return std::nullopt;
  LONG absolute = 0;
  if (FAILED(time->get_m_Absolut(&absolute))) return std::nullopt;
  BatchTime out;
  out.absolute = absolute != 0;
  if (!out.absolute) {
    CComBSTR kuerzel;
    if (FAILED(time->get_m_Kuerzel(&kuerzel))) return std::nullopt;
    out.keyword = VorlageText(kuerzel);
    return out;
  }
  LONG d = 0, m = 0, y = 0, h = 0, min = 0;
  if (FAILED(time->get_m_Tag(&d)) || FAILED(time->get_m_Monat(&m)) || FAILED(time->get_m_Jahr(&y)) ||
      FAILED(time->get_m_Stunde(&h)) || FAILED(time->get_m_Minute(&min)))
    return std::nullopt;
  out.day = int(d), out.month = int(m), out.year = int(y), out.hour = int(h), out.minute = int(min);
  return out;
}

using CountOf = HRESULT (IZavSuchvorlage::*)(LONG*);
using EntryOf = HRESULT (IZavSuchvorlage::*)(LONG, IZavDBEntry**);

bool ReadCodes(IZavSuchvorlage* vorlage, CountOf count, EntryOf entry, QStringList& into) {
  LONG n = 0;
  if (FAILED((vorlage->*count)(&n))) return false;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavDBEntry> e;
    CComBSTR kuerzel;
    if (FAILED((vorlage->*entry)(i, &e)) || !e || FAILED(e->get_m_Kuerzel(&kuerzel))) return false;
    into << VorlageText(kuerzel);
  }
  return true;
}

} // namespace

std::optional<BatchTemplate> ReadBatchTemplate(IZavSuchvorlage* vorlage) {
  if (!vorlage) return std::nullopt;
  BatchTemplate t;
  ProdType typ{};
  CComBSTR term;
  LONG stemming = 0, sources = 0;
  if (FAILED(vorlage->get_m_Typ(&typ)) || FAILED(vorlage->get_m_Suchbegriff(&term)) ||
      FAILED(vorlage->get_m_Stemming(&stemming)) || FAILED(vorlage->get_m_NrOfQuellen(&sources)))
    return std::nullopt;
  t.typ = typ == Agenturen ? 'A' : typ == Termine ? 'T' : typ == CrossRe ? 'Z' : '?';
  t.term = VorlageText(term);
  t.stemming = stemming != 0;
  CComPtr<IZavSuchzeit> von, bis;
  vorlage->get_m_SuchzeitVon(&von);
  vorlage->get_m_SuchzeitBis(&bis);
  t.von = ReadTime(von);
  t.bis = ReadTime(bis);
  for (LONG i = 0; i < sources; ++i) {
    CComPtr<IZavQuelle> quelle;
    CComBSTR kuerzel;
    if (FAILED(vorlage->get_m_Quelle(i, &quelle)) || !quelle || FAILED(quelle->get_m_Kuerzel(&kuerzel)))
      return std::nullopt;
    t.sources << VorlageText(kuerzel);
  }
  if (!ReadCodes(vorlage, &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort, t.ressorts) ||
      !ReadCodes(vorlage, &IZavSuchvorlage::get_m_NrOfMetaRessorts, &IZavSuchvorlage::get_m_MetaRessort,
                 t.metaRessorts) ||
      !ReadCodes(vorlage, &IZavSuchvorlage::get_m_NrOfServiceMeldungRessorts,
                 &IZavSuchvorlage::get_m_ServiceMeldungRessort, t.serviceRessorts) ||
      !ReadCodes(vorlage, &IZavSuchvorlage::get_m_NrOfMutationen, &IZavSuchvorlage::get_m_Mutation, t.mutations))
    return std::nullopt;
  return t;
}

} // namespace zav::batch
