/*
 * Drives the connection's remote procedure calls against handlers that the tests install by
 * procedure id in place of the server. A test logs in and calls a connection method; the handler
 * reads the wire arguments with In and InRecord and answers through SetOut, Arg or the error
 * status. The outcome is then checked in the returned values, in the events the sink collected and
 * in the log text. Handlers share local variables with their test by reference, so a test can
 * change the next answer between two calls. A nonzero return from a handler means a failed
 * exchange, while a status code is the server's own verdict on a call that arrived.
 */
#include "SessionTestSupport.h"

#include "middleware/session/VersionTexts.h"

#include <algorithm>
#include <fstream>

namespace {

using namespace sessiontest;
using namespace zav::wire;

// Adds helpers for the two things most handlers do: read a text list they were sent, and answer
// with an error.
class ProcedureCallsTest : public SessionTest {
 protected:
  // The texts of a wire text list.
  static std::vector<CString> Texts(const _CTextList* list) {
    std::vector<CString> texts;
    // Copies each text in list order while the handler still runs, so the result can be compared
    // after the call has ended. A null list gives an empty vector.
    for (; list; list = list->pNext) texts.push_back(Text(list->Text));
    return texts;
  }
  // Answers with that error status.
  static void Fail(CProcedureCall& call, WORD code, const char16_t* text) {
    call.Status().Code = code;
    // Only the pointer is stored, so the text must live until the reply has been written. The
    // literals passed in the tests do. The cast is needed because the wire field is not const.
    call.Status().Text1 = const_cast<char16_t*>(text);
  }
};

TEST_F(ProcedureCallsTest, SendBestellungSendsTheLinesOfTheText) {
  std::vector<CString> received;
  DWORD session = 0;
  reche.SetHandler(ProcedureId::Reche_r_SendBestellung, [&](CProcedureCall& call) {
    session = call.In(0).u32;
    received = Texts(call.InRecord<_CTextList>(1));
    return 0;
  });
  LogIn(99);
  LONG success = 0;
  ASSERT_EQ(connection->SendBestellung(CComBSTR(u"Zeile 1\r\nZeile 2\r\n"), &success), S_OK);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(session, 99u);
  // The text ends with a line break, and what follows the last break counts as a line: two breaks
  // make three lines, the third one empty.
  EXPECT_EQ(received, (std::vector<CString>{u"Zeile 1", u"Zeile 2", u""}));
  // The order matters here: the state changes to 2 for the call and back to 1 after it, and only
  // then is completion reported.
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"StateChanged 2", u"StateChanged 1", u"Complete 0"}));
  const std::string log = LogText();
  const auto start = log.find("start r_SendBestellung");
  // The opening parenthesis directly after the name picks out the line with the call's values,
  // which must stand between the start and the stop line.
  const auto trace = log.find("r_SendBestellung(");
  const auto stop = log.find("stop r_SendBestellung");
  ASSERT_NE(trace, std::string::npos);
  EXPECT_TRUE(start < trace && trace < stop);
  // The session id appears only as its tag.
  EXPECT_EQ(log.find("99,"), std::string::npos);
  EXPECT_EQ(connection->SendBestellung(CComBSTR(u"x"), nullptr), E_POINTER);
}

TEST_F(ProcedureCallsTest, ATracedCallWritesTheTimingLinesItIsGiven) {
  reche.SetHandler(ProcedureId::Reche_r_SendBestellung, [](CProcedureCall&) { return 0; });
  LogIn();
  // The wire list is built in this arena, so the arena has to stay alive until TracedCall has
  // returned.
  CMemPool arena;
  arena.Create(1000);
  zavnet::CXTextList lines;
  lines.Add(u"x");
  _CTextList* wire = nullptr;
  lines.ToWire(&wire, &arena);
  CallRules rules;
  rules.stringId = 380;
  // The blank before the parenthesis matters for the search below: "r_SendBestellung(" does not
  // match this start text, so it finds only the line with the values.
  rules.startText = u"r_SendBestellung (Bestellschein)";
  rules.endText = u"Bestellschein";
  EXPECT_TRUE(TracedCall(*connection, connection->Reche(), RpcClientRecherche, rules,
                         [&](const zav::trace::TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                           return zav::trace::Traced_r_SendBestellung(target, client, connection->m_SessionId, wire,
                                                                      status);
                         }));
  const std::string log = LogText();
  const auto start = log.find("TIME:  start r_SendBestellung (Bestellschein)");
  const auto trace = log.find("r_SendBestellung(");
  const auto stop = log.find("TIME:  stop Bestellschein");
  ASSERT_NE(start, std::string::npos);
  // Checked on its own because a missing text gives npos, the largest value, which would satisfy
  // the comparison with the trace position.
  ASSERT_NE(stop, std::string::npos);
  EXPECT_TRUE(start < trace && trace < stop) << "the value line keeps the procedure's name";
  // The end text replaces the procedure's name in the stop line instead of being added to it.
  EXPECT_EQ(log.find("stop r_SendBestellung"), std::string::npos);
}

TEST_F(ProcedureCallsTest, FailuresEndAtTheComBoundary) {
  int calls = 0;
  // The handler reads this variable at each call, so the loop below chooses the server's verdict
  // by assigning it.
  WORD code = 3;
  reche.SetHandler(ProcedureId::Reche_r_SendBestellung, [&](CProcedureCall& call) {
    ++calls;
    Fail(call, code, u"abgelehnt");
    return 0;
  });
  // A marker: the 0 found after the call must have been written by the call, even though nothing
  // was sent.
  LONG success = 7;
  // Without a user nothing is sent.
  EXPECT_EQ(connection->SendBestellung(CComBSTR(u"x"), &success), S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(calls, 0);

  // A status code from the server and the event the program must receive for it.
  struct Row {
    WORD code;
    const char16_t* event;
  };
  // Codes 1 and 3 reach the program as an error event with the server's text and the code; code 7
  // asks for a repair instead. The caller sees the same in all three cases: S_OK, success 0 and a
  // single completion.
  for (const Row& row : {Row{1, u"ErrorCallback abgelehnt 1 1 0"}, Row{3, u"ErrorCallback abgelehnt 3 1 0"},
                         Row{7, u"Repair 0"}}) {
    // Each row starts with a fresh build and login, so the sink holds the events of this row alone
    // and the count of one completion is meaningful. The handler set above stays in force.
    Build();
    LogIn();
    code = row.code;
    success = 7;
    EXPECT_EQ(connection->SendBestellung(CComBSTR(u"x"), &success), S_OK);
    EXPECT_EQ(success, 0);
    EXPECT_NE(std::ranges::find(sink->dual, std::u16string(row.event)), sink->dual.end()) << row.code;
    EXPECT_EQ(std::ranges::count_if(sink->dual, [](const auto& l) { return l.starts_with(u"Complete"); }), 1);
    LONG complete = 0;
    connection->get_m_Complete(&complete);
    EXPECT_EQ(complete, 1);
  }
}

TEST_F(ProcedureCallsTest, UserShortcutAndUserInformation) {
  CString fullName, shortcut;
  reche.SetHandler(ProcedureId::Reche_r_SetUserShortcut, [&](CProcedureCall& call) {
    fullName = Text(call.In(1).text);
    shortcut = Text(call.In(2).text);
    return 0;
  });
  std::vector<CString> infoTexts;
  std::vector<SHORT> infoNumbers;
  reche.SetHandler(ProcedureId::Reche_r_SendUserInfo, [&](CProcedureCall& call) {
    const auto* info = call.InRecord<_CUserInfo>(1);
    infoTexts = {Text(info->Text1), Text(info->Text2), Text(info->Text3)};
    infoNumbers = {info->Number1, info->Number2};
    Fail(call, 3, u"ignored"); // the result is not checked
    return 0;
  });
  LogIn();
  connection->m_SessionPrefix = u"oxa-";
  connection->m_UserName = u"meier";
  ASSERT_EQ(connection->put_m_UserShortcut(CComBSTR(u"MM")), S_OK);
  // The full name is the session prefix followed directly by the user name, and the shortcut
  // travels as an argument of its own.
  EXPECT_EQ(fullName, u"oxa-meier");
  EXPECT_EQ(shortcut, u"MM");

  // The marker text goes to the server as it stands, but the property reads back as an empty
  // address.
  ASSERT_EQ(connection->put_m_Emailaddress(CComBSTR(u"--EMPTY--")), S_OK);
  CComBSTR address;
  connection->get_m_Emailaddress(&address);
  EXPECT_EQ(address, u"");
  EXPECT_EQ(infoTexts, (std::vector<CString>{u"--EMPTY--", u"", u""}));
  EXPECT_EQ(infoNumbers, (std::vector<SHORT>{-1, 0}));
  ASSERT_EQ(connection->put_m_PSSpecialChars(5), S_OK);
  // The value 5 goes out as 1, in the second number. The first number is -1 in both messages.
  EXPECT_EQ(infoNumbers, (std::vector<SHORT>{-1, 1}));
  // The handler answered both messages with code 3, which raises an error event for an order. Here
  // it must raise none.
  EXPECT_TRUE(std::ranges::none_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

TEST_F(ProcedureCallsTest, CheckUpdateSendsTheClientDescriptionAndReadsTheVerdict) {
  zavnet::CXParamList sent;
  std::vector<std::pair<CString, CString>> answer{{u"valid", u"0"}, {u"message", u"Neue Version"},
                                                  {u"updateurl", u"https://update"}};
  // The handler's return value. Zero lets the answer through; 12 further down makes the exchange
  // itself fail.
  int rc = 0;
  login.SetHandler(ProcedureId::Login_r_CheckUpdate, [&](CProcedureCall& call) {
    // The wire list is copied into a list object, so the test can still read the parameters once
    // the call is over.
    sent = zavnet::CXParamList(call.InRecord<_CParamList>(0));
    zavnet::CXParamList out;
    for (const auto& [name, value] : answer) out.Add(name, value);
    // The local list ends with the handler, so its wire form is built for the call before it is
    // set as the answer.
    call.SetOut(1, InPool<zavnet::CXParamList, _CParamList>(out, call));
    return rc;
  });
  sandbox.WriteIni(kLoggingIni + "[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n");
  // A session id this distinctive makes the search in the log conclusive.
  LogIn(31337);
  connection->m_SessionPrefix = u"kiv-";
  CString message, url;
  EXPECT_FALSE(connection->r_CheckUpdate(u"7.0", true, message, url));
  EXPECT_EQ(message, u"Neue Version");
  EXPECT_EQ(url, u"https://update");
  std::vector<CString> names;
  for (const auto& pair : sent) names.push_back(pair.Name);
  // The comparison covers the order of the names as well as their presence.
  EXPECT_EQ(names, (std::vector<CString>{u"clientrsidlversion", u"clientname", u"clientversion", u"osversion",
                                         u"updatedisabled", u"usernameprefix", u"appname", u"appkey", u"sessionid"}));
  EXPECT_EQ(sent.GetValue(u"osversion", u""), GetOsVersionText(true));
  EXPECT_EQ(sent.GetValue(u"updatedisabled", u""), u"1");
  EXPECT_EQ(sent.GetValue(u"sessionid", u""), u"31337");
  // Neither the session id nor the application key reaches the log in clear.
  const std::string log = LogText();
  EXPECT_NE(log.find("end r_CheckUpdate"), std::string::npos);
  EXPECT_EQ(log.find("31337"), std::string::npos);
  EXPECT_EQ(log.find("0123456789ABCDEF"), std::string::npos);

  answer = {{u"valid", u"1"}};
  // The second answer carries no message. The old text must then be cleared, not kept as it is
  // after a failed exchange.
  message = u"vorher";
  EXPECT_TRUE(connection->r_CheckUpdate(u"7.0", false, message, url));
  EXPECT_EQ(message, u"");
  rc = 12; // a failed exchange lets the login go on and changes nothing
  url = u"bleibt";
  EXPECT_TRUE(connection->r_CheckUpdate(u"7.0", false, message, url));
  EXPECT_EQ(url, u"bleibt");
}

TEST_F(ProcedureCallsTest, GlobalSettingsPairNamesWithValuesInOrder) {
  std::vector<CString> values{u"eins", u"zwei"};
  std::vector<CString> asked;
  reche.SetHandler(ProcedureId::Reche_r_GetGlobalSetting, [&](CProcedureCall& call) {
    asked = Texts(call.InRecord<_CTextList>(1));
    zavnet::CXTextList out;
    out.AddStrings(values);
    call.SetOut(2, InPool<zavnet::CXTextList, _CTextList>(out, call));
    return 0;
  });
  LogIn();
  int ownClients = 0;
  // The present factory is copied first. The replacement counts and then calls this copy; calling
  // the member would make it call itself without end.
  auto make = connection->m_NewRecheClient;
  connection->m_NewRecheClient = [&] {
    ++ownClients;
    return make();
  };
  // Holds an old entry to show that the call replaces the map and does not add to it.
  std::map<CString, CString> result{{u"alt", u"weg"}};
  // Three names meet two values: A and B are paired by position, and C gets no entry at all. In
  // the opposite case below, one name with three values, the extra values are dropped.
  EXPECT_TRUE(connection->r_GetGlobalSetting({u"A", u"B", u"C"}, result, true));
  EXPECT_EQ(result, (std::map<CString, CString>{{u"A", u"eins"}, {u"B", u"zwei"}}));
  EXPECT_EQ(ownClients, 1); // a research client of its own for the call
  values = {u"1", u"2", u"3"};
  EXPECT_TRUE(connection->r_GetGlobalSetting({u"A"}, result, true));
  EXPECT_EQ(result, (std::map<CString, CString>{{u"A", u"1"}}));
  values = {};
  EXPECT_EQ(connection->GetGlobalSetting(u"UNBEKANNT", true), u"");
}

TEST_F(ProcedureCallsTest, ReadGlobalClientSettingsAsksForTheElevenKeys) {
  std::vector<CString> asked;
  reche.SetHandler(ProcedureId::Reche_r_GetGlobalSetting, [&](CProcedureCall& call) {
    asked = Texts(call.InRecord<_CTextList>(1));
    zavnet::CXTextList out;
    // Values belong to keys by position alone, so the empty ones hold places: the first is the hit
    // count of 40 and the sixth the day count of 3. The remaining five of the eleven keys get no
    // value.
    out.AddStrings({u"40", u"", u"", u"", u"", u"3"});
    call.SetOut(2, InPool<zavnet::CXTextList, _CTextList>(out, call));
    return 0;
  });
  LogIn();
  ASSERT_TRUE(connection->ReadGlobalClientSettings());
  EXPECT_EQ(asked.size(), 11u);
  EXPECT_EQ(asked.front(), u"GET_TREFFER_ANZAHL");
  EXPECT_EQ(asked.back(), u"TOOLBAR_WIN");
  EXPECT_EQ(connection->m_TrefferProBlock, 40);
  EXPECT_EQ(connection->m_AblageDayCount, 3);
}

TEST_F(ProcedureCallsTest, GeoOutputTextFallsBackFromSourceToGeneralToTheStringTable) {
  // Only "dpa" has a text of its own. The general key is there without a text, so the last step of
  // the fallback, the built-in sentence, is reached for "afp".
  std::map<CString, CString> server{{u"GEO_OUTPUT_TEXT_dpa", u"dpa %s"}, {u"GEO_OUTPUT_TEXT", u""}};
  std::vector<CString> asked;
  reche.SetHandler(ProcedureId::Reche_r_GetGlobalSetting, [&](CProcedureCall& call) {
    const std::vector<CString> names = Texts(call.InRecord<_CTextList>(1));
    asked.push_back(names.at(0));
    zavnet::CXTextList out;
    out.Add(server[names.at(0)]);
    call.SetOut(2, InPool<zavnet::CXTextList, _CTextList>(out, call));
    return 0;
  });
  LogIn();
  EXPECT_EQ(connection->GeoOutputText(u"dpa"), u"dpa %s");
  EXPECT_EQ(connection->GeoOutputText(u"dpa"), u"dpa %s"); // kept
  EXPECT_EQ(connection->GeoOutputText(u"afp"),
            u"Diese Meldung auf der &nbsp;<a href='%s'>Landkarte </a>&nbsp; zeigen.");
  // The second "dpa" read adds no request because its text was kept. A hit on the source's own key
  // also spares the general one, which is asked for only after "afp" came back without a text.
  EXPECT_EQ(asked, (std::vector<CString>{u"GEO_OUTPUT_TEXT_dpa", u"GEO_OUTPUT_TEXT_afp", u"GEO_OUTPUT_TEXT"}));
}

TEST_F(ProcedureCallsTest, NevoCleanup) {
  std::vector<WORD> days;
  WORD code = 0;
  reche.SetHandler(ProcedureId::Reche_r_NevoCleanup, [&](CProcedureCall& call) {
    // The number of days is recorded before the status is set, so a call the server rejects is
    // listed too.
    days.push_back(call.In(1).u16);
    call.Status().Code = code;
    return 0;
  });
  EXPECT_EQ(connection->r_NevoCleanup(1, 7), S_FALSE); // not logged in: nothing sent
  EXPECT_TRUE(days.empty());
  LogIn();
  EXPECT_EQ(connection->r_NevoCleanup(1, 7), S_OK);
  code = 3;
  EXPECT_EQ(connection->r_NevoCleanup(1, 9), S_FALSE); // the stop exception stays inside
  // Three calls were made but two arrived, since the first one came before the login.
  EXPECT_EQ(days, (std::vector<WORD>{7, 9}));
}

TEST_F(ProcedureCallsTest, HttpServiceCallWithFiles) {
  std::vector<std::pair<CString, std::string>> files;
  std::vector<std::pair<CString, CString>> params;
  WORD code = 0;
  std::u16string reason;
  reche.SetHandler(ProcedureId::Reche_r_CallHttpService, [&](CProcedureCall& call) {
    EXPECT_EQ(Text(call.In(1).text), u"EXPORT");
    for (const auto& p : zavnet::CXParamList(call.InRecord<_CParamList>(2))) params.emplace_back(p.Name, p.Value);
    for (auto* f = call.InRecord<_CBinParamList>(3); f; f = f->pNext)
      files.emplace_back(Text(f->Name), std::string(reinterpret_cast<const char*>(f->Data.bytes), f->Data.length));
    // Results are written straight into the call's arguments: the code, the content type and the
    // body. The texts are literals, so their pointers stay valid after the handler returns.
    call.Arg(4).i32 = 201;
    call.Arg(5).text = u"text/xml";
    call.Arg(6).text = u"<ok/>";
    call.Status().Code = code;
    // The pointer refers to the test's own string, which outlives the call.
    if (!reason.empty()) call.Status().Text1 = reason.data();
    return 0;
  });
  const std::string first = sandbox / "a.bin";
  // The length of 3 is given because the data contain a zero byte, at which a plain literal would
  // end. The unnamed stream closes at the end of this statement, so the file is complete before
  // the first call reads it.
  std::ofstream(first, std::ios::binary) << std::string("A\0B", 3);
  zavnet::CXParamList list;
  list.Add(u"id", u"5");
  LONG result = 0;
  CString type, body;
  EXPECT_FALSE(connection->r_CallHttpService(u"", list, {}, result, type, body));
  EXPECT_FALSE(connection->r_CallHttpService(u"EXPORT", list, {{u"f", CString::FromUtf8(first)}}, result, type, body));
  EXPECT_TRUE(files.empty()); // not logged in
  LogIn();
  // The second file is missing, so nothing is sent, not even the first file that can be read. The
  // system's error text comes back in both output texts.
  EXPECT_FALSE(connection->r_CallHttpService(
      u"EXPORT", list, {{u"f", CString::FromUtf8(first)}, {u"g", CString::FromUtf8(sandbox / "fehlt")}}, result,
      type, body));
  EXPECT_EQ(type, u"No such file or directory");
  EXPECT_EQ(body, type);
  EXPECT_TRUE(files.empty());

  ASSERT_TRUE(connection->r_CallHttpService(u"EXPORT", list, {{u"f", CString::FromUtf8(first)}}, result, type, body));
  EXPECT_EQ(result, 201);
  EXPECT_EQ(type, u"text/xml");
  EXPECT_EQ(body, u"<ok/>");
  EXPECT_EQ(files, (std::vector<std::pair<CString, std::string>>{{u"f", std::string("A\0B", 3)}}));
  EXPECT_EQ(params, (std::vector<std::pair<CString, CString>>{{u"id", u"5"}}));

  code = 1; // below StopOp: reported, texts empty
  EXPECT_FALSE(connection->r_CallHttpService(u"EXPORT", {}, {}, result, type, body));
  EXPECT_EQ(type, u"");
  code = 3;
  EXPECT_FALSE(connection->r_CallHttpService(u"EXPORT", {}, {}, result, type, body));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(type, u"Communication Error");
  EXPECT_EQ(body, u"Communication Error");

  // The server's reason reaches the caller, whichever way the failure is judged.
  reason = u"Dienst gesperrt";
  for (const WORD level : {WORD{1}, WORD{3}}) {
    code = level;
    // Reset for each level so that the -1 must come from this call and not from the one before.
    result = 0;
    EXPECT_FALSE(connection->r_CallHttpService(u"EXPORT", {}, {}, result, type, body));
    EXPECT_EQ(result, -1) << level;
    EXPECT_EQ(type, u"Communication Error") << level;
    // The reason is appended to the body only; the type keeps the general text.
    EXPECT_EQ(body, u"Communication Error: Dienst gesperrt") << level;
  }
}

TEST_F(ProcedureCallsTest, PollsRunThroughTheGeneratedClientAndWriteTheirTrace) {
  reche.SetHandler(ProcedureId::Reche_r_PollingEvent, [&](CProcedureCall& call) {
    zavnet::CXPollingEventResult out;
    zavnet::CXPollingEventResultElement element;
    element.Text1 = u"TEXT";
    element.Text2 = u"Hallo";
    out.push_back(element);
    call.SetOut(1, InPool<zavnet::CXPollingEventResult, _CPollingEventResult>(out, call));
    return 0;
  });
  LogIn(5);
  // The slot kPollerClient holds the client used for polling. It is called directly here, so no
  // background polling is needed for the test.
  IRecheProcedures& poller = *connection->m_Clients.research[CConnection::kPollerClient];
  PollingEventPairs pairs;
  RpcErrorStatus status;
  ASSERT_EQ(poller.r_PollingEvent(5, pairs, status), 0);
  EXPECT_EQ(pairs, (PollingEventPairs{{u"TEXT", u"Hallo"}}));
  // The handler set no error, and the answer still carried a status.
  EXPECT_FALSE(status.missing);
  EXPECT_NE(LogText().find("r_PollingEvent(#"), std::string::npos);
  // A failure writes the connection's HTTP error line instead.
  EXPECT_NE(poller.r_PollingAlarm(5, *std::make_unique<std::vector<PollingAlarmHit>>(), status), 0);
  EXPECT_NE(LogText().find("HTTP ERROR"), std::string::npos);
}

} // namespace
