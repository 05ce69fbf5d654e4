#pragma once
// A list for hits made in a test without a server: it hands out the source
// and template it was given and answers as a list with no session to ask.
// Hits made with MakeTreffer are bound to it and filled from their fields;
// the owner must outlive them or detach first (its destructor does).
#include "middleware/hits/Treffer.h"

#include <memory>
#include <vector>

class CTrefferTestOwner : public ITrefferOwner {
 public:
  CTrefferTestOwner() = default;
  ~CTrefferTestOwner() { m_Link->Detach(); }

  CConnection* Connection() override { return nullptr; }
  ITrefferHost* MainConnection() override { return host; }
  VorschauType WantVorschau() override { return vorschau; }
  SortCriteria GetSortCriteria() override { return sort; }
  LONG GetSuchtyp() override { return suchtyp; }
  HRESULT GetTreffer(LONG) override { return E_FAIL; }
  CComPtr<IZavQuelle> FindQuelle(const CString&, bool& hasSession) override {
    hasSession = true;
    return quelle;
  }
  HRESULT GetMeldung(LONG, const CString&, MeldungsFormat, bool, char16_t, const CString&, CString&) override {
    return E_FAIL;
  }
  IZavSuche* Suche() override { return nullptr; }
  CComPtr<IZavSuchvorlage> GetSuchvorlage() override { return vorlage; }
  CComPtr<IZavRecherche> Recherche() override { return nullptr; }
  bool NrOfMutations(LONG, LONG&) override { return false; }
  CComPtr<IZavTreffer> MutationAt(LONG, LONG) override { return nullptr; }
  LONG GetMutationIndex(LONG, IZavTreffer*) override { return -1; }
  HRESULT ChainCount(LONG, const CString&, KettenTyp, LONG& anzahl) override {
    anzahl = 0;
    return S_OK;
  }
  std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG, const CString&) override { return std::nullopt; }
  HRESULT PictureChain(LONG, LONG, IZavSuche**) override { return S_OK; }

  // A hit of this list at index, filled from a record with these fields.
  CComPtr<CComObject<CTreffer>> MakeTreffer(std::vector<CString> fields, LONG index = 0,
                                            std::vector<CString> mutationNames = {}, char16_t art = u'A') {
    CComPtr<CComObject<CTreffer>> hit;
    if (FAILED(zav::com::MakeObject(hit))) return nullptr;
    hit->Init(index, m_Link, false, CString());
    TrefferRecord record;
    record.fields = std::move(fields);
    record.art = art;
    record.mutationNames = std::move(mutationNames);
    for (const CString& field : record.fields)
      if (field.Left(6) == u"TITEL=") record.titel = field.Mid(6);
    hit->Fill(std::move(record), TrefferFillSettings{});
    return hit;
  }
  std::shared_ptr<CTrefferOwnerLink> Link() { return m_Link; }

  CComPtr<IZavQuelle> quelle;
  CComPtr<IZavSuchvorlage> vorlage;
  ITrefferHost* host = nullptr;
  VorschauType vorschau = TitleOnly;
  SortCriteria sort = Time;
  LONG suchtyp = 1;

 private:
  std::shared_ptr<CTrefferOwnerLink> m_Link = std::make_shared<CTrefferOwnerLink>(*this);
};
