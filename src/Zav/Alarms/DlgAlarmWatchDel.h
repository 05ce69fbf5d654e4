#pragma once
// CDlgAlarmWatchDel, "Alarme deaktivieren": every template with an active
// alarm, grouped by product, and every watched message, all ticked; the
// entries the user unticks are switched off on the server when he confirms
// (a template's alarm deactivated where it also mails or texts, removed
// otherwise; a watch deleted). Ticked entries are never touched.
// CSVAlarmListCtrl is its check list: group rows are grey text without a
// check box, and no row is ever selected, only ticked and unticked.
#include "Controls/buttons/CheckListCtrl.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavWatchThis.h"
#include "platform/com/ComPtr.h"

#include <QDialog>

#include <memory>
#include <vector>

class CSVAlarmListCtrl : public CCheckListCtrl {
 public:
  explicit CSVAlarmListCtrl(QWidget* parent = nullptr);
  // A grey text-only row.
  int AddGroup(const QString& text, CItemData* data);
  int AddEntry(const QString& text, CItemData* data);
};

// The item record of a template or watch row.
class CSVWatchItemData : public CItemData {
 public:
  CSVWatchItemData(const QString& text, IZavSuchvorlage* suchvorlage, IZavWatchThis* watch, bool def)
      : CItemData(text, 1, 1), m_spSuchvorlage(suchvorlage), m_spWatchThis(watch), m_bDefault(def) {}
  CComPtr<IZavSuchvorlage> m_spSuchvorlage;
  CComPtr<IZavWatchThis> m_spWatchThis;
  bool m_bDefault = false;
};

class CDlgAlarmWatchDel : public QDialog {
 public:
  // A missing connection raises E_POINTER.
  CDlgAlarmWatchDel(IZavConnection* connection, const QString& costCentre, QWidget* parent = nullptr);
  ~CDlgAlarmWatchDel() override;

  CSVAlarmListCtrl& List() { return *m_lstAlarms; }
  // Switches the unticked entries off on the server: how many.
  int ApplyUnticked();
  void accept() override;

 private:
  void Fill();
  void AddTemplates(IZavRecherche* research);

  CComPtr<IZavConnection> m_connection;
  QString m_costCentre;
  CComPtr<IZavRecherche> m_spRechAgentur;
  CComPtr<IZavRecherche> m_spRechCross;
  CSVAlarmListCtrl* m_lstAlarms = nullptr; // child
  std::vector<std::unique_ptr<CItemData>> m_records;
};
