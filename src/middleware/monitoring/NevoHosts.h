#pragma once
// The monitoring connection as its storages (monitoring sessions) and their
// templates see it: its own session, clients, trace, bracket and error
// contract, with the value lists, rights and texts of the connection object
// it belongs to (a value the connection object can no longer give is empty).
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/TemplateHost.h"

#include <array>

class CNevoConnection;

class CNevoTemplateHost final : public ITemplateHost {
 public:
  explicit CNevoTemplateHost(CNevoConnection& connection) : m_Connection(connection) {}

  bool HoldOwner(CComPtr<IUnknown>& hold) override;
  TemplateSession Session() override;
  bool Permitted(TemplateRight right) override;
  const QuellenVector* Quellen(char16_t group) override;
  CComPtr<IZavQuelle> FindQuelleByKuerzel(const CString& kuerzel) override;
  const SuchzeitRefs* RelativeTimes(ProdType product, bool von) override;
  // The storages keep no templates on the server: no database to name.
  USHORT FirstRechercheId(ProdType) override { return 0; }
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
  // Lists of the station's own, never loaded from the server.
  CSuchvorlagenListe* Suchvorlagen(char16_t product) override;

 private:
  CNevoConnection& m_Connection;
  std::array<CSuchvorlagenListe, 3> m_Lists; // agency, cross, event calendar
};

class CNevoSessionHost final : public ISearchSessionHost {
 public:
  CNevoSessionHost(CNevoConnection& connection, CNevoTemplateHost& templates)
      : m_Connection(connection), m_Templates(templates) {}

  CConnection& Connection() override;
  ITemplateHost& Templates() override { return m_Templates; }
  CString MetaressortGruppenName() override;
  CString ServiceMeldungGruppenName() override;
  USHORT PollingIntervalSetting() override;
  bool Permitted(PermissionFlag flag) override;
  CString ConceptContextName(int index) override;
  bool CrossPermitted() override;
  bool IsNevoConnection() override { return true; }
  bool DuplicatesMove2Complete() override;
  bool KivSession() override;
  IZorbTaskHost* ZorbTasks() override;
  std::unique_ptr<IRecheProcedures> NewRecheClient() override;
  void Information(LONG value, UINT stringId) override;
  void Yielding(LONG value) override;

 private:
  CNevoConnection& m_Connection;
  CNevoTemplateHost& m_Templates;
};
