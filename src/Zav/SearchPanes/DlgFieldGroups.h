#pragma once
// The field pane of the field-group tab (frame 991): a row per field of the
// chosen group (the fields of highest priority, at most five, side by
// side), each listing the values the last search found in its field with
// their hit counts. Ticking a value narrows the search at once; the ticked
// values go with every later search as expert values. A group with fewer
// value-list fields is a form instead: its text rows down the left, its
// choice rows down the right, searched only when the user asks.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/FieldGroupFormRows.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "SearchPanes/FieldGroupRow.h"
#include "SearchPanes/FieldGroupRules.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"

#include <array>

class CDlgFieldGroups : public CZavDialogBase, public IFieldGroupsPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kFieldGroups;

  // The maker of the form's rows; without one every group shows in rows.
  explicit CDlgFieldGroups(FieldGroupFormRowMaker formRows = {});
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
  // Form mode: the group's fields as a form (fewer than five value lists).
  bool IsFormMode() const { return m_formMode; }
  // The form's rows in row order (the text rows, then the choice rows); empty before the first form.
  IFieldGroupFormRow* FormRow(int index) const;

  // The compact state: the rows in one line above the list that shows the result.
  void SetCompact(bool compact);
  bool IsCompact() const { return m_compact; }
  // A main row with more than one value chosen.
  bool HasMultiSelection() const;
  // The pane may shrink to its compact line (once the tab is open).
  void SetCompactMinHeight();
  // The height changes the compact state (and, with reSearch, searches again).
  void SetSizeTracking(bool on, bool reSearch);
  bool IsSizeTracking() const { return m_sizeTracking; }
  bool IsReSearchOnResize() const { return m_reSearchOnResize; }
  // The heights the pane offers its frame.
  void RequestHeights() override;
  // Asks the frame for the height of the pane beside a shown result.
  void RequestMinSize();
  // The rows' kinds, captions, type substitutions and colours.
  void ConfigureRows();

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int ClientHeight() const { return std::max(0, height() - 2); }
  void Layout();
  void OnRowChanged();
  struct GroupField {
    CComPtr<IZavDBEntry> entry;
    fieldgroups::Field row;
    fieldgroups::FormField form;
  };
  std::vector<GroupField> GroupFields(const QString& name);
  void LoadForm(const std::vector<GroupField>& fields);
  void SendFormValues();
  void ShowRows(bool form);
  // The form's rows arranged again for the compact state, keeping what they hold.
  void RearrangeForm();

  std::array<CFieldGroupRow*, fieldgroups::kRows> m_rows{};
  CComPtr<IZavRechercheFieldGroups> m_session;
  CComPtr<IZavSuche> m_suche;
  QString m_groupName;
  FieldGroupFormRowMaker m_makeFormRow;
  std::vector<std::unique_ptr<IFieldGroupFormRow>> m_formRows;
  bool m_formMode = false;
  bool m_compact = false;
  bool m_sizeTracking = false;
  bool m_reSearchOnResize = false;
  std::vector<GroupField> m_groupFields;
  // The form's conditions sent with the last search, shown again after it (field code, condition).
  std::vector<std::pair<QString, FormRowCondition>> m_remembered;
};
