#pragma once
// The field pane of the field-group tab (frame 991): a row per field of the
// chosen group (the fields of highest priority, at most five, side by
// side), each listing the values the last search found in its field with
// their hit counts. Ticking a value narrows the search at once; the ticked
// values go with every later search as expert values.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "SearchPanes/FieldGroupRow.h"
#include "SearchPanes/FieldGroupRules.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"

#include <array>

class CDlgFieldGroups : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 991;

  CDlgFieldGroups();
  ~CDlgFieldGroups() override;

  void SetRecherche(IZavRechercheFieldGroups* session) { m_session = CComPtr<IZavRechercheFieldGroups>(session); }
  void SetSuche(IZavSuche* search) { m_suche = CComPtr<IZavSuche>(search); }
  // The group's fields to the rows; keep leaves the rows' ticked values.
  bool LoadFields(const QString& name, bool keep);
  // The session's values per field into the rows.
  void FillDynamicValues();
  // The rows' ticked values as the session's expert values.
  void SendFieldValues();
  int AssignedRows() const;
  CFieldGroupRow* Row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void OnRowChanged();

  std::array<CFieldGroupRow*, fieldgroups::kRows> m_rows{};
  CComPtr<IZavRechercheFieldGroups> m_session;
  CComPtr<IZavSuche> m_suche;
  QString m_groupName;
};
