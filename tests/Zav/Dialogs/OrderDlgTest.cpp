// The order form for an attachment the user may not see in full: what must
// be filled in and in which order it is checked, the order text the agency
// reads, the title's first line in the form, the form staying open on the
// field to correct, and the order sent before the form closes.
#include "Dialogs/OrderDlg.h"
#include "support/TrefferStub.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A contact that passes each check, so a case can spoil one field and be sure that field is the
// cause. The remarks stay empty, as they are not required.
OrderContact Complete() {
  OrderContact c;
  c.name = QStringLiteral("Erika Muster");
  c.company = QStringLiteral("Muster GmbH");
  c.address = QStringLiteral("Hauptstraße 1");
  c.postcode = QStringLiteral("50667");
  c.town = QStringLiteral("Köln");
  c.phone = QStringLiteral("0221 123");
  c.email = QStringLiteral("erika@muster.example");
  return c;
}

TEST(OrderForm, TheChecksComeInTheirOrderAndAnEmptyAddressOfMailPasses) {
  // The pointer to member names the one field a case overwrites. A string id and control of 0 mean
  // that no problem is expected, which holds for an empty company and an empty mail address.
  struct Case {
    QString OrderContact::*field;
    QString value;
    UINT stringId;
    int control;
  } cases[] = {
      {&OrderContact::name, {}, 657, COrderDlg::IDC_NAME},
      {&OrderContact::address, {}, 658, COrderDlg::IDC_ADDRESS},
      {&OrderContact::email, QStringLiteral("erika.muster.example"), 659, COrderDlg::IDC_EMAIL},
      {&OrderContact::town, {}, 660, COrderDlg::IDC_TOWN},
      {&OrderContact::postcode, {}, 661, COrderDlg::IDC_POSTCODE},
      {&OrderContact::phone, {}, 662, COrderDlg::IDC_PHONE},
      {&OrderContact::email, {}, 0, 0},
      {&OrderContact::company, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // A new complete contact for each case, so the gap of one does not carry over into the next.
    OrderContact contact = Complete();
    contact.*c.field = c.value;
    const OrderProblem problem = CheckOrderContact(contact);
    EXPECT_EQ(problem.stringId, c.stringId) << c.stringId;
    EXPECT_EQ(problem.field, c.control) << c.stringId;
  }
  // With several gaps the first of the order is named.
  OrderContact empty;
  EXPECT_EQ(CheckOrderContact(empty).stringId, 657u);
  empty.name = QStringLiteral("x");
  // Now the address is empty and the mail has no @. The address is checked before the mail, so 658
  // is named and not 659.
  empty.email = QStringLiteral("kein-at");
  EXPECT_EQ(CheckOrderContact(empty).stringId, 658u);
}

TEST(OrderForm, TheOrderNamesTheContactTheAttachmentByNumberAndTheUser) {
  OrderMessage m;
  m.title = QStringLiteral("Köln: Orchester veröffentlicht Konzertmitschnit");
  m.description = QStringLiteral("Mitschnitt");
  m.source = QStringLiteral("Deutsche Presse-Agentur");
  m.number = QStringLiteral("42");
  m.date = QStringLiteral("31.12.2026");
  // Counted from 0 here but from 1 in the text the agency reads: 0 becomes "Anhang Nr. 1".
  m.attachment = 0;
  m.attachmentOfMessage = true;
  OrderContact c = Complete();
  c.remarks = QStringLiteral("Bitte bis Freitag");
  // The lines about the message are indented by 27 blanks, which are part of the text compared
  // below.
  const std::string indent(27, ' ');
  // The whole text is compared byte for byte, CR LF line ends included. A contact field left empty
  // keeps its label, as "Fax.: " shows, unlike the message's number and date further down.
  EXPECT_EQ(OrderText(c, m, QStringLiteral("demo")).toStdString(),
            "Ich, Erika Muster (Fa. Muster GmbH),\r\nHauptstraße 1\r\n50667 Köln\r\nE-Mail: erika@muster.example\r\n"
            "Tel.: 0221 123\r\nFax.: \r\nBemerkung: Bitte bis Freitag\r\n"
            // the first attachment is number 1
            ", habe Interesse am Anhang Nr. 1 der Meldung\r\n\t Köln: Orchester veröffentlicht Konzertmitschnit:\r\n"
            "Weitere Daten zur Meldung: \r\n" +
                indent + "Quelle: Deutsche Presse-Agentur\r\n" + indent + "Meldungsnummer: 42\r\n" + indent +
                "Meldungsdatum: 31.12.2026\r\n" + indent + "Beschreibung des Anhanges: Mitschnitt\r\n" +
                "Mein ZAV Username ist: demo\r\n");

  // What the message lacks is left out, and so is a description of no attachment of it.
  m.number.clear();
  m.date.clear();
  // The description itself is still filled in. This flag alone takes its line out of the order.
  m.attachmentOfMessage = false;
  const QString text = OrderText(c, m, QStringLiteral("demo"));
  EXPECT_FALSE(text.contains(QStringLiteral("Meldungsnummer")));
  EXPECT_FALSE(text.contains(QStringLiteral("Meldungsdatum")));
  EXPECT_FALSE(text.contains(QStringLiteral("Beschreibung des Anhanges")));
}

// A hit of a title and nothing else the order asks for.
class CTitleHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_Titel(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_Meldungsnummer(BSTR* out) override { return Text({}, out); }
  // No attachments, so the index 0 the test asks for is already out of range.
  HRESULT get_m_NrOfAttachments(LONG* out) override {
    *out = 0;
    return S_OK;
  }
  // Success with a null object: the reader has to test the pointer as well as the HRESULT before
  // it uses the source. The time below answers the same way.
  HRESULT get_m_Quelle(IZavQuelle** out) override {
    *out = nullptr;
    return S_OK;
  }
  HRESULT get_m_Time(IZavSuchzeit** out) override {
    *out = nullptr;
    return S_OK;
  }
  QString title;

 private:
  // Hands out a newly allocated BSTR, which by the COM rules belongs to the caller, who frees it.
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

TEST(OrderForm, TheFormShowsTheTitlesWholeFirstLine) {
  struct Case {
    const char16_t* title;
    const char* shown;
  } cases[] = {
      {u"Zehn Zeich\nUnd weiter", "Zehn Zeich"},
      {u"Zehn Zeich\r\nUnd weiter", "Zehn Zeich"},
      {u"Ohne Zeilenende", "Ohne Zeilenende"},
  };
  for (const Case& c : cases) {
    CComPtr<CComObject<CTitleHit>> hit;
    ASSERT_EQ(zav::com::MakeObject<CTitleHit>(hit), S_OK);
    hit->title = QString::fromUtf16(c.title);
    const OrderMessage m = ReadOrderMessage(hit.get(), 0);
    // The cut comes before the whole line end: with CR LF the CR must go too, or the second case
    // would differ by one invisible character. A title without a line end is taken whole.
    EXPECT_EQ(m.title.toStdString(), c.shown);
    EXPECT_FALSE(m.attachmentOfMessage) << "the hit has no attachment 0";
  }
  // A title longer than its field shows from its start.
  COrderDlg dialog(OrderMessage{QStringLiteral("Köln: ") + QString(200, u'x'), {}, {}, {}, {}, 0, true});
  // QLineEdit puts the cursor at the end when its text is set and scrolls there, so a title of 206
  // characters would show its tail unless the form moves the cursor back.
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Field(COrderDlg::IDC_TITLE))->cursorPosition(), 0);
}

TEST(OrderForm, SendWithAGapWarnsAndPutsTheFocusIntoTheField) {
  // The warning is compared with its English wording below, so the language is fixed here and set
  // to German again at the end.
  zui::setLanguage(zui::Language::English);
  std::vector<QString> warnings;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    warnings.push_back(box.text);
    return IDOK;
  });
  COrderDlg dialog(OrderMessage{QStringLiteral("Titel"), QStringLiteral("Mitschnitt des Neujahrskonzerts"), {}, {}, {}, 0, true});
  dialog.show();
  auto fill = [&](int id, const QString& text) { qobject_cast<QLineEdit*>(dialog.Field(id))->setText(text); };
  fill(COrderDlg::IDC_NAME, QStringLiteral("Erika"));
  fill(COrderDlg::IDC_ADDRESS, QStringLiteral("Hauptstraße 1"));
  // The mail has no @, and town, postcode and phone are still empty. Just the mail is reported, so
  // it is checked before those three and one Send shows one box.
  fill(COrderDlg::IDC_EMAIL, QStringLiteral("erika.example"));
  dialog.accept();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], QStringLiteral("Enter a valid email address."));
  EXPECT_TRUE(dialog.isVisible());
  // Asks the dialog for its focus child instead of asking the field for hasFocus, which would also
  // need the window to be the active one.
  EXPECT_EQ(dialog.focusWidget(), dialog.Field(COrderDlg::IDC_EMAIL));
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Field(COrderDlg::IDC_TITLE))->text(), QStringLiteral("Titel"));
  EXPECT_FALSE(dialog.Field(COrderDlg::IDC_TITLE)->isEnabled());

  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"OrderForm"_qs).isEmpty());
  // An emptied mail address is as good as a corrected one, since the field may be left out. With
  // the three gaps filled below, the next Send passes.
  fill(COrderDlg::IDC_EMAIL, QString());
  fill(COrderDlg::IDC_TOWN, QStringLiteral("Köln"));
  fill(COrderDlg::IDC_POSTCODE, QStringLiteral("50667"));
  fill(COrderDlg::IDC_PHONE, QStringLiteral("0221"));
  dialog.accept();
  // Still the one warning from the first Send, so the second showed no box.
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Contact().town, QStringLiteral("Köln"));
  // Remarks of several lines reach the order as its own CR LF lines.
  qobject_cast<QPlainTextEdit*>(dialog.Field(COrderDlg::IDC_REMARKS))->setPlainText(u"erste\nzweite\r\ndritte"_qs);
  // The input mixes LF and CR LF on purpose. Each line break must come out as exactly one CR LF,
  // neither a bare LF nor a doubled CR.
  EXPECT_EQ(dialog.Contact().remarks, u"erste\r\nzweite\r\ndritte"_qs);
  zui::setMessageBoxHandler(previous);
  zui::setLanguage(zui::Language::German);
}

// The description is read, not scrolled sideways: long lines and a long
// word wrap at the box's width, so no horizontal scroll bar is shown.
TEST(OrderForm, TheDescriptionWrapsWithoutASidewaysScrollBar) {
  // The 120 letters at the end offer no place to break, so wrapping between words is not enough:
  // the box must also break inside a word.
  const QString text = QStringLiteral("Mitschnitt des Neujahrskonzerts der Kölner Philharmonie mit allen Zugaben und "
                                      "dem Interview des Dirigenten. ") +
                       QString(120, u'x');
  COrderDlg dialog(OrderMessage{QStringLiteral("Titel"), text, {}, {}, {}, 0, true});
  dialog.show();
  auto* description = qobject_cast<QPlainTextEdit*>(dialog.Field(COrderDlg::IDC_DESCRIPTION));
  ASSERT_NE(description, nullptr);
  // The wrapping is for display and must not put line breaks into the text itself.
  EXPECT_EQ(description->toPlainText(), text);
  // Neither at its first showing nor once the dialog has its size.
  EXPECT_FALSE(description->horizontalScrollBar()->isVisible());
  // Lets pending layout and resize events run, after which the wrap width may differ from that of
  // the first showing.
  QApplication::processEvents();
  EXPECT_FALSE(description->horizontalScrollBar()->isVisible());
  // A hidden bar alone could also mean one that is switched off over text that is too wide. A
  // range of 0 shows there is nothing to scroll to.
  EXPECT_EQ(description->horizontalScrollBar()->maximum(), 0) << "the text is no wider than the box";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"OrderForm-description"_qs).isEmpty());
}

// A form filled in completely, whose sends wait in `pending` until the test runs them.
struct SendingForm {
  // The answer is what the send returns: nullopt when the order has arrived, otherwise the reason
  // for the failure, which may be an empty string.
  explicit SendingForm(std::optional<QString> answer) : dialog(OrderMessage{QStringLiteral("Titel"), {}, {}, {}, {}, 0, true}) {
    // Three functions: the first makes the order text from the contact, the second sends it, the
    // third is handed the work to run. The last two keep this object's address, so a form must
    // stay where it was built and not be copied or moved.
    dialog.SetSender([](const OrderContact& c) { return QStringLiteral("Bestellung von ") + c.name; },
                     [this, answer](const QString& text) {
                       sent.push_back(text);
                       return answer;
                     },
                     [this](std::function<void()> body) {
                       // Keeps the work instead of running it, which lets a test look at the
                       // dialog while the order is still out.
                       pending.push_back(std::move(body));
                       return true;
                     });
    const OrderContact c = Complete();
    auto fill = [&](int id, const QString& text) { qobject_cast<QLineEdit*>(dialog.Field(id))->setText(text); };
    // Company, mail and remarks stay empty, as the checks allow that. The five fields filled here
    // are the required ones.
    fill(COrderDlg::IDC_NAME, c.name);
    fill(COrderDlg::IDC_ADDRESS, c.address);
    fill(COrderDlg::IDC_TOWN, c.town);
    fill(COrderDlg::IDC_POSTCODE, c.postcode);
    fill(COrderDlg::IDC_PHONE, c.phone);
    dialog.show();
  }
  void RunPending() {
    std::vector<std::function<void()>> bodies;
    // Emptied before the bodies run, so that a body which queues another send does not change the
    // list being walked.
    bodies.swap(pending);
    for (auto& body : bodies) body();
    // Gives the dialog a turn of the event loop, for anything a body leaves to be handled there.
    zuitest::pump();
  }
  COrderDlg dialog;
  std::vector<QString> sent;
  std::vector<std::function<void()>> pending;
};

TEST(OrderForm, TheOrderIsSentFirstAndTheFormClosesOnlyWhenTheAgencyHasIt) {
  SendingForm form(std::nullopt);
  form.dialog.accept();
  EXPECT_TRUE(form.dialog.Sending());
  EXPECT_TRUE(form.dialog.isVisible()); // not closed before the answer
  form.dialog.accept();                 // a second Send while the first is out sends nothing more
  // One entry after two calls of accept: the second was dropped, not queued behind the first.
  ASSERT_EQ(form.pending.size(), 1u);
  form.RunPending();
  ASSERT_EQ(form.sent.size(), 1u);
  EXPECT_EQ(form.sent[0], QStringLiteral("Bestellung von Erika Muster"));
  EXPECT_EQ(form.dialog.result(), QDialog::Accepted);
}

TEST(OrderForm, AFailedOrderKeepsTheFormOpenWithItsTextAndTheReason) {
  // An optional that holds an empty string is still a failure, not the success that nullopt stands
  // for. The form then shows a text of its own in place of the missing reason.
  struct Case {
    std::optional<QString> answer;
    const char* shown;
  } cases[] = {{QStringLiteral("Die Agentur ist nicht erreichbar."), "Die Agentur ist nicht erreichbar."},
               {QString(), "Your enquiry could not be sent."}};
  // Matters for the second case, whose text is the form's own. The agency's reason is shown as it
  // came, German in an English program.
  zui::setLanguage(zui::Language::English);
  for (const Case& c : cases) {
    SendingForm form(c.answer);
    form.dialog.accept();
    form.RunPending();
    EXPECT_TRUE(form.dialog.isVisible());
    EXPECT_NE(form.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form.dialog.SendError().toStdString(), c.shown);
    EXPECT_EQ(form.dialog.Contact().name, QStringLiteral("Erika Muster")); // what the user wrote stays
    // The mark is cleared after a failure too. If it stayed set, accept would ignore the user's
    // next try.
    EXPECT_FALSE(form.dialog.Sending());
  }
  zui::setLanguage(zui::Language::German);
}

} // namespace
