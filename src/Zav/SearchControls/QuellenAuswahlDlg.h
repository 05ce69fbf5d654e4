#pragma once
// One checkable list of sources or departments under a caption box, for
// owners that need a flat choice: the event-date search's category lists.
// The rows are CSourceListModel's; the owner (the parent) is told of every
// change of a row's check (WM_SOURCELIST_CHANGED).
#include "SearchControls/SelectionColors.h"
#include "SearchControls/SourceListModel.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "uikit/AppMessage.h"

#include <QWidget>

class CCheckbox;

// The check of a row changed (wParam the dialog's window id, lParam 0).
constexpr UINT WM_SOURCELIST_CHANGED = 0xA097;

class CQuellenAuswahlDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 708;
  // Over its own rows, or over rows the owner keeps (model).
  explicit CQuellenAuswahlDlg(QWidget* parent = nullptr, CSourceListModel* model = nullptr);

  void AddSources(const std::vector<QuelleRef>& sources);
  void AddDepartment(const CRessorts& ressort, bool entitled);
  void ClearDepartments();
  int GetCount() const { return m_model.GetCount(); }
  int GetLastIndex() const { return m_model.GetCount() - 1; }
  int GetSelectionMark() const;
  QString GetKuerzelAt(int index) const { return m_model.GetKuerzelAt(index); }
  int GetCheckedCount() const { return m_model.GetCheckedCount(); }
  QString GetCheckedKuerzel(int n) const { return m_model.GetCheckedKuerzel(n); }
  bool IsChecked(int index) const { return m_model.IsChecked(index); }
  int FindNextByKuerzel(int after, const QString& kuerzel) const { return m_model.FindNextByKuerzel(after, kuerzel); }
  // One row; an index out of range (-1 too) changes and sends nothing.
  void SetCheck(int index, bool checked);
  // Every enabled row: "tick all" is a call of its own.
  void SetCheckAll(bool checked);
  // Ticks the entry of that abbreviation; false, and nothing ticked, when
  // there is none.
  bool TickKuerzel(const QString& kuerzel);
  void DeleteRow(int index);
  void Clear();
  void SetCaption(const QString& text);
  QString GetCaption() const { return m_caption; }
  void SetColors(COLORREF text, COLORREF back, const SelectionColors& colors);
  void EnableContextMenu(bool on) { m_contextMenu = on; }

  CSourceListModel& Model() { return m_model; }
  CQuelleListCtrl* List() const { return m_list; }
  CCheckbox* CaptionBox() const { return m_box; }
  // Shows the model's rows again (after the model was changed directly).
  void ShowRows();

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowCaption();
  void Changed();

  CSourceListModel m_own;
  CSourceListModel& m_model;
  CCheckbox* m_box = nullptr;
  CQuelleListCtrl* m_list = nullptr;
  QString m_caption;
  bool m_contextMenu = false;
};
