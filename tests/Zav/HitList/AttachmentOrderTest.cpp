// A story from zavserver whose sound recording the user may not hear in
// full: the attachment pane offers the order form instead of the file, and
// the order the user fills in reaches the server's service desk with the
// message's data and the user's name; the pane confirms it. An order the
// server refuses leaves the form open with the user's text and the server's
// reason, and the next Send goes through.
#include "Attachments/DlgAttachment.h"
#include "Attachments/OrderSending.h"
#include "HitList/Control/HitListSettings.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

TEST(AttachmentOrderTest, AnAttachmentNotHeardInFullIsOrderedFromTheServer) {
  // Texts compared below, such as string 656, depend on the language, so it is set before anything
  // is built.
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  // This installs a global pointer to a local object, which the last line of the test clears
  // again.
  SetHitListSettings(&settings);
  std::unique_ptr<CServerSession> server = CServerSession::StartWithDemoStories();
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  USHORT errorPos = 0;
  CComPtr<IZavSuche> suche;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Konzertmitschnitt"), TitleOnly, Time, RTNormal, 0,
                             &errorPos, &suche),
            S_OK);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  CComBSTR title;
  hit->get_m_Titel(&title);
  LONG count = 0;
  ASSERT_EQ(hit->get_m_NrOfAttachments(&count), S_OK);
  ASSERT_EQ(count, 1) << QString::fromStdU16String(std::u16string(title.view())).toStdString();
  CComPtr<IZavAnhang> recording;
  ASSERT_EQ(hit->get_m_Attachment(0, &recording), S_OK);
  // Starts at 1, so a call that succeeds without writing the value fails the check below.
  LONG full = 1;
  ASSERT_EQ(recording->get_m_Vollberechtigung(&full), S_OK);
  ASSERT_EQ(full, 0) << "the server sells recordings one by one";

  // The pane reaches its surroundings through callbacks. Those set here replace the form, the
  // notice and the user name, while sendOrder really talks to the server.
  CDlgAttachment pane;
  pane.option = [](int) { return 0; };
  std::vector<QString> told;
  pane.notify = [&](const QString& text) { told.push_back(text); };
  std::vector<OrderMessage> forms;
  pane.orderForm = [&](const OrderMessage& m) -> std::optional<OrderContact> {
    forms.push_back(m);
    OrderContact c;
    c.name = QStringLiteral("Erika Muster");
    c.address = QStringLiteral("Hauptstraße 1");
    c.postcode = QStringLiteral("50667");
    c.town = QStringLiteral("Köln");
    c.phone = QStringLiteral("0221 123");
    return c;
  };
  // A plain pointer is enough, since the server session is declared before the pane and outlives
  // it.
  IZavConnection* connection = server->Connection();
  pane.sendOrder = [connection](const QString& text) {
    LONG success = 0;
    // Two answers count: the call must succeed and the server must set success, which starts at 0.
    return SUCCEEDED(connection->SendBestellung(CComBSTR(text.toStdU16String().c_str()), &success)) && success != 0;
  };
  pane.userName = [] { return QStringLiteral("demo"); };
  pane.resize(600, 300);
  ASSERT_TRUE(pane.CreateDlg(nullptr));
  pane.SetTreffer(hit);
  pane.ShowAttachment(0, 0);
  // The form has been requested by the time ShowAttachment returns; the confirmation may come
  // later through the event loop, hence the wait below.
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].title, QStringLiteral("Köln: Orchester veröffentlicht Konzertmitschnitt"));
  EXPECT_EQ(forms[0].description, QStringLiteral("Mitschnitt des Neujahrskonzerts"));

  ASSERT_TRUE(zuitest::pumpUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told[0], zui::loadString(656));
  // An order is a pair whose second half holds the text the server received, line by line.
  const auto orders = server->Orders("demo");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_TRUE(server->Orders("redaktion1").empty()); // kept for its user only
  const std::vector<std::string>& lines = orders[0].second;
  // Whole lines must match, including the spaces that indent the description.
  auto has = [&](const std::string& line) { return std::ranges::find(lines, line) != lines.end(); };
  // The contact names no company, so nothing follows the abbreviation in the brackets.
  EXPECT_TRUE(has("Ich, Erika Muster (Fa. ),")) << lines.front();
  // Attachment index 0 is written as number 1.
  EXPECT_TRUE(has(", habe Interesse am Anhang Nr. 1 der Meldung"));
  EXPECT_TRUE(has("                           Beschreibung des Anhanges: Mitschnitt des Neujahrskonzerts"));
  EXPECT_TRUE(has("Mein ZAV Username ist: demo"));
  EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l.find("Meldungsdatum: ") != std::string::npos; }));
  SetHitListSettings(nullptr);
}

TEST(AttachmentOrderTest, AnOrderTheServerRefusesKeepsTheFormOpenWithItsTextAndTheReason) {
  zui::setLanguage(zui::Language::German);
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  COrderDlg form(OrderMessage{QStringLiteral("Konzert"), {}, {}, {}, {}, 1, true});
  // The first function turns the contact into the order text, the second sends that text. The
  // single short line built here is what the server must hold at the end.
  form.SetSender([](const OrderContact& c) { return QStringLiteral("Ich, ") + c.name; },
                 OrderSenderThrough(CComPtr<IZavConnection>(server->Connection())));
  auto fill = [&](int id, const QString& text) { qobject_cast<QLineEdit*>(form.Field(id))->setText(text); };
  fill(COrderDlg::IDC_NAME, QStringLiteral("Erika Muster"));
  fill(COrderDlg::IDC_ADDRESS, QStringLiteral("Hauptstraße 1"));
  fill(COrderDlg::IDC_POSTCODE, QStringLiteral("50667"));
  fill(COrderDlg::IDC_TOWN, QStringLiteral("Köln"));
  fill(COrderDlg::IDC_PHONE, QStringLiteral("0221 123"));
  form.show();

  // The text after the last colon is the reason the form has to show. The fault stays in force
  // until ClearFaults.
  server->SetFault("status:r_SendBestellung:3:Die Agentur ist gerade nicht erreichbar.");
  form.accept();
  // The server's answer may arrive after accept has returned, so the checks wait until sending is
  // over.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !form.Sending(); }));
  EXPECT_TRUE(form.isVisible());
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SendError(), QStringLiteral("Die Agentur ist gerade nicht erreichbar."));
  EXPECT_EQ(form.Contact().name, QStringLiteral("Erika Muster"));
  // A refused order must not be kept, or the second Send would leave two.
  EXPECT_TRUE(server->Orders("demo").empty());
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&form), u"OrderForm-refused"_qs).isEmpty());

  server->ClearFaults();
  // Nothing is typed again: the second accept sends the contact the form has kept.
  form.accept();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return form.result() == QDialog::Accepted; }));
  const auto orders = server->Orders("demo");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].second, std::vector<std::string>{"Ich, Erika Muster"});
}

} // namespace
