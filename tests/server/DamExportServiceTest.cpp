// The asset-management export: receivers of the caller's customer, the
// checks an export passes before it is kept, the bounds of what is kept, and
// the parameters a hit's text in the custom format prepares.
#include "ServerTestSupport.h"
#include "server/protocol/DamExportService.h"
#include "server/protocol/MessageTexts.h"

#include <gtest/gtest.h>

using namespace zav::server;
using namespace zavtest;

namespace {

// rc is the result of the remote call itself, code the status the service answered with. A refused
// export has rc 0 and code 400, so the tests look at both.
struct Answer {
  int rc = -1;
  LONG code = 0;
  std::string body;
};

Answer Call(CTestClient& c, const OrderedParams& params) {
  LONG code = 0;
  char16_t *type = nullptr, *body = nullptr;
  zav::wire::_CErrorStatus* status = nullptr;
  Answer a;
  a.rc = c.reche.r_CallHttpService(c.session, u"damexport", c.Params(params), nullptr, &code, &type, &body, &status);
  a.code = code;
  a.body = Utf8(body);
  return a;
}

// The first message of the store with a picture, and one without.
std::pair<NewsDocument, NewsDocument> PictureAndPlain(CNewsStore& store) {
  // A later message of a kind replaces the earlier one until both kinds are found: with plain
  // messages 1 and 2 and a picture in 3, the pair is 3 and 2.
  std::optional<NewsDocument> picture, plain;
  for (std::int64_t n = 1; n <= store.Count() && (!picture || !plain); ++n)
    if (auto d = store.Get(n)) (d->pictures.empty() ? plain : picture) = *d;
  EXPECT_TRUE(picture && plain);
  return {*picture, *plain};
}

// The accepted export from which the cases derive their variants. An empty address leaves out the
// crop and the size along with the picture, since these are refused without one. The order of the
// pairs matters, because a kept export is compared with this list as a whole.
OrderedParams Valid(const std::string& picPath) {
  OrderedParams p{{"Receiver1", "archiv.4711"}, {"Comment", "Bitte ablegen"}, {"UsageRemarks", "Nur intern"},
                  {"ReceiverInformation", ""}};
  if (!picPath.empty()) {
    p.insert(p.end(), {{"PicPath", picPath}, {"centerleftpic1", "10.000000"}, {"centertoppic1", "0.000000"},
                       {"centerrightpic1", "90.500000"}, {"centerbottompic1", "100.000000"},
                       {"resolutionxpic1", "800"}, {"resolutionypic1", "600"}});
  }
  return p;
}

// Replaces the value in place, so the order stays as it was, or appends the pair if the name is
// new. The list is taken by value, so the caller's stays unchanged.
OrderedParams With(OrderedParams p, const std::string& name, const std::string& value) {
  for (auto& [n, v] : p)
    if (n == name) {
      v = value;
      return p;
    }
  p.emplace_back(name, value);
  return p;
}

OrderedParams Without(OrderedParams p, const std::string& name) {
  std::erase_if(p, [&](const auto& pair) { return pair.first == name; });
  return p;
}

TEST(DamExportService, ReceiversAndTheChecksOfAnExport) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const auto [pictured, plain] = PictureAndPlain(server.Core().Store());
  const std::string picture = PictureAddress(pictured, 1);

  const Answer receivers = Call(c, {{"retrievefile", "DAMExportSettings.xml"}});
  EXPECT_EQ(receivers.code, 200);
  EXPECT_NE(receivers.body.find("<Receivers><Receiver Name=\"Archiv\" Value=\"archiv.4711\"/>"), std::string::npos)
      << receivers.body;

  struct Case {
    const char* what;
    OrderedParams params;
    LONG code;
    const char* reason;
  };
  // Each refused case changes one parameter of an accepted export, so the reason can be pinned to
  // that change. In "crop out of order" the left edge 95 is within 0 to 100 but lies beyond the
  // right edge 90.5. The picture case must stay first, as the check of the kept exports below
  // expects it at the front.
  const Case cases[] = {
      {"valid with picture", Valid(picture), 200, "<RECEIPT>DAM-"},
      {"valid without picture", Valid({}), 200, "<RECEIPT>DAM-"},
      {"no receiver", Without(Valid({}), "Receiver1"), 400, "Kein Empf"},
      {"another customer's receiver", With(Valid({}), "Receiver2", "archiv.1"), 400, "archiv.1 ist nicht bekannt"},
      {"no comment", With(Valid({}), "Comment", ""), 400, "Keine Bemerkung"},
      {"no usage remark", Without(Valid({}), "UsageRemarks"), 400, "Kein Verwendungsvermerk"},
      {"picture of a message without one", With(Valid(picture), "PicPath", PictureAddress(plain, 1)), 400, "Das Bild"},
      {"second picture that is not there", With(Valid(picture), "PicPath", PictureAddress(pictured, 2)), 400, "Das Bild"},
      {"a path, not an address", With(Valid(picture), "PicPath", "/etc/passwd"), 400, "Das Bild"},
      {"crop over 100", With(Valid(picture), "centerrightpic1", "100.5"), 400, "Bildausschnitt"},
      {"crop negative", With(Valid(picture), "centertoppic1", "-1"), 400, "Bildausschnitt"},
      {"crop out of order", With(Valid(picture), "centerleftpic1", "95"), 400, "Bildausschnitt"},
      {"crop in a German number", With(Valid(picture), "centerleftpic1", "10,000000"), 400, "Bildausschnitt"},
      {"crop incomplete", Without(Valid(picture), "centerbottompic1"), 400, "Bildausschnitt"},
      {"width 0", With(Valid(picture), "resolutionxpic1", "0"), 400, "Bildgr"},
      {"height 32768", With(Valid(picture), "resolutionypic1", "32768"), 400, "Bildgr"},
      {"crop without picture", Without(Valid(picture), "PicPath"), 400, "braucht ein Bild"},
  };
  for (const Case& k : cases) {
    const Answer a = Call(c, k.params);
    EXPECT_EQ(a.rc, 0) << k.what;
    EXPECT_EQ(a.code, k.code) << k.what << ": " << a.body;
    EXPECT_NE(a.body.find(k.reason), std::string::npos) << k.what << ": " << a.body;
  }
  // The two valid cases are kept in the order they came, the refused ones not at all.
  const auto kept = server.Core().DamExports("demo");
  ASSERT_EQ(kept.size(), 2u) << "only the exports that passed";
  EXPECT_EQ(kept.front().params, Valid(picture));
  EXPECT_NE(server.Log().find("damexport kept for \"demo\": \"Receiver1\"=\"archiv.4711\""), std::string::npos);
}

TEST(DamExportService, ADragRetrievesInstructionsAndAddressesOfVisibleMessagesOnly) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const auto [pictured, plain] = PictureAndPlain(server.Core().Store());
  // A message's key is its source and number, such as DPA-17; the address of a picture adds its
  // position, counted from 1, as in DPA-17/1.
  const std::string key = pictured.source + "-" + std::to_string(pictured.number);
  const std::string base = "https://dam.zav.example/download/";
  const auto retrieve = [&](const std::string& mode, const std::string& forKey) {
    return OrderedParams{{"zav_retrieve_mode", mode}, {"zav_parameters", "0"}, {"Key", forKey}};
  };
  struct Case {
    const char* what;
    OrderedParams params;
    LONG code;
    std::string body; // the whole answer, or with a 400 a part of its reason
  };
  // A PicPath that does not fit the message is not an error here: the answer is the message's own
  // address. The twenty-digit position is larger than 64 bits can hold and must end the same way.
  // With "XYZ-" the number exists but the source is wrong, which shows that the number alone does
  // not open a message.
  const Case cases[] = {
      {"address of the message", retrieve("download_url", key), 200, base + key},
      {"address of its picture", With(retrieve("download_url", key), "PicPath", PictureAddress(pictured, 1)), 200,
       base + key + "/1"},
      {"another message's picture adds none",
       With(retrieve("download_url", key), "PicPath", PictureAddress(plain, 1)), 200, base + key},
      {"a picture beyond the message's", With(retrieve("download_url", key), "PicPath", key + ":99999999999999999999"),
       200, base + key},
      {"instructions without header",
       With(retrieve("instructions_xml_without_header", key), "TERMIN", "1"), 200,
       "<document key=\"" + key + "\" appointment=\"1\"><title>"},
      {"instructions with header", retrieve("instructions_xml_with_header", key), 200,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document key=\"" + key + "\"><title>"},
      {"unknown mode", retrieve("everything", key), 400, "Abfrageart"},
      {"unknown message", retrieve("download_url", pictured.source + "-999999999"), 400, "nicht zur Verf"},
      {"key of another source", retrieve("download_url", "XYZ-" + std::to_string(pictured.number)), 400, "nicht zur"},
      {"no key", Without(retrieve("download_url", key), "Key"), 400, "nicht zur"},
  };
  for (const Case& k : cases) {
    const Answer a = Call(c, k.params);
    EXPECT_EQ(a.code, k.code) << k.what << ": " << a.body;
    // Addresses are compared whole, because a search for a part would also accept an address with
    // an unwanted "/1" at its end. Instructions and reasons are only searched for the expected
    // part.
    if (k.code == 200 && k.body.rfind("http", 0) == 0) EXPECT_EQ(a.body, k.body) << k.what;
    else EXPECT_NE(a.body.find(k.body), std::string::npos) << k.what << ": " << a.body;
  }
  EXPECT_TRUE(server.Core().DamExports("demo").empty()) << "what a drag retrieves is never kept as an export";
  EXPECT_EQ(server.Log().find("damexport kept"), std::string::npos);
}

TEST(DamExportService, BoundsWhatItTakesAndKeeps) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  OrderedParams many = Valid({});
  // Starts at the current size and runs up to and including the bound, so the list ends with
  // kMaxDamParams + 1 entries, one too many.
  for (std::size_t i = many.size(); i <= kMaxDamParams; ++i) many.emplace_back("x" + std::to_string(i), "y");
  EXPECT_EQ(Call(c, many).code, 400);
  EXPECT_EQ(Call(c, With(Valid({}), "ReceiverInformation", std::string(kMaxDamValueBytes + 1, 'a'))).code, 400);

  // Only the newest exports of a user are kept.
  Session session;
  // This session is built by hand and handed straight to the service, without a client call. The
  // customer has to fit the receiver archiv.4711 that Valid names.
  session.user.name = "demo";
  session.user.customer = "4711";
  for (std::size_t i = 0; i < CServerCore::kMaxDamExports + 5; ++i)
    ASSERT_EQ(DamExportService(server.Core(), session, With(Valid({}), "Comment", std::to_string(i))).code, 200);
  // The comments run from "0" to kMaxDamExports + 4. The five oldest, "0" to "4", have been
  // dropped, so the front of the list is "5".
  const auto kept = server.Core().DamExports("demo");
  ASSERT_EQ(kept.size(), CServerCore::kMaxDamExports);
  EXPECT_EQ(With(Valid({}), "Comment", "5"), kept.front().params);
  EXPECT_TRUE(server.Core().DamExports("other").empty());
}

TEST(DamExportService, PreparedParametersNeverHoldTheMarker) {
  NewsDocument d;
  d.number = 17;
  d.source = "DPA";
  d.section = "POL";
  d.timestamp = 0;
  // The literal is split before "BR" because a hex escape takes in every hex digit that follows,
  // and the B would become part of it. The two bytes C2 BF are one character, U+00BF, which the
  // expected text shows as "?", while the caret before it stays.
  d.title = "Wahl ^\xC2\xBF" "BR Titel\xC2\xBF";
  d.pictures.push_back({"image/png", "", {}});
  // Names and values alternate and each is followed by the marker, the last one too. Timestamp 0
  // gives 1970-01-01T00:00:00Z, and the single picture of message 17 becomes DPA-17:1.
  EXPECT_EQ(TavexParams(d), std::string("Titel") + kTavexMarker + "Wahl ^?BR Titel?" + kTavexMarker + "Ressort" +
                                kTavexMarker + "POL" + kTavexMarker + "Key" + kTavexMarker + "DPA-17" + kTavexMarker +
                                "Datum" + kTavexMarker + "1970-01-01T00:00:00Z" + kTavexMarker + "PicPath" +
                                kTavexMarker + "DPA-17:1" + kTavexMarker);
  // Asking for the message's text in the custom format must give exactly the same string as the
  // direct call.
  EXPECT_EQ(MessageText(d, kTavexFormat), TavexParams(d));
}

} // namespace
