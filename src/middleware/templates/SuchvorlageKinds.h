#pragma once
// The four kinds of search template, one per product family: what each adds
// to the common body: its product, its procedures of saving and loading, its
// wire record, cloning, the departments its sources allow, and the digest
// filter of the cross kind. Storage-folder templates take part in no server
// traffic at all.
#include "middleware/templates/Suchvorlage.h"

class CSuchvorlageAgentur : public CSuchvorlage<IZavSuchvorlageAgentur> {
 public:
  CSuchvorlageAgentur() : CSuchvorlage(Agenturen) {}

  char16_t ProductLetter() const override { return u'A'; }
  HRESULT ReceiveSuchvorlage(RpcCallOutcome& outcome) override;
  HRESULT ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) override;
  HRESULT SaveSuchvorlage(LONG def, ErrorLevel* retVal) override;
  HRESULT CloneSuchvorlage(IZavSuchvorlage** cloned) override;
  void CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts) override;
  void ResetRessorts() override;

  void FromWire(const zav::wire::_CSuchvorlageAgentur* record, IZavAlarmfilter* alarmfilter, ITemplateHost* host);
  void CopyTo(CSuchvorlageAgentur& target);

 protected:
  KindRules Rules() const override { return {.ressorts = true, .metaRessorts = true}; }
};

class CSuchvorlageCross : public CSuchvorlage<IZavSuchvorlageCross> {
 public:
  CSuchvorlageCross() : CSuchvorlage(CrossRe) {}

  char16_t ProductLetter() const override { return u'C'; }
  HRESULT ReceiveSuchvorlage(RpcCallOutcome& outcome) override;
  HRESULT ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) override;
  HRESULT SaveSuchvorlage(LONG def, ErrorLevel* retVal) override;
  HRESULT CloneSuchvorlage(IZavSuchvorlage** cloned) override;

  void FromWire(const zav::wire::_CSuchvorlageCrossRe* record, ITemplateHost* host);
  void CopyTo(CSuchvorlageCross& target);

  // The kind's two texts its wire form carries, and whether it is still its own
  // (cleared once an external template was loaded into it).
  CString m_Text1;
  CString m_Text2;
  LONG m_Eigen = 1;

 protected:
  KindRules Rules() const override { return {.digest = true}; }
};

class CSuchvorlageTermin : public CSuchvorlage<IZavSuchvorlageTermin> {
 public:
  CSuchvorlageTermin() : CSuchvorlage(Termine) {}

  char16_t ProductLetter() const override { return u'T'; }
  HRESULT ReceiveSuchvorlage(RpcCallOutcome& outcome) override;
  HRESULT ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) override;
  HRESULT SaveSuchvorlage(LONG def, ErrorLevel* retVal) override;
  HRESULT CloneSuchvorlage(IZavSuchvorlage** cloned) override;
  void CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts) override;

  void FromWire(const zav::wire::_CSuchvorlageTermin* record, ITemplateHost* host);

 protected:
  KindRules Rules() const override { return {.ressorts = true}; }
};

class CSuchvorlageAblage : public CSuchvorlage<IZavSuchvorlageAblage> {
 public:
  CSuchvorlageAblage() : CSuchvorlage(Ablage) {}

  char16_t ProductLetter() const override { return 0; }
  HRESULT ReceiveSuchvorlage(RpcCallOutcome&) override { return S_OK; }
  HRESULT ReceiveExtSuchvorlage(const CString&, RpcCallOutcome&) override { return S_OK; }
  HRESULT SaveSuchvorlage(LONG, ErrorLevel*) override { return S_OK; }
  HRESULT CloneSuchvorlage(IZavSuchvorlage**) override { return S_OK; }
  HRESULT SetDefault(bool) override { return S_OK; }

 protected:
  KindRules Rules() const override { return {.times = false, .needsConnection = false}; }
};

// A new template of a kind for the user on the connection (none for a
// free-standing one): nothing to load, its info naming the signed-in user.
template <class Kind>
CComPtr<CComObject<Kind>> MakeSuchvorlage(ITemplateHost* host) {
  CComPtr<CComObject<Kind>> made;
  if (SUCCEEDED(zav::com::MakeObject(made))) made->InitForUser(host);
  return made;
}
