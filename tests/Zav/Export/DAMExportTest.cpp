// The asset-management call: the parameter list read from a hit's prepared
// text, and the call that sends the caller's and the hit's parameters.
#include "Export/DAMExport.h"
#include "Export/HttpParamList.h"
#include "FakeHttpService.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The marker ends in the same three characters that make the line break below, so a search for the
// break alone also hits inside each marker. The cases that mix both depend on the marker being
// recognised as a whole.
const QString S = QStringLiteral(u"^\u00BFBR"); // the pair marker
const QString BR = QStringLiteral(u"\u00BFBR"); // the line break

TEST(HttpParamList, TextsGiveThePairsInOrder) {
  struct Case {
    const char* what;
    QString text;
    Pairs pairs;
  };
  // Between markers the text alternates name and value. "Titel", marker, marker, "Ressort",
  // marker, "Inland" splits into Titel, nothing, Ressort, Inland: the empty part in the middle is
  // a value and stays. A name whose marker ends the text has no value part and is dropped. In the
  // last row the text after the closing marker is a name that no marker follows, so it goes too.
  const Case cases[] = {
      {"empty", {}, {}},
      {"no marker, no line break", QStringLiteral("Titel Wahl"), {}},
      {"two pairs", "Titel" + S + "Wahl" + S + "Ressort" + S + "Inland", {{"Titel", "Wahl"}, {"Ressort", "Inland"}}},
      {"leading marker skipped", S + "Titel" + S + "Wahl", {{"Titel", "Wahl"}}},
      {"name at the end dropped", "Titel" + S + "Wahl" + S + "Ressort" + S, {{"Titel", "Wahl"}}},
      {"two markers: empty value", "Titel" + S + S + "Ressort" + S + "Inland", {{"Titel", ""}, {"Ressort", "Inland"}}},
      {"value runs to the end", "Key" + S + "A-1 " + BR + "x", {{"Key", "A-1 " + BR + "x"}}},
      {"line break before a name", "xx" + BR + "Datum" + S + "2027", {{"xx" + BR + "Datum", "2027"}}},
      {"a closing marker keeps what follows out", "Pic" + S + "D-1:1" + S + BR + "---" + BR + "Quelle: D",
       {{"Pic", "D-1:1"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(CHttpParamList(c.text).Pairs(), c.pairs) << c.what;
}

TEST(HttpParamList, BoundedAndRefusesEmptyNames) {
  QString text;
  // Names run from n0 to n199, far past the bound. The first pairs win: n63 as the last one kept
  // means 64 pairs, and the rest of the text is ignored without an error.
  for (int i = 0; i < 200; ++i) text += "n" + QString::number(i) + S + "v" + S;
  CHttpParamList list(text);
  EXPECT_EQ(list.Pairs().size(), CHttpParamList::kMaxPairs);
  EXPECT_EQ(list.Pairs().back().first, "n63");
  EXPECT_FALSE(list.AddParam("late", "x")) << "a full list takes no more";

  CHttpParamList empty;
  // A name is required but a value is not: the last check of this test adds "a" with an empty
  // value and succeeds.
  EXPECT_FALSE(empty.AddParam({}, "x"));
  EXPECT_TRUE(empty.Pairs().empty());
  EXPECT_TRUE(empty.AddParam("a", {}));
}

TEST(HttpParamList, ApplyToSetsInOrderAndNeedsAService) {
  const CHttpParamList list("a" + S + "1" + S + "b" + S + "2");
  EXPECT_FALSE(list.ApplyTo(nullptr));
  auto service = CFakeHttpService::Make();
  // The service already knows b, so the two ways of setting show in the order: a is new and goes
  // to the end, while b keeps its first place and only its value changes.
  service->params = {{"b", "old"}};
  EXPECT_TRUE(list.ApplyTo(CComPtr<IZavHttpService>(service)));
  EXPECT_EQ(service->params, (Pairs{{"b", "2"}, {"a", "1"}})) << "a known name is replaced in place";
  // False therefore means that there was no service, not that there was nothing to set.
  EXPECT_TRUE(CHttpParamList().ApplyTo(CComPtr<IZavHttpService>(service))) << "an empty list with a service";
}

TEST(DAMExport, SendsCallerThenHitParametersAndRestoresTheFormat) {
  auto service = CFakeHttpService::Make();
  auto hit = CPreparedHit::Make("Titel" + S + "Wahl" + S + "PicPath" + S + "server");
  CDAMExport call(CComPtr<IZavHttpService>(service), hit);
  // The constructor empties the service's parameters, so what an earlier call left there is not
  // sent with this one. It has to happen before the first SetParam.
  EXPECT_EQ(service->clears, 1);
  call.SetParam("PicPath", "mine");
  call.SetParam("comment", "c");
  EXPECT_TRUE(call.CallService());
  EXPECT_EQ(service->serviceName, "damexport");
  // PicPath keeps the first place the caller gave it but takes the hit's value, comment stays, and
  // Titel is new and joins at the end.
  EXPECT_EQ(service->sentParams, (Pairs{{"PicPath", "server"}, {"comment", "c"}, {"Titel", "Wahl"}}))
      << "the hit's prepared value overwrites the caller's";
  EXPECT_EQ(hit->formatPuts, 0) << "the hit's own format is never switched";
  EXPECT_EQ(call.m_resultText, "<ok/>");

  // Without a picture of the caller's (the user cleared "Export"), the hit's
  // picture address stays out: the picture never goes unasked.
  auto unpictured = CFakeHttpService::Make();
  // The same hit as above, whose prepared text still names PicPath; only the caller's own PicPath
  // is absent this time.
  CDAMExport without(CComPtr<IZavHttpService>(unpictured), hit);
  without.SetParam("comment", "c");
  EXPECT_TRUE(without.CallService());
  EXPECT_EQ(unpictured->sentParams, (Pairs{{"comment", "c"}, {"Titel", "Wahl"}}));
}

TEST(DAMExport, EdgeCases) {
  struct Case {
    const char* what;
    bool withHit;
    QString prepared;
    LONG code;
    bool ok;
    std::size_t sent;
  };
  // The last column counts the parameters sent: the caller's x is one, and a prepared text "a",
  // marker, "b" adds a second. Of the codes tried here only 200 counts as success.
  const Case cases[] = {
      {"no hit: only the caller's", false, {}, 200, true, 1},
      {"empty prepared text", true, {}, 200, true, 1},
      {"no marker in the text", true, "just text", 200, true, 1},
      {"201 is no success", true, "a" + S + "b", 201, false, 2},
      {"204 is no success", true, "a" + S + "b", 204, false, 2},
      {"500", true, {}, 500, false, 1},
  };
  for (const Case& c : cases) {
    auto service = CFakeHttpService::Make();
    service->answerCode = c.code;
    // The hit is made even for the row that does not pass it on, so the check of its format below
    // holds for each row.
    auto hit = CPreparedHit::Make(c.prepared);
    CDAMExport call(CComPtr<IZavHttpService>(service), c.withHit ? static_cast<IZavTreffer*>(hit) : nullptr);
    call.SetParam("x", "1");
    EXPECT_EQ(call.CallService(), c.ok) << c.what;
    // The code is kept for the caller on failure too, and the parameters had gone out by then.
    EXPECT_EQ(call.m_resultCode, c.code) << c.what;
    EXPECT_EQ(service->sentParams.size(), c.sent) << c.what;
    EXPECT_EQ(hit->formatPuts, 0) << c.what;
  }
}

TEST(DAMExport, FailuresLeaveTheHitsFormatAsItWas) {
  auto service = CFakeHttpService::Make();
  auto hit = CPreparedHit::Make("a" + S + "b");
  hit->failText = true;
  CDAMExport call(CComPtr<IZavHttpService>(service), hit);
  // The hit's text is read within CallService, not in the constructor, so this is where the COM
  // error surfaces.
  EXPECT_THROW(call.CallService(), _com_error);
  EXPECT_EQ(hit->formatPuts, 0);
  EXPECT_EQ(service->calls, 0) << "nothing is sent when the hit's text cannot be read";

  CDAMExport none(CComPtr<IZavHttpService>(), hit);
  EXPECT_FALSE(none.SetParam("a", "b"));
  EXPECT_FALSE(none.CallService()) << "without a service object nothing is sent, and that is a failure";
  // A missing service object is tolerated until the call, but a missing connection throws at once.
  // The cast picks the constructor that takes a connection.
  EXPECT_THROW(CDAMExport(static_cast<IZavConnection*>(nullptr), nullptr), _com_error);
}

TEST(DAMExport, NumbersIgnoreTheUsersLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The result is not looked at: where the locale is not installed the C library keeps its old
  // one, and only Qt's German default is tested.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where the system has it
  EXPECT_EQ(CDAMExport::Number(12.5), "12.500000");
  EXPECT_EQ(CDAMExport::Number(0), "0.000000");
  EXPECT_EQ(CDAMExport::Number(100), "100.000000");
  // Both locales belong to the whole process and would reach later tests. The checks above are
  // EXPECTs, so a failed one still gets here.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(before);
}

} // namespace
