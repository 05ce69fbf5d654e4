// The usage-data sessions against the protocol's own server: creation once per
// kind, the customer's lists, both queries with their totals and rows, and
// that a user sees only the usage of its own customer.
#include "ServerSessionFixture.h"

#include "middleware/results/UsageResults.h"
#include "middleware/search/RechercheVD.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UsageLog.h"

#include <memory>

namespace {

using namespace sessiontest;

// Adds a second user of the demo customer to the server's user file and then signs in, so queries
// over several users can be checked. The file is saved before SignIn; a test that changes it later
// tells the core to reread it with Users(true).
class UsageSessionsTest : public ServerSessionTest {
 protected:
  void SetUp() override {
    ServerSessionTest::SetUp();
    // A colleague of the demo user (same customer) and the other users of the test server.
    auto users = zav::server::CUserDirectory::Load(server.UsersPath());
    users.Put({"kollege", zav::server::HashPassword("x", 1000), "", "Kollege", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    SignIn();
    usage = server.Core().Usage();
    ASSERT_NE(usage, nullptr);
  }
  // Borrowed from the server's core, so it must not be deleted here. SetUp asserts that it is
  // there, and a fatal failure in SetUp keeps the test body from running.
  zav::server::CUsageLog* usage = nullptr;
};

TEST_F(UsageSessionsTest, UserQueryGivesTotalsDaysAndDocumentsOfTheCustomersUsers) {
  usage->RecordSearch("demo", "20260101");
  usage->RecordDocument("demo", "20260101", "dpa", "ZAV_MELDUNGSTEXT", 10);
  usage->RecordDocument("kollege", "20260102", "dpa", "ZAV_MELDUNGSTEXT", 3);
  usage->RecordDocument("kollege", "20260102", "afp", "TAVEX", 3);
  usage->RecordDocument("expired", "20260102", "dpa", "ZAV_MELDUNGSTEXT", 3); // another customer

  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection->CreateRechercheVDBD(&rech), S_OK);
  ASSERT_NE(rech, nullptr);
  CComPtr<IZavRechercheVDBD> second;
  // The second request succeeds but hands out null while the first session lives, so a caller has
  // to test the pointer and not the result code.
  EXPECT_EQ(connection->CreateRechercheVDBD(&second), S_OK);
  EXPECT_EQ(second, nullptr); // one at a time

  CComBSTR min, from, until, today, customer;
  EXPECT_EQ(Answered(rech->get_m_MinDatum(&min), min), u"20260101");
  EXPECT_EQ(Answered(rech->get_m_From(&from), from), u"20260101");
  EXPECT_EQ(Answered(rech->get_m_Until(&until), until), Answered(rech->get_m_AktuellesDatum(&today), today));
  EXPECT_EQ(Answered(rech->get_m_Kunde(&customer), customer), u"Demo-Redaktion");
  LONG all = 0;
  ASSERT_EQ(rech->get_m_NrOfAllUser(&all), S_OK);
  EXPECT_EQ(all, 3);
  CComBSTR inactive;
  EXPECT_EQ(Answered(rech->get_m_AllUserInaktivitaetsdatum(2, &inactive), inactive), u"20250101");
  // An index outside the list leaves the caller's variable as it was and still answers S_OK; the
  // invented value makes that visible. A raw BSTR is used because CComBSTR would free that value.
  BSTR untouched = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(rech->get_m_AllUser(3, &untouched), S_OK);
  EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1));

  // An index equal to the present count appends, so 0, 1 and 2 build the list, and 4 would leave a
  // gap. The user of the other customer is accepted as a name; its documents are then missing from
  // the result.
  ASSERT_EQ(rech->put_m_User(0, CComBSTR(u"demo")), S_OK);
  ASSERT_EQ(rech->put_m_User(1, CComBSTR(u"kollege")), S_OK);
  ASSERT_EQ(rech->put_m_User(2, CComBSTR(u"expired")), S_OK);
  EXPECT_EQ(rech->put_m_User(4, CComBSTR(u"x")), E_INVALIDARG);
  // Set to the end of the year, since the default end is the current date and the result would
  // otherwise depend on the day of the run.
  rech->put_m_Until(CComBSTR(u"20261231"));
  CComPtr<IZavSucheVD> result;
  ASSERT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, &result), S_OK);
  ASSERT_NE(result, nullptr);

  CComPtr<IZavTrefferVDTag> daySum;
  ASSERT_EQ(result->get_m_SummeTag(&daySum), S_OK);
  LONG searches = 0;
  daySum->get_m_NrOfRecherchen(&searches);
  EXPECT_EQ(searches, 1);
  LONG days = 0, docs = 0;
  result->get_m_NrOfTrefferTag(&days);
  result->get_m_NrOfTrefferDok(&docs);
  EXPECT_EQ(days, 2);
  EXPECT_EQ(docs, 2); // dpa (demo and colleague together) and afp; the other customer's is not there
  CComPtr<IZavTrefferVDDok> first;
  ASSERT_EQ(result->get_m_TrefferDok(0, &first), S_OK);
  CComBSTR article;
  EXPECT_EQ(Answered(first->get_m_Artikel(&article), article), u"dpa");
  LONG count = 0, cost = -1, valid = 0;
  first->get_m_Anzahl(&count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(first->get_m_Kosten(&cost, &valid), S_OK);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(cost, 50);
  CComPtr<IZavTrefferVDDok> none;
  EXPECT_EQ(result->get_m_TrefferDok(2, &none), E_FAIL);

  // Once released, a new session can be made.
  rech.Release();
  // The result and its rows are still held here, so it is the session object alone that blocks a
  // new one. The variable second is still null from the refused request, as taking the address of
  // a CComPtr requires.
  ASSERT_EQ(connection->CreateRechercheVDBD(&second), S_OK);
  EXPECT_NE(second, nullptr);
}

// The rows of a period are the log's days and documents of that period, and
// each sum is the sum of its rows.
TEST_F(UsageSessionsTest, RowsAndSumsOfAPeriodMatchTheUsageLog) {
  // Both ends of the period 20260102 to 20260104 count. Three of the demo user's five days fall
  // inside, and the colleague adds two searches and one document, which gives the 5 searches and 4
  // documents checked below.
  for (const char* day : {"20260101", "20260102", "20260103", "20260104", "20260105"}) {
    usage->RecordSearch("demo", day);
    usage->RecordDocument("demo", day, "dpa", "ZAV_MELDUNGSTEXT", 10);
  }
  usage->RecordSearch("kollege", "20260103");
  usage->RecordSearch("kollege", "20260103");
  usage->RecordDocument("kollege", "20260104", "afp", "TAVEX", 3);
  usage->RecordDocument("kollege", "20260106", "afp", "TAVEX", 3); // after the period

  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection->CreateRechercheVDBD(&rech), S_OK);
  ASSERT_TRUE(rech);
  ASSERT_EQ(rech->put_m_User(0, CComBSTR(u"demo")), S_OK);
  ASSERT_EQ(rech->put_m_User(1, CComBSTR(u"kollege")), S_OK);
  rech->put_m_From(CComBSTR(u"20260102"));
  rech->put_m_Until(CComBSTR(u"20260104"));
  CComPtr<IZavSucheVD> result;
  ASSERT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, &result), S_OK);
  ASSERT_TRUE(result);

  const std::vector<std::string> users{"demo", "kollege"};
  // The log is asked directly for the same users and days and serves as the expected result,
  // including the order of the rows.
  const auto days = usage->Days(users, "20260102", "20260104");
  const auto documents = usage->Documents(users, "20260102", "20260104");
  LONG n = 0;
  ASSERT_EQ(result->get_m_NrOfTrefferTag(&n), S_OK);
  // Has to be fatal, because the loop uses i for both lists and unequal lengths could read past
  // the end of days.
  ASSERT_EQ(n, static_cast<LONG>(days.size()));
  LONG searches = 0, units = 0;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavTrefferVDTag> row;
    ASSERT_EQ(result->get_m_TrefferTag(i, &row), S_OK);
    CComBSTR datum;
    EXPECT_EQ(Answered(row->get_m_Datum(&datum), datum), CString::FromUtf8(days[i].day));
    LONG rowSearches = 0, rowUnits = 0;
    row->get_m_NrOfRecherchen(&rowSearches);
    row->get_m_CPUEinheiten(&rowUnits);
    EXPECT_EQ(rowSearches, days[i].searches);
    searches += rowSearches;
    units += rowUnits;
  }
  CComPtr<IZavTrefferVDTag> daySum;
  ASSERT_EQ(result->get_m_SummeTag(&daySum), S_OK);
  LONG sumSearches = 0, sumUnits = 0;
  daySum->get_m_NrOfRecherchen(&sumSearches);
  daySum->get_m_CPUEinheiten(&sumUnits);
  EXPECT_EQ(sumSearches, searches);
  EXPECT_EQ(sumSearches, 5);
  EXPECT_EQ(sumUnits, units);

  ASSERT_EQ(result->get_m_NrOfTrefferDok(&n), S_OK);
  ASSERT_EQ(n, static_cast<LONG>(documents.size()));
  LONG count = 0, cost = 0;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavTrefferVDDok> row;
    ASSERT_EQ(result->get_m_TrefferDok(i, &row), S_OK);
    CComBSTR article;
    EXPECT_EQ(Answered(row->get_m_Artikel(&article), article), CString::FromUtf8(documents[i].article));
    LONG rowCount = 0, rowCost = 0, valid = 0;
    row->get_m_Anzahl(&rowCount);
    row->get_m_Kosten(&rowCost, &valid);
    EXPECT_EQ(rowCount, documents[i].count);
    // Each row has to have a cost, or adding rowCost would put its initial 0 into the total
    // unnoticed.
    EXPECT_EQ(valid, 1);
    count += rowCount;
    cost += rowCost;
  }
  CComPtr<IZavTrefferVDDok> docSum;
  ASSERT_EQ(result->get_m_SummeDok(&docSum), S_OK);
  LONG sumCount = 0, sumCost = 0, valid = 0;
  docSum->get_m_Anzahl(&sumCount);
  docSum->get_m_Kosten(&sumCost, &valid);
  EXPECT_EQ(sumCount, count);
  EXPECT_EQ(sumCount, 4);
  EXPECT_EQ(sumCost, cost);
}

// The result object as the session fills it: a sum starts its kind's rows
// over, rows are appended in the order of their records.
TEST(UsageResultList, SumsStartTheirRowsOverAndRowsKeepTheirOrder) {
  CComPtr<CComObject<CSucheVD>> result;
  ASSERT_EQ(zav::com::MakeObject<CSucheVD>(result), S_OK);
  LONG days = -1, docs = -1;
  CComPtr<IZavTrefferVDTag> daySum;
  CComPtr<IZavTrefferVDDok> docSum;
  EXPECT_EQ(result->get_m_NrOfTrefferTag(&days), S_OK);
  EXPECT_EQ(result->get_m_NrOfTrefferDok(&docs), S_OK);
  EXPECT_EQ(result->get_m_SummeTag(&daySum), S_OK);
  EXPECT_EQ(result->get_m_SummeDok(&docSum), S_OK);
  EXPECT_EQ(days + docs, 0);
  EXPECT_FALSE(daySum || docSum);

  // The wire records take writable text, hence arrays and not literals. The record day2 is
  // declared first because day1 links to it through pNext, and Load follows that link.
  char16_t second[] = u"20260102", first[] = u"20260101";
  zav::wire::_CTrefferTagVD day2{};
  day2.Text1 = second;
  zav::wire::_CTrefferTagVD day1{};
  day1.Text1 = first;
  day1.pNext = &day2;
  zav::wire::_CTrefferDokVD doc{};
  doc.Number1 = 3;
  // With null for both sums no rows are cleared, so two loads of the two-day list make 4 day rows.
  // Index 1 is then the second day of the first load.
  result->Load(nullptr, nullptr, &day1, &doc);
  result->Load(nullptr, nullptr, &day1, nullptr); // appended again
  ASSERT_EQ(result->get_m_NrOfTrefferTag(&days), S_OK);
  EXPECT_EQ(days, 4);
  CComPtr<IZavTrefferVDTag> row;
  ASSERT_EQ(result->get_m_TrefferTag(1, &row), S_OK);
  CComBSTR datum;
  EXPECT_EQ(Answered(row->get_m_Datum(&datum), datum), u"20260102");
  for (const LONG index : {-1L, 4L}) {
    CComPtr<IZavTrefferVDTag> none;
    EXPECT_EQ(result->get_m_TrefferTag(index, &none), E_FAIL) << index;
    // The output pointer is checked before the index: a bad index together with a null pointer
    // gives E_POINTER, not E_FAIL.
    EXPECT_EQ(result->get_m_TrefferTag(index, nullptr), E_POINTER) << index;
  }
  EXPECT_EQ(result->get_m_TrefferTag(0, nullptr), E_POINTER);

  // A day sum alone clears the day rows and keeps the document rows.
  zav::wire::_CTrefferTagVD sum{};
  // The presence of a sum record does the clearing, not its content, which is all zero here. The
  // document sum is null, so the one document row stays.
  result->Load(&sum, nullptr, nullptr, nullptr);
  result->get_m_NrOfTrefferTag(&days);
  result->get_m_NrOfTrefferDok(&docs);
  EXPECT_EQ(days, 0);
  EXPECT_EQ(docs, 1);
  EXPECT_EQ(result->get_m_SummeTag(&daySum), S_OK);
  EXPECT_TRUE(daySum);
}

TEST_F(UsageSessionsTest, PressReleaseQueryCountsDocumentsAndLinesOfTheChosenSenders) {
  // Sender A has 12 lines from the demo user and 8 from the colleague, so 2 documents and 20 lines
  // are expected in one row. Sender B is not chosen below, and the 100 lines belong to another
  // customer.
  usage->RecordDocument("demo", "20260103", "PRESSESTELLE-A", "ZAV_MELDUNGSTEXT", 12);
  usage->RecordDocument("kollege", "20260103", "PRESSESTELLE-A", "ZAV_MELDUNGSTEXT", 8);
  usage->RecordDocument("demo", "20260104", "PRESSESTELLE-B", "ZAV_MELDUNGSTEXT", 5);
  usage->RecordDocument("expired", "20260103", "PRESSESTELLE-A", "ZAV_MELDUNGSTEXT", 100);

  CComPtr<IZavRechercheVDPEX> rech;
  ASSERT_EQ(connection->CreateRechercheVDPEX(&rech), S_OK);
  ASSERT_NE(rech, nullptr);
  CComBSTR from;
  EXPECT_EQ(Answered(rech->get_m_From(&from), from), u""); // the sender session starts without a period
  LONG senders = 0;
  rech->get_m_NrOfAllEinsender(&senders);
  EXPECT_EQ(senders, 2);
  CComBSTR name;
  EXPECT_EQ(rech->get_m_AllEinsender(2, &name), E_INVALIDARG);
  ASSERT_EQ(rech->put_m_Einsender(1, CComBSTR(u"PRESSESTELLE-A")), S_OK); // count + 1 appends
  // One sender is set, so 2 would be the next free place and 3 leaves a gap. Places count from 1
  // here, while put_m_User counts from 0.
  EXPECT_EQ(rech->put_m_Einsender(3, CComBSTR(u"X")), E_INVALIDARG);
  EXPECT_EQ(rech->DoSuche(1, nullptr), E_FAIL);

  CComPtr<IZavSucheVDPEX> result;
  ASSERT_EQ(rech->DoSuche(1, &result), S_OK);
  ASSERT_NE(result, nullptr);
  CComPtr<IZavTrefferVDPEX> sum;
  ASSERT_EQ(result->get_m_Summe(&sum), S_OK);
  LONG documents = 0, lines = 0, cost = 0, valid = 0;
  sum->get_m_AnzahlDok(&documents);
  sum->get_m_AnzahlZeilen(&lines);
  sum->get_m_Kosten(&cost, &valid);
  EXPECT_EQ(documents, 2);
  EXPECT_EQ(lines, 20);
  EXPECT_EQ(cost, 40);
  LONG rows = 0;
  result->get_m_NrOfTrefferPEX(&rows);
  EXPECT_EQ(rows, 1);
  CComPtr<IZavTrefferVDPEX> row;
  EXPECT_EQ(result->get_m_TrefferPEX(1, &row), E_FAIL);
}

TEST_F(UsageSessionsTest, WithoutLoginOrConnectionQueriesFail) {
  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection->CreateRechercheVDBD(&rech), S_OK);
  connection->m_Connected = 0;
  CComPtr<IZavSucheVD> result;
  EXPECT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, &result), E_FAIL);
  // The null pointer is reported even without a connection, so it is checked before the login
  // state.
  EXPECT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, nullptr), E_POINTER);
  // A session that outlives its connection answers as one without a connection.
  connection->DetachUsageSessions();
  CComBSTR customer;
  // The session object is still held after the connection has let go of it, but a plain getter now
  // fails too, not just a query.
  EXPECT_EQ(rech->get_m_Kunde(&customer), E_FAIL);
  EXPECT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, &result), E_FAIL);
}

// Rows of the same article and format fold into the first; costs without a
// value do not count, and a row none of whose parts had one stays without.
TEST(UsageDocumentRows, MergeByArticleAndFormat) {
  auto row = [](const char16_t* article, const char16_t* format, DWORD count, LONG cost) {
    zavnet::CXTrefferDokVDElement element;
    element.Text1 = u"lead";
    element.Text2 = article;
    element.Text3 = format;
    element.Number1 = count;
    element.Number2 = cost;
    return element;
  };
  zavnet::CXTrefferDokVD rows;
  // The three rows of X and PDF add up to 1+2+3 = 6 documents and 10+30 = 40 in cost; the one with
  // kNoUsageCost gives its count and no cost. For Y the addition 4 + 0xFFFFFFFF would wrap to 3,
  // so the count stops at the largest value instead. Seven rows become four, in order of first
  // appearance.
  for (const auto& r : {row(u"X", u"PDF", 1, 10), row(u"X", u"HTML", 1, 5), row(u"X", u"PDF", 2, kNoUsageCost),
                        row(u"x", u"PDF", 7, 1), row(u"X", u"PDF", 3, 30), row(u"Y", u"PDF", 4, kNoUsageCost),
                        row(u"Y", u"PDF", 0xFFFFFFFF, kNoUsageCost)})
    rows.push_back(r);
  const zavnet::CXTrefferDokVD merged = MergeDocumentRows(rows);
  ASSERT_EQ(merged.size(), 4u);
  auto at = merged.begin();
  EXPECT_EQ(at->Text2, u"X");
  EXPECT_EQ(at->Text3, u"PDF");
  EXPECT_EQ(at->Number1, 6u);
  EXPECT_EQ(at->Number2, 40);
  ++at;
  EXPECT_EQ(at->Text3, u"HTML");
  ++at;
  EXPECT_EQ(at->Text2, u"x"); // letter case counts
  ++at;
  EXPECT_EQ(at->Number1, 0xFFFFFFFFu); // saturated
  EXPECT_EQ(at->Number2, kNoUsageCost);
}

// A row's cost without a value keeps the caller's variable; counts beyond the
// signed range are clamped.
TEST(UsageRows, CostValidityAndClampedCounts) {
  zav::wire::_CTrefferDokVD wire{};
  // One more than the largest signed 32-bit value, so the LONG getter has to stop at 0x7FFFFFFF
  // instead of turning negative.
  wire.Number1 = 0x80000000u;
  wire.Number2 = kNoUsageCost;
  CComPtr<CComObject<CTrefferVDDok>> row;
  ASSERT_EQ(zav::com::MakeObject<CTrefferVDDok>(row), S_OK);
  row->InitFromWire(&wire);
  LONG cost = 123, valid = 1, count = 0;
  ASSERT_EQ(row->get_m_Kosten(&cost, &valid), S_OK);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(cost, 123);
  row->get_m_Anzahl(&count);
  EXPECT_EQ(count, 0x7FFFFFFF);
  EXPECT_EQ(row->get_m_Kosten(&cost, nullptr), E_POINTER);
  wire.Number2 = 0;
  row->InitFromWire(&wire);
  row->get_m_Kosten(&cost, &valid);
  EXPECT_EQ(valid, 1); // a cost of 0 is a cost
  EXPECT_EQ(cost, 0);

  // A press-release result without a sum keeps its rows.
  CComPtr<CComObject<CSucheVDPEX>> result;
  ASSERT_EQ(zav::com::MakeObject<CSucheVDPEX>(result), S_OK);
  // Declared in reverse, since the last field of first links to second; the result reaches its 2
  // rows by following that link.
  zav::wire::_CTrefferDokPEXVD second{nullptr, 2, 20, 4, nullptr};
  zav::wire::_CTrefferDokPEXVD first{nullptr, 1, 10, 2, &second};
  result->SetResults(nullptr, &first);
  CComPtr<IZavTrefferVDPEX> sum;
  EXPECT_EQ(result->get_m_Summe(&sum), S_OK);
  EXPECT_EQ(sum, nullptr);
  LONG rows = 0;
  result->get_m_NrOfTrefferPEX(&rows);
  EXPECT_EQ(rows, 2);
}

TEST_F(UsageSessionsTest, TheConnectTimeOfTheLogReachesTheDayRowsAndTheirSum) {
  // 3665 seconds are 1 hour, 1 minute and 5 seconds; with 59 more the sum is 3724, shown as
  // 01:02:04. Only connect times are recorded here, so they alone are enough to make a day row.
  usage->RecordConnect("demo", "20260101", 3665);
  usage->RecordConnect("demo", "20260102", 59);
  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection->CreateRechercheVDBD(&rech), S_OK);
  ASSERT_NE(rech, nullptr);
  ASSERT_EQ(rech->put_m_User(0, CComBSTR(u"demo")), S_OK);
  ASSERT_EQ(rech->put_m_NrOfUser(1), S_OK);
  rech->put_m_From(CComBSTR(u"20260101"));
  rech->put_m_Until(CComBSTR(u"20261231"));
  CComPtr<IZavSucheVD> result;
  ASSERT_EQ(rech->DoSuche(CComBSTR(u""), 1, 1, &result), S_OK);
  ASSERT_NE(result, nullptr);
  CComPtr<IZavTrefferVDTag> first, sum;
  ASSERT_EQ(result->get_m_TrefferTag(0, &first), S_OK);
  ASSERT_EQ(result->get_m_SummeTag(&sum), S_OK);
  CComBSTR day, total;
  EXPECT_EQ(Answered(first->get_m_ConnectTime(&day), day), u"01:01:05");
  EXPECT_EQ(Answered(sum->get_m_ConnectTime(&total), total), u"01:02:04");
}

TEST_F(UsageSessionsTest, ASignOutRecordsTheSessionsConnectTime) {
  const std::int64_t signedIn = server.Core().Now();
  // The clock moves on before the sign-out, so the session appears 125 seconds long. The start is
  // captured by copy, because the server keeps the clock and may read it after this test's locals
  // are gone.
  server.Core().SetClock([signedIn] { return signedIn + 125; });
  ErrorLevel level = None;
  ASSERT_EQ(connection->DisConnect(&level), S_OK);
  // The time is booked under the UTC day of the sign-out, so the lookup uses the shifted clock and
  // not signedIn.
  const std::string today = zav::server::UtcText(signedIn + 125, "%Y%m%d");
  const std::vector<zav::server::DayUsage> days = usage->Days({"demo"}, today, today);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_GE(days[0].connectSeconds, 125);
  EXPECT_LE(days[0].connectSeconds, 126); // the second may have turned since the sign-in
}

TEST_F(UsageSessionsTest, ASessionThatIdlesOutRecordsItsConnectTimeUpToItsLastCall) {
  const std::int64_t signedIn = server.Core().Now();
  // Shared with the clock: the fixture's sign-out still reads it after the test's body.
  const auto now = std::make_shared<std::int64_t>(signedIn + 200);
  server.Core().SetClock([now] { return *now; });
  ASSERT_TRUE(connection->ReadGlobalClientSettings()); // the session's last call
  *now += server.Core().Sessions().Limits().idleSeconds + 60;
  // The server has dropped the idle session; the middleware reports it lost.
  try {
    EXPECT_FALSE(connection->ReadGlobalClientSettings());
  } catch (...) {
  }
  const std::string day = zav::server::UtcText(signedIn + 200, "%Y%m%d");
  const std::vector<zav::server::DayUsage> days = usage->Days({"demo"}, day, day);
  ASSERT_EQ(days.size(), 1u);
  // The clock has run past the idle limit by 60 seconds since the last call. The expected time is
  // still about 200 and not 200 plus the limit plus 60, because it ends at that call.
  EXPECT_GE(days[0].connectSeconds, 199); // the second may have turned since the sign-in
  EXPECT_LE(days[0].connectSeconds, 200);
}

// An inactivity date set in the user file (zavserver --set-inactive) is the
// one the report lists; a user without one keeps the catalogue's.
TEST_F(UsageSessionsTest, TheUserFilesInactivityDateComesBeforeTheCatalogues) {
  auto users = zav::server::CUserDirectory::Load(server.UsersPath());
  users.Put({"redaktion1", zav::server::HashPassword("x", 1000), "", "Redaktion", "4711", "Redaktion", "19700101"});
  users.Save(server.UsersPath());
  // The sign-in in SetUp came before this change, so the core is made to read the user file again.
  server.Core().Users(true);
  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection->CreateRechercheVDBD(&rech), S_OK);
  ASSERT_NE(rech, nullptr);
  CComBSTR name, set, kept, none;
  // Fatal if the order differs, since the indexes below stand for particular users: 1 has the date
  // from the file, 2 the catalogue's, and 0 has none, which gives an empty text.
  ASSERT_EQ(Answered(rech->get_m_AllUser(1, &name), name), u"redaktion1");
  EXPECT_EQ(Answered(rech->get_m_AllUserInaktivitaetsdatum(1, &set), set), u"19700101");
  EXPECT_EQ(Answered(rech->get_m_AllUserInaktivitaetsdatum(2, &kept), kept), u"20250101");
  EXPECT_EQ(Answered(rech->get_m_AllUserInaktivitaetsdatum(0, &none), none), u"");
}

} // namespace
