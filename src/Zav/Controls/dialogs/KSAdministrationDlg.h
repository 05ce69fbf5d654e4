#pragma once
// The cost-centre administration: the user lists, adds, deletes and
// activates the cost centres ("Kostenstellen") that the server keeps per
// customer. The list lives on the server and is reached through the
// connection; the active cost centre is the application's.
#include "uikit/WinDefs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// What the dialog needs of the connection. Implementations report failed
// calls by throwing, which the dialog lets through.
class ICostCentres {
 public:
  virtual ~ICostCentres() = default;
  virtual long GetCount() = 0;
  virtual QString GetName(long index) = 0;
  // Saves a name not yet listed on the server and appends it; the error
  // level of the call (0 for none).
  virtual long Add(const QString& name) = 0;
  virtual long Delete(long index) = 0;
};

class CKSAdministrationDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 162;
  static constexpr UINT IDC_LIST = 1152, IDC_ACTIVE = 1297, IDC_ADD = 1153, IDC_DELETE = 1154, IDC_ACTIVATE = 1155,
                        IDC_HELP = 57670;
  static constexpr int kMaxNameLength = 30;
  static constexpr DWORD kHelpContext = 135195;

  CKSAdministrationDlg(ICostCentres& costCentres, const QString& active, QWidget* parent = nullptr);

  QComboBox* List() const { return m_list; }
  QLabel* ActiveLabel() const { return m_active; }
  QPushButton* AddButton() const { return m_add; }
  const QString& NoCostCentreText() const { return m_noCostCentre; }

  void OnAdd();
  void OnDelete();
  void OnActivate();

 protected:
  bool event(QEvent* event) override;

 private:
  void Refill();
  void EnableAdd(const QString& text);

  ICostCentres& m_costCentres;
  QString m_noCostCentre;
  QString m_handedIn;
  QComboBox* m_list = nullptr; // children of the dialog
  QLabel* m_active = nullptr;
  QPushButton* m_add = nullptr;
};
