#pragma once
// The connection's state of search templates: the template rights of the
// login reply, the template lists of the three products with their default
// templates, and the connection as the host its templates and their filters
// call through. Its code: Templates.cpp.
#include "middleware/templates/TemplateHost.h"
#include "platform/CString.h"

class CSuchvorlageCore;
class CZavConnection;

// The connection as its templates see it: session and rights, the value
// lists, the research client with its trace and error contract, the alarm
// polling and the template lists.
class CConnectionTemplateHost final : public ITemplateHost {
 public:
  explicit CConnectionTemplateHost(CZavConnection& connection) : m_Connection(connection) {}

  TemplateSession Session() override;
  bool Permitted(TemplateRight right) override;
  const QuellenVector* Quellen(char16_t group) override;
  CComPtr<IZavQuelle> FindQuelleByKuerzel(const CString& kuerzel) override;
  const SuchzeitRefs* RelativeTimes(ProdType product, bool von) override;
  // The first session of the product (StorageFolders.cpp).
  USHORT FirstRechercheId(ProdType product) override;
  COvRecheClient* RecheClient() override;
  std::unique_lock<std::mutex> HoldRecheClient() override;
  zav::trace::TraceTarget Trace() override;
  CFuncPtr& Log() override;
  void BeginOperation() override;
  void EndOperation() override;
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, ErrorLevel minLevel) override;
  void ReportError(const CString& text, ErrorLevel level) override;
  ErrorLevel CurrentErrorLevel() override;
  void SetAlarmPolling(USHORT seconds) override;
  CSuchvorlagenListe* Suchvorlagen(char16_t product) override;
  bool HoldOwner(CComPtr<IUnknown>& hold) override;

 private:
  CZavConnection& m_Connection;
};

struct TemplateState {
  // What a session's end resets (ResetSession): the lists and default templates.
  void Reset() { ClearSuchvorlagen(); }

  // The list of a product: 'C' cross, 'T' event calendar, any other agency.
  CSuchvorlagenListe& SuchvorlagenOf(char16_t product);
  // Registers a saved template in its product's list: one entry per name and
  // owner, in the collation order of the lower-cased names; def makes it the default.
  void AddSuchvorlage(CSuchvorlageCore& suchvorlage, bool def, char16_t product);
  void ClearSuchvorlagen();

  CString m_FlagAllgSuchvorlagen;
  CString m_FlagGruppenSuchvorlagen;
  CSuchvorlagenListe m_AgenturSuchvorlagen, m_CrossSuchvorlagen, m_TerminSuchvorlagen;
};
