#pragma once
// The two small dialogs of the storage folders: the name of a folder
// (proposing a free default name, refusing names with other characters than
// letters, digits and a few signs) and the question what to do with a folder
// another user sent (accept, accept under another name, reject; closing it
// any other way rejects). Used by the application, the folder commands of
// the hit list and the tab header.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The first "base n" (n = 1 … 198) that no existing name equals exactly;
// the 198th when all are taken.
QString ProposeAblageName(const QString& base, const QStringList& existing);
// Letters, digits, blank, "+", "-", ".", "/" and "_" only (the empty name passes).
bool IsValidAblageName(const QString& name);

class CDlgAblageProperties : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxName = 100;
  // A station's folder name: its UTF-8 bytes, as the server counts them.
  static constexpr int kMaxStationNameBytes = 4000;
  // existing: the folder names a proposal must avoid; monitoring: a station's folder.
  CDlgAblageProperties(const QString& name, const QStringList& existing, bool monitoring, QWidget* parent = nullptr);
  void SetCaption(const QString& caption);
  QString Name() const { return m_name; }
  QLineEdit* Edit() const { return m_edit; }
  // Tells the user why a name is refused (tests record it).
  std::function<void(const QString& text)> warn;

  void accept() override;

 private:
  QLineEdit* m_edit = nullptr;
  QString m_name;
  bool m_monitoring = false;
};

class CDlgAblageReceiver : public QDialog {
  Q_OBJECT
 public:
  enum Choice { kAccept = 0, kAcceptRename = 1, kReject = 2 };
  // existing: the user's folders; a folder of the same name can only be renamed or rejected.
  CDlgAblageReceiver(const QString& folder, const QString& sender, const QString& comment,
                     const QStringList& existing, QWidget* parent = nullptr);
  int Choice() const { return m_choice; }
  QString Text() const;
  QPushButton* AcceptButton() const { return m_accept; }
  QPushButton* RenameButton() const { return m_rename; }
  QPushButton* RejectButton() const { return m_reject; }

 private:
  int m_choice = kReject;
  QLabel* m_text = nullptr;
  QPushButton* m_accept = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_reject = nullptr;
};
