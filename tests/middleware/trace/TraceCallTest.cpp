/*
 * Runs the trace functions on hand-built wire records with a log kept in memory and compares the
 * whole log text with the expected line, so indentation, punctuation and line breaks all count.
 * The log's switches decide whether a line appears, and a nonzero call result sends control to the
 * error reporter instead. Text gathers in a log from call to call, so a test takes a new log for
 * each case it wants to see alone. The end of the file checks the masking of service answers and
 * the tag that replaces a session id.
 */
#include "middleware/trace/ProcedureTraces.h"
#include "middleware/trace/TraceCall.h"
#include "middleware/trace/TraceSecrets.h"

#include "TraceLogFixture.h"
#include "TraceTestText.h"

#include <gtest/gtest.h>

using namespace zav::trace;
using namespace zav::wire;
using tracetest::Logged;
using tracetest::MemoryLog;
using tracetest::RecordingReporter;
using tracetest::T;
using tracetest::Utf8;

namespace {

// A trace line starts with 25 blanks even when no time stamp stands before it.
const std::string kIndent(25, ' ');

// The expected lines take the tag from the same function as the traced code, so they hold whatever
// characters it yields. The tag's own form is checked in the TraceSessionTag test.
std::string Tag(DWORD sessionId) { return Utf8(SessionTag(sessionId)); }

// The 2 after the result is the kind handed to the reporter and does not show in the line. 1234 is
// the session id and shows as its tag, while 7, 0 and 3 are written as they are. A null status is
// written like a record of zeros, [0,"",""].
void TraceDestroy(IRpcErrorReporter* reporter, CFuncPtr* log, LONG result, const _CErrorStatus* status) {
  Trace_r_DestroyRecherche(reporter, log, result, 2, 1234, 7, 0, 3, status);
}

}  // namespace

TEST(TraceSwitches, ALineOnlyWhileTheLogIsActiveAndParameterWriteIsOn) {
  const std::string line = kIndent + "r_DestroyRecherche(" + Tag(1234) + ", 7, 0, 3, [0,\"\",\"\"])";
  struct Case {
    tracetest::LogSwitches switches;
    std::string expected;
  } cases[] = {
      {{true, true}, line},
      {{true, false}, ""},
      {{false, true}, ""},
  };
  for (const Case& c : cases) {
    auto log = MemoryLog(c.switches);
    TraceDestroy(nullptr, log.get(), 0, nullptr);
    // The two streamed switches name the failing row, for example 10 for an active log without
    // parameter writing.
    EXPECT_EQ(Logged(*log), c.expected) << c.switches.active << c.switches.parameterWrite;
  }
  // No log at all is no failure.
  TraceDestroy(nullptr, nullptr, 0, nullptr);
}

TEST(TraceSwitches, AFailedCallLeavesOnlyTheReportersLine) {
  // The reporter's line must not depend on the parameter switch, so both settings expect the same
  // text.
  for (bool parameterWrite : {true, false}) {
    auto log = MemoryLog({true, parameterWrite});
    RecordingReporter reporter(log.get());
    _CErrorStatus status{5, T(u"x"), T(u"y")};
    // The result -17 marks the call itself as failed. The status record with its 5 is a separate
    // value, and neither it nor the arguments may reach the log on this path.
    Trace_r_GetTopBegriffe(&reporter, log.get(), -17, 2, u"RAROVOVED", u"key", u"de", u"ZAV", 3, nullptr, &status);
    EXPECT_EQ(Logged(*log), "HTTP ERROR: failure");
    // One entry means one report per failed call, with the kind 2 and the result -17 passed on
    // unchanged.
    EXPECT_EQ(reporter.calls, (std::vector<std::pair<DWORD, LONG>>{{2, -17}}));
  }
  // Without a connection a failure leaves nothing and does not fail.
  auto log = MemoryLog();
  // The result 8 is a failure too: being nonzero is what counts, not the sign.
  TraceDestroy(nullptr, log.get(), 8, nullptr);
  EXPECT_EQ(Logged(*log), "");
}

TEST(TraceSwitches, TimingLinesFrameTheTraceLineAndLinesFollowEachOtherWithoutThem) {
  // The third switch turns on the timing lines; the fixture's fixed clock makes their stamps
  // comparable.
  auto stamped = MemoryLog({true, true, true});
  TraceCallStart(*stamped, u"r_DestroyRecherche");
  TraceDestroy(nullptr, stamped.get(), 0, nullptr);
  TraceCallEnd(*stamped, u"r_DestroyRecherche");
  // Without the last argument the closing word is "stop", as in the call above; TraceEndWord::End
  // changes it to "end".
  TraceCallEnd(*stamped, u"r_DoLogin", TraceEndWord::End);
  // The clock value {3, 1, 2, 2, 3, 55, 7} gives Wed, Jan, 02, then 02:03:55 and .007. The stamp
  // brings its own line break in front.
  const std::string stamp = "\r\nWed Jan 02 02:03:55.007: TIME:  ";
  // The start entry also ends with a line break, so the trace line begins on a new line. The trace
  // line and the stop entry end without one and rely on the break that opens the next stamp.
  EXPECT_EQ(Logged(*stamped), stamp + "start r_DestroyRecherche\r\n" + kIndent + "r_DestroyRecherche(" + Tag(1234) +
                                  ", 7, 0, 3, [0,\"\",\"\"])" + stamp + "stop r_DestroyRecherche" + stamp +
                                  "end r_DoLogin");

  // With timing off, the start and end calls write nothing, not even their line breaks. The two
  // trace lines therefore stand in the log with nothing between them but the second one's
  // indentation.
  auto plain = MemoryLog();
  TraceCallStart(*plain, u"r_DestroyRecherche");
  TraceDestroy(nullptr, plain.get(), 0, nullptr);
  TraceDestroy(nullptr, plain.get(), 0, nullptr);
  TraceCallEnd(*plain, u"r_DestroyRecherche");
  const std::string line = kIndent + "r_DestroyRecherche(" + Tag(1234) + ", 7, 0, 3, [0,\"\",\"\"])";
  EXPECT_EQ(Logged(*plain), line + line);
}

// One procedure of every interface, with every value form between them.
TEST(TraceGoldenLines, LoginProcedures) {
  auto log = MemoryLog();
  // The lists are linked through their last member, so the elements are built from the last to the
  // first.
  _CParamList p4{T(u"sessionid"), T(u"99"), nullptr};
  _CParamList p3{T(u"appname"), T(u"RAROVOVED"), &p4};
  _CParamList p2{T(u"Password"), T(u"geheim"), &p3};
  _CParamList p1{T(u"username"), T(u"hans"), &p2};
  _CParamList r2{T(u"rechbinding"), T(u"host:80"), nullptr};
  _CParamList r1{T(u"sessionid"), T(u"4711"), &r2};
  _CErrorStatus ok{0, nullptr, nullptr};
  Trace_r_DoLogin(nullptr, log.get(), 0, 0, &p1, &r1, &ok);
  // Square brackets enclose a list or record argument, the outer parentheses the list and the
  // inner ones each element. Elements are separated by a comma and a blank, the fields within one
  // by a bare comma. Passwords and session ids are masked in the request and in the result alike.
  EXPECT_EQ(Logged(*log), kIndent +
                              "r_DoLogin([((\"username\",\"hans\"), (\"Password\",\"********\"), "
                              "(\"appname\",\"RAROVOVED\"), (\"sessionid\",\"********\"))], "
                              "[((\"sessionid\",\"********\"), (\"rechbinding\",\"host:80\"))], [0,\"\",\"\"])");

  auto options = MemoryLog();
  // The second text is masked although it is a plain argument with no name beside it in the data.
  // A null text and an empty one look the same in the line, and a null result list becomes [()].
  Trace_r_GetOptions(nullptr, options.get(), 0, 0, u"RAROVOVED", u"0123-secret-key", u"hans", nullptr, u"",
                     u"USERSETTINGS", nullptr, nullptr);
  EXPECT_EQ(Logged(*options), kIndent + "r_GetOptions(\"RAROVOVED\", \"********\", \"hans\", \"\", \"\", "
                                        "\"USERSETTINGS\", [()], [0,\"\",\"\"])");
}

TEST(TraceGoldenLines, GlobalsProcedures) {
  // A list passed by value, a byte, blobs and a signed number.
  auto log = MemoryLog();
  _CResourceNameList name2{T(u"logo.png"), -1, nullptr};
  _CResourceNameList names{T(u"icon.ico"), 2, &name2};
  BYTE bytes[1024] = {};
  _CBinaryResourceList res2{RpcBlob{0, nullptr}, 7, T(u"logo.png"), nullptr};
  _CBinaryResourceList res1{RpcBlob{1024, bytes}, -3, T(u"icon.ico"), &res2};
  _CErrorStatus status{3, T(u"a"), T(u"b")};
  // The quotation mark inside y"z is written without an escape, so the line cannot be split
  // reliably at quotation marks.
  Trace_r_GetBinaryResource(nullptr, log.get(), 0, 2, u"RAROVOVED", u"key", u"WIN", u"de", u"6.8.2", &names, 1,
                            u"x", u"y\"z", nullptr, &res1, &status);
  EXPECT_EQ(Logged(*log), kIndent +
                              "r_GetBinaryResource(\"RAROVOVED\", \"********\", \"WIN\", \"de\", \"6.8.2\", "
                              "[((\"icon.ico\",2), (\"logo.png\",-1))], 1, \"x\", \"y\"z\", \"\", "
                              "[((1024Bytes,-3,\"icon.ico\"), (0Bytes,7,\"logo.png\"))], [3,\"a\",\"b\"])");

  // A record of two nested lists; characters, flags and signed 16-bit numbers.
  auto qiv = MemoryLog();
  _CQivIssue issue{T(u"i1"), T(u"i2"), T(u"i3"), nullptr};
  _CQivClassSubclass cls{T(u"c1"), T(u"c2"), T(u"c3"), T(u"c4"), T(u"c5"), 1, 0, &issue, nullptr};
  _CQivDoctypes doc{T(u"d1"), T(u"d2"), T(u"d3"), T(u"d4"), -9, T(u"d5"), T(u"d6"), T(u"d7"), 1, nullptr};
  _CQivLOV lov{&doc, &cls};
  // A list inside a record gets one more pair of parentheses around its own form: ((x)) becomes
  // (((x))). The six closing ones after "i3" are three for the issue list and three for the class
  // list that holds it.
  Trace_r_GetWertelisteQIV(nullptr, qiv.get(), 0, 2, u"RAROVOVED", u"key", u"de", u"QIV", 0, 20261217, &lov,
                           nullptr);
  EXPECT_EQ(Logged(*qiv), kIndent +
                              "r_GetWertelisteQIV(\"RAROVOVED\", \"********\", \"de\", \"QIV\", 0, 20261217, "
                              "[(((\"d1\",\"d2\",\"d3\",\"d4\",-9,\"d5\",\"d6\",\"d7\",1))),"
                              "(((\"c1\",\"c2\",\"c3\",\"c4\",\"c5\",1,0,(((\"i1\",\"i2\",\"i3\"))))))], "
                              "[0,\"\",\"\"])");
}

TEST(TraceGoldenLines, RecheProcedures) {
  // The hit list with grouped hits: each hit ends with a comma, the grouped ones are left out.
  auto hits = MemoryLog();
  _CAnhangInfo attachment{T(u"pdf"), T(u"a.pdf"), T(u""), 1, nullptr, nullptr};
  _CTrefferListe grouped{T(u"grouped"), nullptr, nullptr, nullptr, 'G', 1, nullptr, 0, nullptr, nullptr, nullptr};
  _CTrefferListe hit2{T(u"t2"), nullptr, nullptr, nullptr, 'B', 2, nullptr, 0, nullptr, nullptr, nullptr};
  // The last two pointers are the next hit and the first grouped hit; the line follows the former
  // alone.
  _CTrefferListe hit1{T(u"t1"), T(u"p"), T(u"q"), nullptr, 'A', 90, &attachment, 1, nullptr, &hit2, &grouped};
  // The largest unsigned 32-bit session id goes through the tag. Among the other arguments, -1 and
  // 65535 show a signed and an unsigned value side by side.
  Trace_r_GetTreffer(nullptr, hits.get(), 0, 2, 4294967295u, 3, 0, 35, 1, 0, u"Sport", nullptr, -1, 65535, &hit1,
                     nullptr);
  EXPECT_EQ(Logged(*hits), kIndent + "r_GetTreffer(" + Tag(4294967295u) +
                               ", 3, 0, 35, 1, 0, \"Sport\", \"\", -1, 65535, "
                               "[((\"t1\",\"p\",\"q\",(()),'65',90,(((\"pdf\",\"a.pdf\",\"\",1,(())))),1,(()),), "
                               "(\"t2\",\"\",\"\",(()),'66',2,(()),0,(()),))], [0,\"\",\"\"])");

  // Signed 16-bit arguments and a record result.
  auto filter = MemoryLog();
  _CSuchzeit zeit{{'A', T(u"01.01.2026"), T(u"00:00")}, {'R', T(u"17.12.2026"), nullptr}};
  // 32767 and -32768 are the two ends of the signed 16-bit range. The result is a record and not a
  // list, so its two search times stand in the square brackets without list parentheses; 'A' is
  // written as '65' and 'R' as '82'.
  Trace_r_CreateRechercheImageFilter(nullptr, filter.get(), 0, 2, 1, 2, -1, 0, 32767, -32768, 5, 9, 100, &zeit,
                                     nullptr);
  EXPECT_EQ(Logged(*filter), kIndent + "r_CreateRechercheImageFilter(" + Tag(1) +
                                 ", 2, -1, 0, 32767, -32768, 5, 9, 100, "
                                 "[('65',\"01.01.2026\",\"00:00\"),('82',\"17.12.2026\",\"\")], [0,\"\",\"\"])");

  // Doubles, nested lists and an empty list result.
  auto numerical = MemoryLog();
  // Doubles are written with six decimals and no exponent, so 1e3 becomes 1000.000000.
  _CNumericalFieldRange range{0.5, 1e3, nullptr};
  _CNumericalFieldDef def{T(u"preis"), 4, &range, -1.25, 0.0, 3.0, 1, 2, 1, 0, nullptr};
  Trace_r_GetNumericalStatistic(nullptr, numerical.get(), 0, 2, 42, 3, &def, 10, nullptr, nullptr);
  EXPECT_EQ(Logged(*numerical), kIndent + "r_GetNumericalStatistic(" + Tag(42) +
                                    ", 3, [((\"preis\",4,(((0.500000,1000.000000))),-1.250000,0.000000,3.000000,"
                                    "1,2,1,0))], 10, [()], [0,\"\",\"\"])");

  // A tree; the one procedure without a session id; a line of the session id and status only.
  auto tree = MemoryLog();
  _CKeywordTree child{T(u"c"), T(u""), T(u""), nullptr, nullptr};
  // The child hangs on the last pointer; the one before it would be the next sibling. After "t",
  // the child list follows as ((...)), so four parentheses close the line: two for that list, one
  // for the root and one for the outer list.
  _CKeywordTree root{T(u"r"), T(u"s"), T(u"t"), nullptr, &child};
  // Three calls share one log, which also shows that each line brings its own indentation.
  Trace_r_GetKeywordTree(nullptr, tree.get(), 0, 2, 5, 6, u"term", 7, &root, nullptr);
  Trace_r_SetEvent(nullptr, tree.get(), 0, 3, u"EVENT", u"1", nullptr);
  Trace_r_CancelAnalysen(nullptr, tree.get(), 0, 2, 5, nullptr);
  EXPECT_EQ(Logged(*tree), kIndent + "r_GetKeywordTree(" + Tag(5) +
                               ", 6, \"term\", 7, [((\"r\",\"s\",\"t\",((\"c\",\"\",\"\",))))], [0,\"\",\"\"])" +
                               kIndent + "r_SetEvent(\"EVENT\", \"1\", [0,\"\",\"\"])" + kIndent +
                               "r_CancelAnalysen(" + Tag(5) + ", [0,\"\",\"\"])");
}

TEST(TraceGoldenLines, TheAnswerOfATicketServiceIsMasked) {
  _CParamList password{T(u"password"), T(u"geheim"), nullptr};
  _CParamList user{T(u"username"), T(u"hans"), &password};
  BYTE file[3] = {};
  _CBinParamList upload{T(u"file"), RpcBlob{3, file}, nullptr};
  struct Case {
    const char16_t* service;
    std::string answer;
  } cases[] = {
      {u"GETTICKET", "\"********\", \"********\""},
      {u"GETWEATHER", "\"text/xml\", \"<STR>sunny</STR>\""},
  };
  for (const Case& c : cases) {
    auto log = MemoryLog();
    // Both rows send the same arguments apart from the service name. For GETTICKET the content
    // type is masked along with the body, while the password in the request is masked for either
    // service because of its name.
    Trace_r_CallHttpService(nullptr, log.get(), 0, 2, 8, c.service, &user, &upload, 200, u"text/xml",
                            u"<STR>sunny</STR>", nullptr);
    EXPECT_EQ(Logged(*log), kIndent + "r_CallHttpService(" + Tag(8) + ", \"" + Utf8(c.service) +
                                "\", [((\"username\",\"hans\"), (\"password\",\"********\"))], "
                                "[((\"file\",3Bytes))], 200, " + c.answer + ", [0,\"\",\"\"])");
  }

  // The rule goes by the procedure, not by where its description is stored:
  // a copy of the description masks the answer as well.
  const zav::rpc::ProcedureInfo copy = zav::rpc::Procedure(zav::rpc::ProcedureId::Reche_r_CallHttpService);
  const DWORD session = 8;
  const char16_t* service = u"GETTICKET";
  const LONG code = 200;
  const char16_t* type = u"text/xml";
  const char16_t* body = u"<STR>T-4711</STR>";
  const void* null = nullptr;
  // ComposeTraceLine takes the address of each argument, not the argument itself, so a pointer
  // argument is passed as the address of a pointer variable. The order must match the parameters
  // of the description: session, service, two lists, code, type, body, status. The one null
  // variable can serve for all three absent records.
  const void* const values[] = {&session, &service, &null, &null, &code, &type, &body, &null};
  const std::string line = Utf8(ComposeTraceLine(copy, values));
  EXPECT_EQ(line.find("T-4711"), std::string::npos) << line;
}

TEST(TraceSessionTag, SameIdSameTagAndTheIdNeverInClear) {
  // The expected lines of the other tests rest on this: they compute the tag a second time and
  // need the same text.
  EXPECT_EQ(SessionTag(123456789), SessionTag(123456789));
  EXPECT_NE(SessionTag(123456789), SessionTag(123456788));
  const std::string tag = Tag(123456789);
  // The tag is '#' and eight more characters.
  EXPECT_EQ(tag.size(), 9u);
  EXPECT_EQ(tag[0], '#');
  EXPECT_EQ(tag.find("123456789"), std::string::npos);
}
