// What the program needs to present, print and open web pages, against the
// protocol's own server: templates, banner, toolbar images, the sign-on
// ticket and the HTTP-service object.
#include "ServerSessionFixture.h"

#include "middleware/services/Picture.h"
#include "server/protocol/DemoResources.h"
#include "server/protocol/PortalPage.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace sessiontest;

// The search resumes one character after the last hit, so overlapping hits count as well: "aa"
// occurs twice in "aaa". The tests count a procedure's name with its opening parenthesis in the
// trace, which gives the number of calls sent to the server.
int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Returns a copy, so a test can keep the log as it stood at one moment and compare it with a later
// one while the connection goes on writing. Without a memory file the result is empty.
std::string Log(CZavConnection& connection) {
  return connection.m_Log.m_pMemFile ? *connection.m_Log.m_pMemFile : std::string();
}

// Adds a user object to the server session of the base fixture, for the calls that work on behalf
// of a signed-in user.
class PresentationServicesTest : public ServerSessionTest {
 protected:
  // Signs in first, then makes the user and hands it to the connection. An ASSERT that fails in
  // here leaves only this helper; the calling test goes on. The ticket test relies on the default
  // password: it searches the log for that word.
  void SignInWithUser(const char16_t* password = u"geheim") {
    SignIn();
    ASSERT_EQ(zav::com::MakeObject<CUser>(user), S_OK);
    user->Init(u"demo", password, connection);
    connection->m_User = user;
  }
  // The fixture keeps its own reference beside the connection's, so a test can change the login
  // data after the sign-in and the object survives when the connection lets go of it.
  CComPtr<CComObject<CUser>> user;
};

TEST_F(PresentationServicesTest, TemplatesAreFetchedAndKeptForTheObjectsLife) {
  CComBSTR text;
  EXPECT_EQ(Answered(connection->get_m_PrintTemplate(&text), text), u""); // not fetched before a login
  SignInWithUser();
  // Emptied before its address is passed again, so the text compared next can only come from this
  // call.
  text.Empty();
  EXPECT_TRUE(Answered(connection->get_m_PrintTemplate(&text), text).ToUtf8().starts_with("<html>"));

  CComBSTR css, html, save;
  const std::string cssPath = Answered(connection->get_m_FilenameCSSMeldungsHTML(&css), css).ToUtf8();
  EXPECT_TRUE(cssPath.find("/HTML_STYLES/volltext") != std::string::npos) << cssPath;
  EXPECT_NE(ReadBytes(cssPath).find("font-family"), std::string::npos);
  EXPECT_NE(Answered(connection->get_m_HTMLTemplateMeldungsHTML(&html), html).Find(u"%%INHALT%%"), -1);
  EXPECT_NE(Answered(connection->get_m_HTMLTemplateMeldungsHTMLSave(&save), save).Find(u"charset"), -1);

  // Kept across a logout; the print template is not fetched outside a login.
  connection->ResetSession();
  // Cleared by hand after the reset, so that the getters below run as they would outside a login.
  connection->m_Connected = 0;
  // The count is taken before the repeated reads. The same count afterwards shows that both texts
  // came from what the connection had kept, not from another request.
  const int fetches = Occurrences(Log(*connection), "r_GetTextResource(");
  css.Empty();
  text.Empty();
  EXPECT_EQ(Answered(connection->get_m_FilenameCSSMeldungsHTML(&css), css).ToUtf8(), cssPath);
  EXPECT_TRUE(Answered(connection->get_m_PrintTemplate(&text), text).ToUtf8().starts_with("<html>"));
  EXPECT_EQ(Occurrences(Log(*connection), "r_GetTextResource("), fetches);
  EXPECT_EQ(connection->get_m_PrintTemplate(nullptr), E_POINTER);
}

TEST_F(PresentationServicesTest, PrintBannerIsFetchedOnceAndSavedAsBmp) {
  SignInWithUser();
  const std::string first = sandbox / "banner1.bmp", second = sandbox / "banner2.bmp";
  EXPECT_EQ(connection->SaveZavHtmlBanner(CComBSTR(CString::FromUtf8(first).c_str())), S_OK);
  // The second save goes to another file but must reuse the picture already fetched, hence the
  // single request in the trace. The checks below open this second file, the one written without a
  // fetch.
  EXPECT_EQ(connection->SaveZavHtmlBanner(CComBSTR(CString::FromUtf8(second).c_str())), S_OK);
  EXPECT_EQ(Occurrences(Log(*connection), "r_GetBinaryResource("), 1);
  CDIBitmap saved;
  ASSERT_TRUE(saved.LoadFromFile(CString::FromUtf8(second).c_str()));
  EXPECT_EQ(saved.getWidth(), 120);
  EXPECT_EQ(ReadBytes(second).substr(0, 2), "BM");
  // A file that cannot be written gives S_FALSE, which the SUCCEEDED macro counts as success.
  // Callers have to compare with S_OK.
  EXPECT_EQ(connection->SaveZavHtmlBanner(CComBSTR(u"/nonexistent/folder/banner.bmp")), S_FALSE);
}

TEST_F(PresentationServicesTest, ToolbarImagesAreHandlesTheCallerFrees) {
  SignInWithUser();
  OLE_HANDLE handle = 1;
  ASSERT_EQ(connection->GetImage(CComBSTR(u"home"), &handle), S_OK);
  HBITMAP bitmap = BitmapFromOleHandle(handle);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(BitmapInfo(bitmap)->biWidth, 16);
  EXPECT_TRUE(DeleteObject(bitmap));
  // From the resource store the second time, as its own handle again.
  ASSERT_EQ(connection->GetImage(CComBSTR(u"home"), &handle), S_OK);
  EXPECT_TRUE(DeleteObject(BitmapFromOleHandle(handle)));
  EXPECT_EQ(connection->GetImage(CComBSTR(u"unbekannt"), &handle), S_FALSE);
  // Before the failing call the variable still held the handle of the bitmap freed above. Zero
  // shows that a failed call clears it, so a caller cannot free the old bitmap a second time.
  EXPECT_EQ(handle, 0u);
  // A name with path parts gets the same answer as an unknown one.
  EXPECT_EQ(connection->GetImage(CComBSTR(u"../../etc/passwd"), &handle), S_FALSE);
  EXPECT_EQ(connection->GetImage(CComBSTR(u"home"), nullptr), E_POINTER);
}

TEST_F(PresentationServicesTest, BannerPictureAndTextsComeFromTheServerOnce) {
  CComBSTR text, url;
  EXPECT_EQ(Answered(connection->get_m_BannerText(&text), text), u"");
  SignInWithUser();
  // A number is set beforehand so that the check further down can see it being cleared. The
  // argument decides: -1 removes the number, while 12 in the next test leaves the text "12".
  connection->m_KundenNummer = u"4711";
  CComPtr<IZavPicture> picture;
  ASSERT_EQ(connection->get_m_BannerPicture(-1, &picture), S_OK);
  ASSERT_NE(picture, nullptr);
  LONG width = 0;
  picture->get_Width(&width);
  EXPECT_EQ(width, 234);
  EXPECT_EQ(connection->m_KundenNummer, u""); // -1: no customer number
  text.Empty();
  EXPECT_NE(Answered(connection->get_m_BannerText(&text), text).Find(u"Archiv"), -1);
  EXPECT_EQ(Answered(connection->get_m_BannerUrl(&url), url), u"https://www.example.org/zavserver");

  // A new login builds the picture again from the kept file, without the server.
  picture.Release();
  connection->ResetSession();
  // The first login has already left its requests in the log, so the later counts are compared
  // with this copy and not with zero.
  const std::string before = Log(*connection);
  ASSERT_EQ(connection->get_m_BannerPicture(-1, &picture), S_OK);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Occurrences(Log(*connection), "r_GetBinaryResource("), Occurrences(before, "r_GetBinaryResource("));
  EXPECT_EQ(Occurrences(Log(*connection), "r_GetTextResource("), Occurrences(before, "r_GetTextResource("));
  EXPECT_EQ(connection->get_m_BannerPicture(-1, nullptr), E_POINTER);
}

TEST_F(PresentationServicesTest, SimulatedBannerReplacesTheServersPicture) {
  const std::string file = sandbox / "sim.bmp";
  // The picture is 7 pixels wide where the server's is 234, so the width alone tells which of the
  // two was delivered.
  const std::vector<std::uint8_t> bmp = zav::server::DemoBitmap(7, 3, 0x123456, 0);
  WriteBytes(file, std::string(bmp.begin(), bmp.end()));
  // The setting is written before the sign-in, so it is in place for everything the connection
  // does afterwards.
  sandbox.WriteIni(kLoggingIni + "[PATH]\nBANNERSIM=" + file + "\n");
  SignInWithUser();
  CComPtr<IZavPicture> picture;
  ASSERT_EQ(connection->get_m_BannerPicture(12, &picture), S_OK);
  ASSERT_NE(picture, nullptr);
  LONG width = 0;
  picture->get_Width(&width);
  EXPECT_EQ(width, 7);
  CComBSTR text;
  // With the picture taken from the file, the server's banner text is not delivered either,
  // although the user is signed in.
  EXPECT_EQ(Answered(connection->get_m_BannerText(&text), text), u"");
  EXPECT_EQ(connection->m_KundenNummer, u"12");
}

TEST_F(PresentationServicesTest, TicketOnlyForTheUsersOwnPassword) {
  SignInWithUser();
  CComBSTR ticket;
  ASSERT_EQ(connection->GetURLTicket(&ticket), S_OK);
  // The status of the call was asserted above. S_OK is passed here only to turn the ticket into a
  // text that can be measured.
  EXPECT_EQ(Answered(S_OK, ticket).GetLength(), 32);
  EXPECT_EQ(Log(*connection).find("geheim"), std::string::npos); // the password is masked in the trace
  // The connection's portal address (a global setting read at sign-in) names that page on the server's main port.
  ASSERT_TRUE(connection->ReadGlobalClientSettings());
  CComBSTR pexUrl;
  const std::string portalBase = Answered(connection->get_m_PexEinsendenUrl(&pexUrl), pexUrl).ToUtf8();
  EXPECT_TRUE(portalBase.starts_with("http://127.0.0.1:")) << portalBase;
  EXPECT_TRUE(portalBase.ends_with(std::string(zav::server::kPortalPagePath) + "?ticket=")) << portalBase;
  // The portal page accepts the ticket once, for its user, and refuses it the second time.
  zav::server::HttpRequest portal;
  portal.method = "GET";
  // A further parameter follows the ticket, so the page has to end the ticket at the ampersand to
  // recognise it.
  portal.path = std::string(zav::server::kPortalPagePath) + "?ticket=" + Answered(S_OK, ticket).ToUtf8() + "&campaign=x";
  // The page function is called directly, not over HTTP, but with the ticket store and the clock
  // of the server that issued the ticket. Both calls share that store, which is how the second one
  // finds the ticket used up and answers 403.
  const auto first = zav::server::ServePortalPage(portal, server.Core().Tickets(), server.Core().Now());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200u);
  EXPECT_NE(first->body.find("Willkommen, demo"), std::string::npos) << first->body;
  EXPECT_EQ(zav::server::ServePortalPage(portal, server.Core().Tickets(), server.Core().Now())->status, 403u);
  // A wrong password does not show in the status: the call still returns S_OK and the ticket is
  // empty. Callers must look at the text before they build an address with it.
  user->SetLoginData(u"demo", u"falsch");
  CComBSTR refused;
  ASSERT_EQ(connection->GetURLTicket(&refused), S_OK);
  EXPECT_EQ(Answered(S_OK, refused), u"");
  connection->m_User.Release();
  // The output pointer is valid here; E_POINTER stands for the missing user.
  EXPECT_EQ(connection->GetURLTicket(&refused), E_POINTER);
}

TEST_F(PresentationServicesTest, HttpServiceObjectCarriesItsRequestThroughTheServer) {
  // Unbound, the object cannot call and names no user.
  CComPtr<CComObject<CZavHttpService>> unbound;
  ASSERT_EQ(zav::com::MakeObject<CZavHttpService>(unbound), S_OK);
  // The 7 is a marker. The unbound call returns E_ABORT and leaves it alone, whereas the bound
  // call without a service name sets the code to 0.
  LONG count = 0, code = 7;
  unbound->get_m_NrOfParams(&count);
  EXPECT_EQ(count, 3);
  CComBSTR type, body;
  EXPECT_EQ(unbound->CallService(&code, &type, &body), E_ABORT);
  EXPECT_EQ(code, 7);

  SignInWithUser();
  // Set before the service object is made, so "de" is among its standard values and is what
  // ClearParams brings back.
  connection->m_ClientLanguage = u"de";
  CComPtr<IZavHttpService> service;
  ASSERT_EQ(connection->GetHttpService(&service), S_OK);
  service->get_m_NrOfParams(&count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(service->CallService(&code, &type, &body), S_FALSE); // no service name
  EXPECT_EQ(code, 0);

  // Names compare exactly; ClearParams restores the standard values.
  service->SetParam(CComBSTR(u"language"), CComBSTR(u"fr"));
  service->SetParam(CComBSTR(u"Language"), CComBSTR(u"it"));
  service->AddParamMultiple(CComBSTR(u"id"), CComBSTR(u"1"));
  service->AddParamMultiple(CComBSTR(u"id"), CComBSTR(u"2"));
  service->SetParam(CComBSTR(u"id"), CComBSTR(u"3"));
  auto* object = static_cast<CZavHttpService*>(service.get());
  EXPECT_EQ(object->Params().GetValue(u"language", u""), u"fr");
  service->get_m_NrOfParams(&count);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(std::count_if(object->Params().begin(), object->Params().end(),
                          [](const auto& p) { return p.Name == u"id" && p.Value == u"3"; }),
            2);
  service->ClearParams();
  service->get_m_NrOfParams(&count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(object->Params().GetValue(u"language", u""), u"de");
  EXPECT_EQ(object->Params().GetValue(u"ZavBenutzer", u""), u"demo");

  const std::string file = sandbox / "export.xml";
  // These six characters are the 6 that the service reports under BYTES.
  WriteBytes(file, "<hit/>");
  service->put_m_ServiceName(CComBSTR(u"damexport"));
  service->SetParam(CComBSTR(u"Receiver1"), CComBSTR(u"archiv.4711"));
  service->SetParam(CComBSTR(u"Comment"), CComBSTR(u"Ablage"));
  service->SetParam(CComBSTR(u"UsageRemarks"), CComBSTR(u"intern"));
  service->AddFile(CComBSTR(u"datei"), CComBSTR(CString::FromUtf8(file).c_str()));
  type.Empty();
  body.Empty();
  ASSERT_EQ(service->CallService(&code, &type, &body), S_OK);
  EXPECT_EQ(code, 200);
  EXPECT_NE(Answered(S_OK, body).Find(u"<FILES>1</FILES><BYTES>6</BYTES>"), -1);

  // One file that cannot be opened fails the whole call: the code falls from 200 to 0, and the
  // system's error text stands in both the type and the body.
  service->AddFile(CComBSTR(u"fehlt"), CComBSTR(u"/nonexistent/file.xml"));
  type.Empty();
  body.Empty();
  EXPECT_EQ(service->CallService(&code, &type, &body), S_FALSE);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Answered(S_OK, type), u"No such file or directory");
  EXPECT_EQ(Answered(S_OK, body), Answered(S_OK, type));

  // The missing file is taken off the list so that only the unknown service name decides the next
  // answer. That answer is S_OK with code 404: the status tells whether the exchange worked, the
  // code what the service said.
  service->ClearFileList();
  service->put_m_ServiceName(CComBSTR(u"GIBTESNICHT"));
  type.Empty();
  body.Empty();
  EXPECT_EQ(service->CallService(&code, &type, &body), S_OK);
  EXPECT_EQ(code, 404);
}

// A program may drop its connection while it still holds a service object:
// the object keeps the connection alive and calls through it, and the
// connection goes with the object's last reference.
TEST_F(PresentationServicesTest, HttpServiceOutlivesTheReleasedConnectionPointer) {
  SignIn();
  CComPtr<IZavHttpService> service;
  ASSERT_EQ(connection->GetHttpService(&service), S_OK);
  // A plain pointer without a reference of its own, taken while the connection pointer is still
  // set. It stays usable below only because the service object holds the connection.
  IUnknown* identity = static_cast<IZavConnection*>(connection.get());
  connection.Release();

  EXPECT_EQ(identity->AddRef(), 2u); // the service's reference and this one
  EXPECT_EQ(identity->Release(), 1u);
  service->put_m_ServiceName(CComBSTR(u"GIBTESNICHT"));
  LONG code = 0;
  CComBSTR type, body;
  EXPECT_EQ(service->CallService(&code, &type, &body), S_OK);
  EXPECT_EQ(code, 404);
  service.Release(); // frees the connection (the sanitizer tree reports a leak otherwise)
}

// The start page's address: the base from the settings or the login host,
// then the parameters, each escaped so a value cannot add parameters.
TEST_F(PresentationServicesTest, StartPageAddress) {
  // One row: the network settings, the login host, the arguments, and the address they must give.
  // A customer number of -1 leaves out "kundennummer".
  struct Case {
    std::string ini;
    const char16_t* host;
    LONG customer;
    const char16_t* version;
    const char16_t* user;
    const char16_t* expected;
  };
  // The first base already carries a query, so the parameters join with an ampersand; the others
  // start with a question mark. LSSSL=0 turns https into http, and the %d and %s in a configured
  // path pass through unformatted. In the last row the user name is escaped as UTF-8, so ä becomes
  // %C3%A4 and its "&kundennummer=1" stays part of the name.
  const Case cases[] = {
      {"ZAVSTARTURL=https://start.example.org/p?x=1\n", u"", 42, u"6.1", u"demo",
       u"https://start.example.org/p?x=1&username=demo&kundennummer=42&clientversion=6.1&clientlanguage=de&clientname=WIN"},
      {"LSSSL=0\n", u"login.example.org", -1, u"", u"demo",
       u"http://login.example.org/cgi-bin/zav_startseite_6.8.2.cgi?username=demo&clientlanguage=de&clientname=WIN"},
      {"OV_PATH_ZAVSTARTURL=/s/%d%s.cgi\n", u"h", -1, u"", u"demo",
       u"https://h/s/%d%s.cgi?username=demo&clientlanguage=de&clientname=WIN"},
      {"", u"", 1, u"6.1", u"demo", u""},
      {"", u"h", -1, u"", u"a&kundennummer=1 ä",
       u"https://h/cgi-bin/zav_startseite_6.8.2.cgi?username=a%26kundennummer%3D1%20%C3%A4&clientlanguage=de&clientname=WIN"},
  };
  for (const Case& c : cases) {
    // The settings are rewritten for each row on the same connection and without a new sign-in, so
    // GetZavStartUrl has to follow the file as it is at the time of the call. The host is assigned
    // in each row too, so none inherits it from the row before.
    sandbox.WriteIni(kLoggingIni + "[NETWORK]\n" + c.ini);
    connection->m_CurrentHost = c.host;
    CComBSTR url;
    EXPECT_EQ(Answered(connection->GetZavStartUrl(CComBSTR(c.user), c.customer, CComBSTR(c.version), CComBSTR(u"de"), &url),
                   url),
              CString(c.expected))
        << c.ini;
  }
  EXPECT_EQ(connection->GetZavStartUrl(CComBSTR(u"demo"), -1, nullptr, nullptr, nullptr), E_POINTER);
}

} // namespace
