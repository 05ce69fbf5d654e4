#pragma once
// The area pane of the field-group tab (frame 992): the field groups of the
// server in a combo box; choosing another one starts its search afresh.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"

class CZavComboBox;
class QLabel;

class CDlgFieldGroupsArt : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kFieldGroupsArt;

  CDlgFieldGroupsArt();
  ~CDlgFieldGroupsArt() override;

  // Keeps the session; with refill the combo box lists its field groups anew.
  void SetRecherche(IZavRechercheFieldGroups* session, bool refill);
  // The chosen field group, empty without one.
  QString GetSelectedName();
  CZavComboBox* Combo() const { return m_combo; }
  // Asks the frame for the pane's own size, which places the bar below the area and the term.
  void RequestDefaultSize();
  // The combo's frame follows the frame colour.
  bool UpdateAppearance() override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSelEndOk();

  CComPtr<IZavRechercheFieldGroups> m_session;
  QLabel* m_label = nullptr;
  CZavComboBox* m_combo = nullptr;
};
