#pragma once
// "Gruppe umbenennen": one name of letters, digits and "_" (at most 50
// characters) for a send-button group, or for a single receiver with the
// caption and messages the caller sets. The caller fills the public members,
// runs the dialog and takes m_strName after OK.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

class CDlgNevoGroupRename : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1080, IDC_NAME = 1747;
  static constexpr int kMaxName = 50;
  static constexpr UINT IDS_GROUP_RENAME = 917, IDS_GROUP_INVALID = 918, IDS_GROUP_EMPTY = 919,
                        IDS_RECEIVER_RENAME = 923, IDS_RECEIVER_INVALID = 924, IDS_RECEIVER_EMPTY = 925;

  explicit CDlgNevoGroupRename(QWidget* parent = nullptr);

  // Shows the members, and on OK takes the name back: IDOK or IDCANCEL.
  int DoModal();
  // The members shown once the dialog runs (tests call it themselves).
  void UpdateControls();
  // Checks the edited name; the dialog closes only on a valid one.
  void accept() override;
  // The first character of the name that is neither a letter, a digit nor
  // "_"; a null character when there is none.
  static QChar InvalidCharacter(const QString& name);

  QString m_strName;
  // Empty: the group's own caption "Gruppe umbenennen".
  QString m_strCaption;
  UINT m_nInvalidMessage = IDS_GROUP_INVALID;
  UINT m_nEmptyMessage = IDS_GROUP_EMPTY;
  bool m_bAllowEmpty = false;

  QLineEdit* NameEdit() const { return m_edit; }

 private:
  QLineEdit* m_edit;
};
