// The analysis of search terms as a hostile client meets it: requests beyond
// the bounds of a term, of its expert values and of its chosen items are
// answered with a status, never worked through.
#include "ServerTestSupport.h"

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

} // namespace
