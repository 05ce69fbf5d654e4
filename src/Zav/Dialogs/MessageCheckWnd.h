#pragma once
// Message and question boxes with a check box against showing them again:
// CMessageCheckWnd (OK and Cancel, or OK alone), CDlgQuestionCheck (Yes and
// No). The check box's state is read back however the box is closed; the
// callers keep its meaning in their own options.
#include "uikit/WinDefs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class CCheckMessageBase : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDC_CHECK = 1038, IDC_MESSAGE = 1039, IDC_ICON = 1040;

  // IDOK or IDCANCEL.
  int DoModal();
  int m_nCheck = 0;
  QString m_strMessage;
  int m_nIconId = 213;
  int m_nHelpId = 0;

  QCheckBox* CheckBox() const { return m_check; }
  QLabel* MessageLabel() const { return m_message; }
  QPushButton* FirstButton() const { return m_first; }
  QPushButton* SecondButton() const { return m_second; }

 protected:
  CCheckMessageBase(int helpId, const QString& firstText, const QString& secondText, const QString& checkText,
                    QWidget* parent);
  virtual void OnInitDialog();
  void done(int result) override;

  QLabel* m_icon;
  QLabel* m_message;
  QCheckBox* m_check;
  QPushButton* m_first;
  QPushButton* m_second;
};

class CMessageCheckWnd : public CCheckMessageBase {
  Q_OBJECT
 public:
  CMessageCheckWnd(int helpId, bool okOnly, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  bool m_bOkOnly;
};

class CDlgQuestionCheck : public CCheckMessageBase {
  Q_OBJECT
 public:
  static constexpr UINT IDC_NO = 1727;
  explicit CDlgQuestionCheck(int helpId, QWidget* parent = nullptr);

  int m_bNo = 0;          // the No button ended the box
  int m_bCloseAllowed = 1; // 0: no close box

 protected:
  void OnInitDialog() override;
};
