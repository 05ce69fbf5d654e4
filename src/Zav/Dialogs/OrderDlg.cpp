#include "Dialogs/OrderDlg.h"

#include "Output/TripString.h"
#include "uikit/AppMessage.h"
#include "app/helpers/DateTimeTexts.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

// Named: the dialogs are compiled together, and their ids share names.
namespace orderdlg {

using zav::com::Check;

enum : UINT {
  IDS_ORDER_ENTER_NAME = 657,
  IDS_ORDER_ENTER_ADDRESS = 658,
  IDS_ORDER_ENTER_EMAIL = 659,
  IDS_ORDER_ENTER_TOWN = 660,
  IDS_ORDER_ENTER_POSTCODE = 661,
  IDS_ORDER_ENTER_PHONE = 662,
  IDS_ORDER_CAPTION = 31420,
  IDS_ORDER_INTRODUCTION = 31421,
  IDS_ORDER_NAME = 31422,
  IDS_ORDER_COMPANY = 31423,
  IDS_ORDER_ADDRESS = 31424,
  IDS_ORDER_POSTCODE = 31425,
  IDS_ORDER_TOWN = 31426,
  IDS_ORDER_PHONE = 31427,
  IDS_ORDER_EMAIL = 31428,
  IDS_ORDER_FAX = 31429,
  IDS_ORDER_REMARKS = 31430,
  IDS_ORDER_TITLE = 31431,
  IDS_ORDER_DESCRIPTION = 31432,
  IDS_ORDER_SEND = 31433,
  IDS_ORDER_CANCEL = 19105,
  IDS_ORDER_NOT_SENT = 31434,
};

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// The markup of the server parsed away: the text as it reads.
QString PlainText(const CComBSTR& markup) {
  if (markup.Length() == 0) return {};
  CTripString parsed;
  parsed.Parse(CString(markup.view()), nullptr);
  return QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS).str());
}

constexpr const char16_t* kDetailIndent = u"                           ";

} // namespace orderdlg

using namespace orderdlg;

OrderMessage ReadOrderMessage(IZavTreffer* hit, int index) {
  if (!hit) Check(E_POINTER);
  OrderMessage m;
  m.attachment = index;
  CComBSTR title;
  Check(hit->get_m_Titel(&title));
  m.title = PlainText(title);
  // The form shows the title's whole first line.
  m.title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (const qsizetype end = m.title.indexOf(u'\n'); end >= 0) m.title = m.title.left(end);
  LONG count = 0;
  Check(hit->get_m_NrOfAttachments(&count));
  m.attachmentOfMessage = index >= 0 && index < count;
  if (m.attachmentOfMessage) {
    CComPtr<IZavAnhang> attachment;
    Check(hit->get_m_Attachment(index, &attachment));
    if (attachment) {
      CComBSTR description;
      Check(attachment->get_m_Beschreibung(&description));
      m.description = PlainText(description);
    }
  }
  CComPtr<IZavQuelle> source;
  Check(hit->get_m_Quelle(&source));
  if (source) {
    CComBSTR name;
    Check(source->get_m_Name(&name));
    m.source = Text(name);
  }
  CComBSTR number;
  Check(hit->get_m_Meldungsnummer(&number));
  m.number = Text(number);
  CComPtr<IZavSuchzeit> time;
  Check(hit->get_m_Time(&time));
  if (time) m.date = QString::fromStdU16String(FormatSuchzeitDate(time, 4).str());
  return m;
}

OrderProblem CheckOrderContact(const OrderContact& c) {
  if (c.name.isEmpty()) return {IDS_ORDER_ENTER_NAME, COrderDlg::IDC_NAME};
  if (c.address.isEmpty()) return {IDS_ORDER_ENTER_ADDRESS, COrderDlg::IDC_ADDRESS};
  // No address at all is fine; one without "@" is a typing error.
  if (!c.email.isEmpty() && !c.email.contains(u'@')) return {IDS_ORDER_ENTER_EMAIL, COrderDlg::IDC_EMAIL};
  if (c.town.isEmpty()) return {IDS_ORDER_ENTER_TOWN, COrderDlg::IDC_TOWN};
  if (c.postcode.isEmpty()) return {IDS_ORDER_ENTER_POSTCODE, COrderDlg::IDC_POSTCODE};
  if (c.phone.isEmpty()) return {IDS_ORDER_ENTER_PHONE, COrderDlg::IDC_PHONE};
  return {};
}

QString OrderText(const OrderContact& c, const OrderMessage& m, const QString& userName) {
  QString text = QStringLiteral("Ich, %1 (Fa. %2),\r\n%3\r\n%4 %5\r\nE-Mail: %6\r\nTel.: %7\r\nFax.: %8\r\n"
                                "Bemerkung: %9\r\n")
                     .arg(c.name, c.company, c.address, c.postcode, c.town, c.email, c.phone, c.fax, c.remarks);
  text += QStringLiteral(", habe Interesse am Anhang Nr. %1 der Meldung\r\n\t %2:\r\n").arg(m.attachment + 1).arg(m.title);
  text += QStringLiteral("Weitere Daten zur Meldung: \r\n");
  const QString indent = QString::fromUtf16(kDetailIndent);
  auto detail = [&](const char* label, const QString& value) {
    if (!value.isEmpty()) text += indent + QString::fromLatin1(label) + QStringLiteral(": ") + value + QStringLiteral("\r\n");
  };
  detail("Quelle", m.source);
  detail("Meldungsnummer", m.number);
  detail("Meldungsdatum", m.date);
  if (m.attachmentOfMessage) detail("Beschreibung des Anhanges", m.description);
  text += QStringLiteral("Mein ZAV Username ist: %1\r\n").arg(userName);
  return text;
}

COrderDlg::COrderDlg(OrderMessage message, QWidget* parent) : QDialog(parent), m_message(std::move(message)) {
  setWindowTitle(zui::loadString(IDS_ORDER_CAPTION));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(zui::loadString(IDS_ORDER_INTRODUCTION), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto line = [&](int id, UINT label) {
    auto* edit = new QLineEdit(this);
    edit->setProperty("controlId", id);
    m_fields[id] = edit;
    form->addRow(zui::loadString(label), edit);
    return edit;
  };
  QLineEdit* title = line(IDC_TITLE, IDS_ORDER_TITLE);
  title->setText(m_message.title);
  title->setCursorPosition(0); // a title longer than the field shows its start, not its end
  title->setEnabled(false);
  line(IDC_NAME, IDS_ORDER_NAME);
  line(IDC_COMPANY, IDS_ORDER_COMPANY);
  line(IDC_ADDRESS, IDS_ORDER_ADDRESS);
  line(IDC_POSTCODE, IDS_ORDER_POSTCODE);
  line(IDC_TOWN, IDS_ORDER_TOWN);
  line(IDC_PHONE, IDS_ORDER_PHONE);
  line(IDC_EMAIL, IDS_ORDER_EMAIL);
  line(IDC_FAX, IDS_ORDER_FAX);
  auto* remarks = new QPlainTextEdit(this);
  remarks->setProperty("controlId", IDC_REMARKS);
  remarks->setTabChangesFocus(true);
  m_fields[IDC_REMARKS] = remarks;
  form->addRow(zui::loadString(IDS_ORDER_REMARKS), remarks);
  auto* description = new QPlainTextEdit(m_message.description, this);
  description->setProperty("controlId", IDC_DESCRIPTION);
  description->setReadOnly(true);
  // The description is read in the box's width: its lines, and a word too
  // long for a line, wrap there, so it never scrolls sideways.
  description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  description->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_fields[IDC_DESCRIPTION] = description;
  form->addRow(zui::loadString(IDS_ORDER_DESCRIPTION), description);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* send = buttons->addButton(zui::loadString(IDS_ORDER_SEND), QDialogButtonBox::AcceptRole);
  buttons->addButton(zui::loadString(IDS_ORDER_CANCEL), QDialogButtonBox::RejectRole);
  send->setDefault(true);
  m_send = send;
  m_error = new QLabel(this);
  m_error->setWordWrap(true);
  m_error->hide();
  layout->addWidget(m_error);
  connect(buttons, &QDialogButtonBox::accepted, this, &COrderDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  m_fields[IDC_NAME]->setFocus(Qt::OtherFocusReason);
}

QString COrderDlg::SendError() const { return m_error && !m_error->isHidden() ? m_error->text() : QString(); }

QWidget* COrderDlg::Field(int id) const {
  const auto it = m_fields.find(id);
  return it == m_fields.end() ? nullptr : it->second;
}

QString COrderDlg::Value(int id) const {
  QWidget* field = Field(id);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text();
  if (auto* text = qobject_cast<QPlainTextEdit*>(field)) return text->toPlainText();
  return {};
}

OrderContact COrderDlg::Contact() const {
  OrderContact c;
  c.name = Value(IDC_NAME);
  c.company = Value(IDC_COMPANY);
  c.address = Value(IDC_ADDRESS);
  c.postcode = Value(IDC_POSTCODE);
  c.town = Value(IDC_TOWN);
  c.phone = Value(IDC_PHONE);
  c.email = Value(IDC_EMAIL);
  c.fax = Value(IDC_FAX);
  // The order travels as lines ended by CR LF; the field ends its lines with LF alone.
  c.remarks = Value(IDC_REMARKS);
  c.remarks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  c.remarks.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return c;
}

void COrderDlg::accept() {
  const OrderProblem problem = CheckOrderContact(Contact());
  if (problem.stringId) {
    zui::messageBox(this, zui::loadString(problem.stringId), {}, MB_OK | MB_ICONWARNING);
    if (QWidget* field = Field(problem.field)) field->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!m_sender) return QDialog::accept();
  if (m_sending) return;
  // The order goes out first; the form closes only once the agency has it.
  m_sending = true;
  m_send->setEnabled(false);
  m_error->hide();
  const HWND target = zui::windowId(this);
  const WPARAM generation = ++m_generation;
  const QString text = m_compose ? m_compose(Contact()) : QString();
  std::function<std::optional<QString>(const QString&)> sender = m_sender;
  auto body = [sender, text, target, generation] {
    auto outcome = std::make_unique<zui::PayloadOf<std::optional<QString>>>(sender(text));
    zui::postAppMessage(target, WM_ORDER_SENT, generation, 0, std::move(outcome));
  };
  if (!(m_starter ? m_starter(ReleasedOnAppThread(body)) : StartBackgroundWork(body))) {
    m_sending = false;
    m_send->setEnabled(true);
    ShowSendError(zui::loadString(IDS_ORDER_NOT_SENT));
  }
}

void COrderDlg::SetSender(std::function<QString(const OrderContact&)> compose,
                          std::function<std::optional<QString>(const QString&)> sendOnWorker, BackgroundStarter start) {
  m_compose = std::move(compose);
  m_sender = std::move(sendOnWorker);
  m_starter = std::move(start);
}

void COrderDlg::ShowSendError(const QString& text) {
  m_error->setText(text);
  m_error->show();
}

LRESULT COrderDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_ORDER_SENT) return 0;
  if (message.wParam != m_generation) return 1;
  m_sending = false;
  m_send->setEnabled(true);
  const auto* outcome = message.payloadAs<std::optional<QString>>();
  if (outcome && !*outcome) {
    QDialog::accept();
    return 1;
  }
  // The form stays with what the user wrote, and says why it did not go.
  const QString why = outcome && !(*outcome)->isEmpty() ? **outcome : zui::loadString(IDS_ORDER_NOT_SENT);
  ShowSendError(why);
  return 1;
}
