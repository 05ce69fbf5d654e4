#pragma once
// The online order form for the full format of an attachment the user may
// not see in full: name, organisation, address, postcode, town, phone,
// e-mail, fax and remarks. The dialog checks what the agency needs to get in
// touch and closes; the caller composes the order text (OrderText) and sends
// it to the agency off the window's thread.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>

#include <map>

struct IZavTreffer;
class QLineEdit;
class QPlainTextEdit;

// What the order names of the message and its attachment, read once.
struct OrderMessage {
  QString title;       // the first line of the title, one character short of it (the form's field)
  QString description; // the attachment's description as plain text
  QString source;      // the source's name
  QString number;      // the message number
  QString date;        // "dd.mm.yyyy", empty without a time
  long attachment = 0; // its index in the message, from 0
  bool attachmentOfMessage = false; // the index is one of the message's attachments
};

// Reads the hit and its attachment at index; a failing middleware call
// throws _com_error, a missing hit E_POINTER.
OrderMessage ReadOrderMessage(IZavTreffer* hit, int index);

struct OrderContact {
  QString name, company, address, postcode, town, phone, email, fax, remarks;
};

// The first check the contact fails: the string to show and the field's
// control id; 0 and 0 when all pass.
struct OrderProblem {
  UINT stringId = 0;
  int field = 0;
};
OrderProblem CheckOrderContact(const OrderContact& contact);

// The order as the agency reads it, with the user's sign-in name at its end.
QString OrderText(const OrderContact& contact, const OrderMessage& message, const QString& userName);

class COrderDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 155;
  static constexpr int IDC_NAME = 1070, IDC_COMPANY = 1071, IDC_ADDRESS = 1072, IDC_POSTCODE = 1073, IDC_TOWN = 1074,
                       IDC_PHONE = 1075, IDC_EMAIL = 1076, IDC_FAX = 1077, IDC_TITLE = 1078, IDC_REMARKS = 1079,
                       IDC_DESCRIPTION = 1080;

  COrderDlg(OrderMessage message, QWidget* parent = nullptr);

  const OrderMessage& Message() const { return m_message; }
  OrderContact Contact() const;
  // The edit of a control id (tests fill the form through it).
  QWidget* Field(int id) const;

  // Closes with Accepted only when the checks pass; otherwise shows the
  // first failure and puts the focus into its field.
  void accept() override;

 private:
  QString Value(int id) const;

  OrderMessage m_message;
  std::map<int, QWidget*> m_fields; // children of the dialog
};
