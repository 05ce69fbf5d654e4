#pragma once
// The values of one field of the expert search as a tree with tri-state
// check boxes under a tri-state "Alle", handing back the codes of the
// checked values. A row embeds one (mode 0) and opens a second one as a
// popup (mode 1) with a dark caption holding the field's name and a close
// mark, and an OK button: OK hands the checked codes back, the close mark
// cancels.
#include "Controls/common/ItemData.h"
#include "Controls/trees/TreeCtrls.h"
#include "middleware/interfaces/IZavDBEntry.h"
#include "platform/com/ComPtr.h"
#include "uikit/AppMessage.h"

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <memory>
#include <vector>

class CExpertCheckCaption;

class CDlgExpertCheckList : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kIdAll = 1356;
  static constexpr int kIdTree = 1596;
  static constexpr int kIdOk = 598;

  explicit CDlgExpertCheckList(QWidget* parent = nullptr, int mode = 0);
  ~CDlgExpertCheckList() override;

  int Mode() const { return m_mode; }
  // The field whose values the tree shows (a reference is taken); the tree is filled anew.
  void SetField(IZavDBEntry* field);
  IZavDBEntry* Field() const { return m_field.get(); }
  // The codes to show checked (the popup's start; ResetChecks applies them).
  void SetSelection(const QStringList& codes) { m_selection = codes; }
  const QStringList& Selection() const { return m_selection; }
  // Where the popup opens: centred under the rectangle (screen coordinates).
  void SetAnchor(const QRect& anchor) { m_anchor = anchor; }

  void ResetChecks();
  void CollectChecked();
  // "%d / %d": selected codes and the tree's items.
  QString GetCountText() const;
  // Checks an item with its subtree, recomputes its ancestors and "Alle".
  void CheckValue(HTREEITEM item, int state);
  int AllState() const;
  // "Alle" clicked: a mixed box becomes unchecked; every value takes its state.
  void OnAllClicked();
  void EnableInputs(bool enabled);

  CExpertTreeCtrl* Tree() const { return m_tree; }
  QCheckBox* AllBox() const { return m_all; }
  QPushButton* OkButton() const { return m_ok; }
  int TreeItemCount() const;
  HTREEITEM FindCode(const QString& code) const;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillValueTree(HTREEITEM parent, IZavDBEntry* entry);
  void UpdateAllBox();
  void Layout();

  int m_mode;
  CComPtr<IZavDBEntry> m_field;
  QStringList m_selection;
  QRect m_anchor;
  QCheckBox* m_all = nullptr;
  CExpertTreeCtrl* m_tree = nullptr;
  QPushButton* m_ok = nullptr;
  CExpertCheckCaption* m_caption = nullptr;
  std::vector<std::unique_ptr<CItemData>> m_items;
};
