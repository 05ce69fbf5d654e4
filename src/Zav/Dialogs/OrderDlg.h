#pragma once
// The online order form for the full format of an attachment the user may
// not see in full: name, organisation, address, postcode, town, phone,
// e-mail, fax and remarks. The dialog checks what the agency needs to get in
// touch; with a sender it sends the order text (OrderText) off the window's
// thread and closes only when the agency has it, else the form stays with
// the reason.
#include "Output/BackgroundWork.h"
#include "uikit/AppMessage.h"
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <optional>

struct IZavTreffer;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;

// What the order names of the message and its attachment, read once.
struct OrderMessage {
  QString title;       // the first line of the title (the form's field)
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

class COrderDlg : public QDialog, public zui::AppMessageHandler {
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

  // compose makes the order text of the contact; sendOnWorker sends it (on a
  // worker) and answers nothing on success, else the reason (empty: unknown).
  // Without a sender Send closes the form once the checks pass.
  void SetSender(std::function<QString(const OrderContact&)> compose,
                 std::function<std::optional<QString>(const QString&)> sendOnWorker, BackgroundStarter start = {});

  // Sends (or closes) only when the checks pass; otherwise shows the first
  // failure and puts the focus into its field.
  void accept() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  bool Sending() const { return m_sending; }
  // The reason the last send failed, shown in the form; empty when none.
  QString SendError() const;

 private:
  static constexpr UINT WM_ORDER_SENT = 0xA5E3;

  QString Value(int id) const;
  void ShowSendError(const QString& text);

  OrderMessage m_message;
  std::map<int, QWidget*> m_fields; // children of the dialog
  QPushButton* m_send = nullptr;
  QLabel* m_error = nullptr;
  std::function<QString(const OrderContact&)> m_compose;
  std::function<std::optional<QString>(const QString&)> m_sender;
  BackgroundStarter m_starter;
  bool m_sending = false;
  WPARAM m_generation = 0;
};
