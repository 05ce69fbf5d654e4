// The analysis of search terms as a hostile client meets it: requests beyond
// the bounds of a term, of its expert values and of its chosen items are
// answered with a status, never worked through.
#include "ServerTestSupport.h"
#include "middleware/rpc/message/RpcProtocol.h"

#include <gtest/gtest.h>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

TEST(TermAnalysisServiceTest, RequestsBeyondTheBoundsGetAStatus) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  auto& b = c.Builder();

  wire::_CExpertValues* values = nullptr;
  wire::_CConcept* concepts = nullptr;
  for (int i = 0; i < 65; ++i) {
    auto* value = b.New<wire::_CExpertValues>();
    value->Text1 = b.Text("TITEL");
    value->Text2 = b.Text("=");
    value->Text3 = b.Text("Wort" + std::to_string(i));
    value->pNext = values;
    values = value;
    auto* concept_ = b.New<wire::_CConcept>();
    concept_->Text = b.Text("Bahn");
    concept_->Terms = b.TextList({"Zug"});
    concept_->pNext = concepts;
    concepts = concept_;
  }
  const std::string longTerm(20000, 'x');

  wire::_CErrorStatus* status = nullptr;
  char16_t* term = nullptr;
  BYTE fuzzy = 0;
  ASSERT_EQ(c.reche.r_GetExpertenSuchbegriff(c.session, 0, u"Bahn", 0, values, 1, &term, &fuzzy, &status), 0);
  EXPECT_NE(Result(0, status).text.find("zu viele"), std::string::npos);

  status = nullptr;
  ASSERT_EQ(c.reche.r_GetConceptSuchbegriff(c.session, 0, u"Bahn", concepts, &term, &status), 0);
  EXPECT_NE(Result(0, status).text.find("zu viele"), std::string::npos);

  status = nullptr;
  wire::_CConcept* net = nullptr;
  ASSERT_EQ(c.reche.r_GetConceptNet(c.session, 0, b.Text(longTerm), u"SYN", nullptr, &net, &status), 0);
  EXPECT_NE(Result(0, status).text.find("zu lang"), std::string::npos);
  EXPECT_EQ(net, nullptr);

  // Within the bounds the same requests are answered.
  status = nullptr;
  ASSERT_EQ(c.reche.r_GetConceptNet(c.session, 0, u"Bahn", u"SYN", nullptr, &net, &status), 0);
  EXPECT_EQ(Result(0, status).code, 0);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(Utf8(net->Text), "Bahn");
}

// A document sent to find the like of is read word by word: one beyond its
// bound gets a status, one of just the bound is searched.
TEST(TermAnalysisServiceTest, ASimilarityDocumentBeyondItsBoundGetsAStatus) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD id = 0;
  ASSERT_EQ(c.reche.r_CreateRechercheCrossRe(c.session, u"", &id, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  std::string document;
  while (document.size() < zav::rpc::kMaxSimilarityTextBytes) document += "Die Bahn erhoeht die Preise. ";
  document.resize(zav::rpc::kMaxSimilarityTextBytes);
  auto similar = [&](const std::string& text) {
    auto& b = c.Builder();
    wire::_CSuchvorlageCrossRe body{};
    body.Text1 = b.Text(text);
    body.Flag3 = 1; // the term as it stands
    body.SearchTime.From = wire::_CDateTime{'R', b.Text("BEGIN"), nullptr};
    body.SearchTime.To = wire::_CDateTime{'R', b.Text("JETZT"), nullptr};
    DWORD count = 0;
    wire::_CSuchzeit* period = nullptr;
    char16_t* suggested = nullptr;
    wire::_CNumericalFieldStatistic* statistics = nullptr;
    WORD position = 0, interval = 0;
    wire::_CErrorStatus* answer = nullptr;
    // Sorted by relevance (2): a search for documents like the text.
    const int rc = c.reche.r_DoRechercheCrossRe(c.session, id, 0, 0, u"", &body, 2, u"", nullptr, 2, 0, u"", 0, 1,
                                                &count, &period, &suggested, &statistics, &position, &interval, &answer);
    return std::make_pair(Result(rc, answer), count);
  };
  const auto [within, found] = similar(document);
  EXPECT_EQ(within.code, 0) << within.text;
  EXPECT_GT(found, 0u);
  const auto [beyond, none] = similar(document + "x");
  EXPECT_NE(beyond.text.find("zu lang"), std::string::npos) << beyond.text;
  EXPECT_EQ(none, 0u);
}

} // namespace
