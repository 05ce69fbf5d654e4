#pragma once
// Three small dialogs of the application core: the system notification
// window (a notification text of the server, also shown on the desktop),
// the e-mail address request for the forgotten-password feature, and the
// dialog after a crash dump was written.
#include "uikit/WinDefs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A modeless, top-most window with the text of a server notification. The
// application keeps one: a new notification replaces the text of the open
// window. It deletes itself when closed.
class CInformationWnd : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 147;
  static constexpr UINT IDC_TEXT = 1030;
  CInformationWnd(const QString& text, QWidget* parent);
  void ShowText(const QString& text);
  QPlainTextEdit* TextField() const { return m_text; }

 private:
  QPlainTextEdit* m_text = nullptr; // child of the window
};

// Asks for the address to which a new password can be sent; OK accepts an
// empty address or one of valid syntax.
class CEMailAddressWnd : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 166;
  static constexpr UINT IDC_EXPLAIN = 1599, IDC_ADDRESS = 1256, IDC_WRONG = 1257, IDC_HELP = 57670;
  static constexpr int kMaxAddressLength = 100;
  static constexpr DWORD kHelpContext = 135170;

  explicit CEMailAddressWnd(QWidget* parent = nullptr);
  int exec() override;
  void accept() override;

  QString m_address;
  bool m_explain = false;
  bool m_required = false;

  QLineEdit* AddressField() const { return m_edit; }
  QLabel* WrongSyntaxLabel() const { return m_wrong; }
  QLabel* ExplainLabel() const { return m_explainLabel; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  // The initialisation exec runs before showing (tests call it directly).
  void InitDialog();

 protected:
  bool event(QEvent* event) override;

 private:
  QLineEdit* m_edit = nullptr; // children of the dialog
  QLabel* m_wrong = nullptr;
  QLabel* m_explainLabel = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// After a crash dump: copy its path to the clipboard, open its folder.
class CDumpFinishDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 134;
  static constexpr UINT IDC_COPY_PATH = 1020, IDC_OPEN_FOLDER = 1021;
  explicit CDumpFinishDlg(QWidget* parent = nullptr);
  void accept() override;

  bool m_copyPath = false;
  bool m_openFolder = true;

  QCheckBox* CopyPathBox() const { return m_copy; }
  QCheckBox* OpenFolderBox() const { return m_open; }

 private:
  QCheckBox* m_copy = nullptr; // children of the dialog
  QCheckBox* m_open = nullptr;
};
