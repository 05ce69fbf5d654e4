// The server's XML analysis of a search term into query trees.
#include "middleware/query/ParseTreeReader.h"
#include "utility/XMLFunctions.h"

#include <gtest/gtest.h>

namespace {

// Parses small XML snippets and checks the query tree that ParseTreeFromXml builds from them. Read
// turns the text into a DOM, hands its root to the reader and returns the success flag together
// with the owned tree. The two are separate results: a read can succeed and still yield no tree,
// so a test has to look at both. The DOM pool lives only inside Read, so the tree is used after
// the pool is gone.
struct Parsed {
  bool ok = false;
  std::unique_ptr<PSQuery> tree;
};

Parsed Read(const char16_t* xml, bool fuzzy = false, bool quote = false) {
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  CXMLFunctions functions;
  // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(functions.ConvertXMLToDOM(xml, root, pool, error)) << error.ToUtf8();
  Parsed parsed;
  parsed.ok = ParseTreeFromXml(root, fuzzy, quote, &parsed.tree);
  return parsed;
}

TEST(ParseTreeReaderTest, PhrasesFillSkippedPositionsAndMarkFuzziness) {
  struct Case {
    const char16_t* xml;
    bool fuzzy, quote;
    const char16_t* text;
    // Index of each recorded marker within the text: in "&~x" with its quotes, the quote is 0, the
    // ampersand 1 and the tilde 2. A tilde may also stand in the text without a recorded position,
    // as the "~a b" row shows.
    std::vector<long> positions;
  };
  // Word numbers 1 and 3 leave position 2 open, which is filled with "*". Requested quoting
  // applies to two words but leaves the single word "solo" bare.
  const Case cases[] = {
      {u"<PHRASE><WORD NUM='1'>alpha</WORD><WORD NUM='3'>beta</WORD></PHRASE>", false, false, u"alpha * beta", {}},
      {u"<PHRASE><WORD NUM='1' LVDIST='0'>word</WORD></PHRASE>", true, false, u"~word", {0}},
      {u"<PHRASE><WORD NUM='1' LVDIST='1'>a</WORD><WORD NUM='2' LVDIST='0'>b</WORD></PHRASE>", false, false,
       u"~a b", {}},
      {u"<PHRASE QUOTED='1' ANCHOR='1'><WORD NUM='1' LVDIST='1'>x</WORD></PHRASE>", false, false, u"\"&~x\"", {2}},
      {u"<PHRASE><WORD NUM='1'>a</WORD><WORD NUM='2'>b</WORD></PHRASE>", false, true, u"\"a b\"", {}},
      {u"<PHRASE><WORD NUM='1'>solo</WORD></PHRASE>", false, true, u"solo", {}},
  };
  for (const Case& c : cases) {
    Parsed parsed = Read(c.xml, c.fuzzy, c.quote);
    // Both checks are fatal, since the lines below dereference the tree.
    ASSERT_TRUE(parsed.ok);
    ASSERT_TRUE(parsed.tree);
    EXPECT_EQ(parsed.tree->Text(), c.text) << CString(c.xml).ToUtf8();
    EXPECT_EQ(parsed.tree->FuzzyPositions(), c.positions) << CString(c.xml).ToUtf8();
  }
  Parsed field = Read(u"<PHRASE FIELD='TITEL'><WORD NUM='1'>w</WORD></PHRASE>");
  auto* comparison = dynamic_cast<PSFieldQuery*>(field.tree.get());
  // The cast gives null for any other node kind, so this also proves that a FIELD attribute turns
  // a phrase into a comparison.
  ASSERT_NE(comparison, nullptr);
  EXPECT_EQ(comparison->Field(), u"TITEL");
  EXPECT_EQ(comparison->Operator(), u"=");
  EXPECT_FALSE(comparison->Relational());
}

TEST(ParseTreeReaderTest, ComparisonsAndFunctions) {
  Parsed range = Read(u"<RELOP FIELD='DATUM' OP='&gt;=' FROM='10' TO='20'/>");
  auto* comparison = dynamic_cast<PSFieldQuery*>(range.tree.get());
  ASSERT_NE(comparison, nullptr);
  // With both FROM and TO present, the operator becomes RANGE whatever OP says, and the bounds
  // share one text, split by U+00BF.
  EXPECT_EQ(comparison->Operator(), u"RANGE");
  EXPECT_EQ(comparison->Text(), u"10\u00BF20");
  EXPECT_TRUE(comparison->Relational());
  Parsed value = Read(u"<RELOP FIELD='PRIO' OP='&lt;' VALUE='3'/>");
  ASSERT_TRUE(value.tree);
  EXPECT_EQ(value.tree->Operator(), u"<");
  EXPECT_EQ(Read(u"<FUNCTION TEXT='SIMILAR(4711)'/>").tree->Text(), u"SIMILAR(4711)");
  // A comparison needs a field and either a value or, as tested above, both bounds; a function
  // needs a text that is not empty.
  for (const char16_t* failing : {u"<RELOP FIELD='A' OP='='/>", u"<RELOP FIELD='A' OP='=' FROM='1'/>",
                                  u"<RELOP OP='=' VALUE='1'/>", u"<FUNCTION/>", u"<FUNCTION TEXT=''/>"})
    EXPECT_FALSE(Read(failing).ok) << CString(failing).ToUtf8();
}

TEST(ParseTreeReaderTest, OperatorsOwnTheirOperands) {
  Parsed tree = Read(
      u"<BOOLOP OP='UND'><LEFT><PHRASE><WORD NUM='1'>a</WORD></PHRASE></LEFT>"
      u"<RIGHT><BOOLOP OP='NICHT'><FUNCTION TEXT='b'/></BOOLOP></RIGHT></BOOLOP>");
  auto* binary = dynamic_cast<PSBinOpQuery*>(tree.tree.get());
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(binary->Operator(), u"UND");
  EXPECT_EQ(binary->Left()->Text(), u"a");
  // The negation takes its operand as a direct child, without the LEFT and RIGHT wrappers of a
  // binary operator.
  auto* negation = dynamic_cast<const PSUnOpQuery*>(binary->Right());
  ASSERT_NE(negation, nullptr);
  EXPECT_EQ(negation->Operand()->Text(), u"b");
  // An operand of an unknown kind yields no node: the operator stands for the other one.
  Parsed partial = Read(u"<BOOLOP OP='ODER'><LEFT><UNKNOWN/></LEFT><RIGHT><FUNCTION TEXT='c'/></RIGHT></BOOLOP>");
  ASSERT_TRUE(partial.ok);
  EXPECT_EQ(partial.tree->Text(), u"c");
}

TEST(ParseTreeReaderTest, MalformedOperatorsFailAndOthersYieldNothing) {
  // A missing operand fails the read, unlike an operand of unknown kind, and a failure inside one
  // operand fails the whole tree.
  for (const char16_t* failing :
       {u"<BOOLOP OP='NICHT'/>", u"<BOOLOP/>", u"<BOOLOP OP='UND'><LEFT><FUNCTION TEXT='a'/></LEFT></BOOLOP>",
        u"<BOOLOP OP='UND'><LEFT><FUNCTION TEXT='a'/></LEFT><RIGHT><FUNCTION/></RIGHT></BOOLOP>"})
    EXPECT_FALSE(Read(failing).ok) << CString(failing).ToUtf8();
  // Unknown operators and elements count as success without a tree, so ok alone does not permit a
  // dereference.
  for (const char16_t* empty : {u"<BOOLOP OP='SONST'/>", u"<OTHER/>"}) {
    Parsed parsed = Read(empty);
    EXPECT_TRUE(parsed.ok);
    EXPECT_FALSE(parsed.tree);
  }
  std::unique_ptr<PSQuery> untouched;
  EXPECT_FALSE(ParseTreeFromXml(nullptr, false, false, &untouched));
}

TEST(ParseTreeReaderTest, HostileCountsAreBounded) {
  Parsed parsed = Read(u"<PHRASE><WORD NUM='1' LVDIST='2000000000'>w</WORD><WORD NUM='999999999'>v</WORD></PHRASE>");
  ASSERT_TRUE(parsed.ok);
  // Written out one by one, the gap before word 999999999 would take nearly a billion
  // placeholders. The read must succeed and still keep the text short.
  EXPECT_LT(parsed.tree->Text().GetLength(), 5000);
}

} // namespace
