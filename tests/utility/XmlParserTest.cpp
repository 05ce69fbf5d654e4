/*
 * Checks the XML parser and the query helpers, mostly by turning a tree into one line of text with
 * Dump and comparing that. Text goes through CXMLFunctions into nodes linked by firstChild, next
 * and firstAttr, with a CMemPool handed along that stays alive while the tree is read. Some tests
 * drive CXmlParser itself, where Init must come before ParseDocument or DecodeEntities. Many
 * expectations pin lenient parsing, so they differ from what a strict XML parser would give.
 */
#include "utility/XmlParser.h"
#include "utility/XMLFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// element: name[attr=value](children...), text: "text", a node without text: (null)
std::string Dump(const SXmlNode* node) {
  if (node == nullptr) return "null";
  if (node->text == nullptr) return "(null)";
  // text holds the tag name for an element and the characters for a text node, so isElement
  // decides on the quotes.
  const std::string text = CString(node->text).ToUtf8();
  if (!node->isElement) return "\"" + text + "\"";
  std::string out = text;
  for (const SXmlAttr* attr = node->firstAttr; attr; attr = attr->next)
    out.append("[").append(CString(attr->name).ToUtf8()).append("=").append(CString(attr->value).ToUtf8()).append("]");
  if (node->firstChild) {
    out += "(";
    for (const SXmlNode* child = node->firstChild; child; child = child->next)
      out += Dump(child) + (child->next ? " " : "");
    out += ")";
  }
  return out;
}

// Parses and returns the dump, or "error: <text>".
std::string Parse(const std::string& xml) {
  CXMLFunctions xmlFunctions;
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  if (!xmlFunctions.ConvertXMLToDOM(CString::FromUtf8(xml), root, pool, error)) return "error: " + error.ToUtf8();
  EXPECT_TRUE(error.IsEmpty());
  return Dump(root);
}

struct Case {
  const char* xml;
  const char* expected;
};

// Entities are decoded once, so "&amp;lt;" ends as "&lt;". A numeric one keeps 16 bits: 65601 is
// 65536 + 65 and gives "A". &#0; ends the text, because it is zero-terminated. A short unknown
// name becomes "¿", a long one stays as written.
TEST(XmlParser, TreesAndFailureTexts) {
  const Case cases[] = {
      // structure, quoting, comments, white space
      {R"(<a x="1" y='say "hi"'>text<!-- c --><b/>tail</a>)", R"(a[x=1][y=say "hi"]("text" b "tail"))"},
      {"<a>  word  </a>", R"(a("word  "))"},
      {"<a> \t\r\n </a>", "a"},
      {"<r>\n  <a>1</a>\n  <b k='v' />\n</r>\n", R"(r(a("1") b[k=v]))"},
      {R"(<?xml version="1.0" encoding="UTF-8"?><!-- c --><r/>)", "r"},
      {R"(<a x="1" x="2"/>)", "a[x=1][x=2]"},
      {"<Größe Maß='ü'/>", "Größe[Maß=ü]"},
      {R"(<a v="x'y" w='x"y'/>)", R"(a[v=x'y][w=x"y])"},
      {R"(<a v="x"y" />)", R"(a[v=x"y])"},
      {"<a/>tail", "a"},
      {"lead<a/>", "a"},
      {"<!---- --><a><!-- a -- b --></a>", "a"},
      // entities
      {"<a>&lt;&#65;&#x42;&abcde;&abcdefghijk;</a>", R"(a("<AB¿&abcdefghijk;"))"},
      {"<a>&gt;&amp;&quot;&apos;&;&#X43;&#68zz;</a>", R"(a(">&"'&;CD"))"},
      {"<a v='&lt;&amp;lt;'/>", "a[v=<&lt;]"},
      {"<a>x&#0;rest</a>", R"(a("x"))"},
      {"<a>&#65601;</a>", R"(a("A"))"},
      // ">" and "<" cut texts and values short
      {R"(<a v="x>y"/>)", "a[v=x]"},
      {"<a>x>y</a>", R"(a("x"))"},
      // empty input and text only
      {"", "(null)"},
      {"just text", "(null)"},
      // failures
      {"<a></b>", "error: Unexpected </b>"},
      {"</a>", "error: Unexpected </a>"},
      {"<a><b></b>", "error: Closing tag </a> is missing"},
      {"<a/><b/>", "error: Xml input is not well-formed [Line 1 / Type 1]"},
      {"<a/>tail<b/>", "error: Xml input is not well-formed [Line 1 / Type 1]"},
      {"<!DOCTYPE a><a/>", "error: Invalid comment start [Line 1]"},
      {"<![CDATA[x]]><a/>", "error: Invalid comment start [Line 1]"},
      {"<a><!-- open", "error: Comment does not end"},
      {"<", "error: Incomplete tag"},
      {"<a>< ", "error: Incomplete tag"},
      {"<a></a x>", "error: Invalid End tag"},
      {"<a/ >", "error: Tag is not finished"},
      {"<r>\n\n<a b></a></r>", "error: Invalid Attr/Value-List [Line 3]"},
      {"<?xml a?><r/>", "error: Invalid Attr/Value-List"},
      {R"(<?xml a="1"?x><r/>)", "error: <? ?> Tag is not finished"},
      {"<>", "error: Name is missing [Line 1]"},
      {"<a b=1/>", "error: Value is missing or invalid"},
      {"<a b=\"1", "error: Incomplete value"},
      {"<a b=\"1\"", "error: Incomplete value"},
      {"<?xml", "error: Name is missing [Line 1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.xml), c.expected) << "input: " << c.xml;
}

TEST(XmlParser, NestingDepthIsBounded) {
  auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
  };
  // The limit itself is allowed, one level more is not. Only the start is compared, because the
  // full dump nests as deep as the input.
  EXPECT_EQ(Parse(nested(CXmlParser::kMaxNestingDepth)).substr(0, 3), "a(a");
  EXPECT_EQ(Parse(nested(CXmlParser::kMaxNestingDepth + 1)),
            "error: Xml input is not well-formed [Line 1 / Type 2]");
  EXPECT_EQ(Parse(nested(100000)), "error: Xml input is not well-formed [Line 1 / Type 2]");
}

// A hostile reply of many "&" without ";" or a tag with a great many
// attributes must not cost quadratic time.
TEST(XmlParser, ManyAmpersandsAndAttributesAreHandledInOnePass) {
  const std::string ampersands(1000000, '&');
  EXPECT_EQ(Parse("<a>" + ampersands + "</a>"), "a(\"" + ampersands + "\")");
  // Every "&" looks for the first ";" after it: the last ones reach the one of
  // "&lt;" within seven characters and take "&&&&lt" as an unknown name.
  EXPECT_EQ(Parse("<a>" + ampersands + "&lt;x</a>"), "a(\"" + ampersands.substr(5) + "¿x\")");

  constexpr int kAttributes = 200000;
  std::string tag = "<a";
  for (int i = 0; i < kAttributes; ++i) tag += " b" + std::to_string(i) + "=''";
  CXMLFunctions xmlFunctions;
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  ASSERT_TRUE(xmlFunctions.ConvertXMLToDOM(CString::FromUtf8(tag + "/>"), root, pool, error)) << error.ToUtf8();
  int count = 0;
  const SXmlAttr* last = nullptr;
  for (const SXmlAttr* attr = root->firstAttr; attr; attr = attr->next, ++count) last = attr;
  EXPECT_EQ(count, kAttributes);
  EXPECT_EQ(std::u16string(root->firstAttr->name), u"b0");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(CString(last->name).ToUtf8(), std::string("b").append(std::to_string(kAttributes - 1)));
}

TEST(XmlParser, EveryPrefixOfARichDocumentParsesWithoutFault) {
  const std::string rich =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding='utf-8'?>\n<!-- head -- comment -->\n"
      "<Zav typ=\"abc\" wert='a \"q\" b' leer=\"\">\n"
      "  <Eintrag name=\"eins\" kuerzel='E1'>Text &amp; mehr &#x20AC; &#8364; &unbekannt; &xyz; &zu_lange_entity;</Eintrag>\n"
      "  <Leer/><Leer a=\"1\" />\n"
      "  <Größe Maß=\"1&lt;2\">ä ö ü > weiter</Größe>\n"
      "  <!---->text<tief><tiefer><am_tiefsten x='y'/></tiefer></tief>\n"
      "</Zav>\n  trailing";
  const std::u16string text = CString::FromUtf8(rich).str();
  CXMLFunctions xmlFunctions;
  CMemPool pool;
  // The cut runs over UTF-16 units, so no prefix ends inside a multi-byte character. All rounds
  // share one pool, so a failed parse must not disturb the next.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    SXmlNode* root = nullptr;
    CString error;
    const bool ok = xmlFunctions.ConvertXMLToDOM(CString(text.substr(0, length)), root, pool, error);
    EXPECT_EQ(ok, error.IsEmpty()) << "prefix length " << length;
    if (ok) Dump(root); // walks the whole tree
  }
  SXmlNode* root = nullptr;
  CString error;
  ASSERT_TRUE(xmlFunctions.ConvertXMLToDOM(CString(text), root, pool, error)) << error.ToUtf8();
  // &#x20AC; and &#8364; are the same number, hence "€" twice. In Größe the text stops at ">", so
  // "weiter" is missing.
  EXPECT_EQ(Dump(root),
            "Zav[typ=abc][wert=a \"q\" b][leer=](Eintrag[name=eins][kuerzel=E1](\"Text & mehr € € &unbekannt; ¿ "
            "&zu_lange_entity;\") Leer Leer[a=1] Größe[Maß=1<2](\"ä ö ü \") \"text\" tief(tiefer(am_tiefsten[x=y])))");
}

TEST(XmlParser, StepsFailBeforeInitAndOnBadParameters) {
  CXmlParser parser;
  // root starts as a non-null pointer that is never followed, so the check below proves that a
  // failed ParseDocument sets it to null.
  SXmlNode* root = reinterpret_cast<SXmlNode*>(&parser);
  EXPECT_EQ(parser.ParseDocument(root), 0);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(std::u16string(parser.m_szText), u"Object of type CXmlParser is not initialized");
  CMemPool pool;
  pool.Create(1000);
  EXPECT_EQ(parser.Init(nullptr, u"<a/>", 4, 1), 0);
  EXPECT_EQ(std::u16string(parser.m_szText), u"Illegal Parameter POOL");
  EXPECT_EQ(parser.Init(&pool, nullptr, 0, 1), 0);
  EXPECT_EQ(std::u16string(parser.m_szText), u"Illegal Parameter XMLBUFF");
  ASSERT_EQ(parser.Init(&pool, u"<a/>", 4, 1), 1);
  EXPECT_EQ(parser.DecodeEntities(nullptr), 0);
  EXPECT_EQ(std::u16string(parser.m_szText), u"Illegal Parameter TEXT");
  // Done puts the object back into the uninitialized state, so even a valid text is refused
  // afterwards.
  parser.Done();
  char16_t text[] = u"&lt;";
  EXPECT_EQ(parser.DecodeEntities(text), 0);
  EXPECT_EQ(std::u16string(parser.m_szText), u"Object of type CXmlParser is not initialized");
}

TEST(XmlParser, WhitespaceIsKeptWithoutTheSkipOptionAndEntitiesWithoutDecoding) {
  CMemPool pool;
  pool.Create(1000);
  CXmlParser parser;
  const std::u16string xml = u"<a> <b/> &lt; </a>";
  // With this option alone, the blank before b survives as a text node of its own, the one before
  // "&lt;" stays too, and the entity comes out as written.
  ASSERT_EQ(parser.Init(&pool, xml.data(), xml.size(), CXmlParser::kNoEntityDecoding), 1);
  SXmlNode* root = nullptr;
  ASSERT_EQ(parser.ParseDocument(root), 1);
  EXPECT_EQ(Dump(root), R"(a(" " b " &lt; "))");
}

TEST(XmlParser, DeclarationAttributesAreKept) {
  CMemPool pool;
  pool.Create(1000);
  CXmlParser parser;
  const std::u16string xml = u"<?xml version=\"1.0\"?><?other a='b'?><r/>";
  ASSERT_EQ(parser.Init(&pool, xml.data(), xml.size(), 1), 1);
  SXmlNode* root = nullptr;
  ASSERT_EQ(parser.ParseDocument(root), 1);
  // Just the attributes of the first declaration are kept: a='b' of the second is neither returned
  // nor linked behind version.
  const SXmlAttr* decl = parser.DeclarationAttributes();
  ASSERT_NE(decl, nullptr);
  EXPECT_EQ(std::u16string(decl->name), u"version");
  EXPECT_EQ(std::u16string(decl->value), u"1.0");
  EXPECT_EQ(decl->next, nullptr);
}

// Gives each test a folder named after the process id, so test processes running at once do not
// share it. Tests in one process reuse the name, and TearDown empties the place for the next.
class XmlFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("zav_xml_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  CString Write(const std::string& name, const std::string& bytes) {
    const auto path = m_dir / name;
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    return CString::FromUtf8(path.string());
  }
  std::filesystem::path m_dir;
};

TEST_F(XmlFile, Utf8WithBomAndCp1252FallbackAndLinesJoined) {
  CXMLFunctions xmlFunctions;
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  // Reading a file drops its line breaks without putting a blank there, so "Hello\nWorld\n"
  // becomes "HelloWorld".
  ASSERT_TRUE(xmlFunctions.ConvertXMLFileToDOM(Write("u.xml", "\xEF\xBB\xBF<a>\r\n<b x=\"\xC3\xBC\"/>Hello\nWorld\n</a>"),
                                               root, pool, error));
  EXPECT_EQ(Dump(root), R"(a(b[x=ü] "HelloWorld"))");
  // FC 80 is not valid UTF-8, so the bytes are read as Windows-1252, where they mean "ü" and "€".
  ASSERT_TRUE(xmlFunctions.ConvertXMLFileToDOM(Write("c.xml", "<a x=\"\xFC\x80\"/>"), root, pool, error));
  EXPECT_EQ(Dump(root), "a[x=ü€]");
}

TEST_F(XmlFile, FailuresReportLineOneAndMissingFilesFail) {
  CXMLFunctions xmlFunctions;
  CMemPool pool;
  SXmlNode* root = nullptr;
  CString error;
  EXPECT_FALSE(xmlFunctions.ConvertXMLFileToDOM(Write("bad.xml", "<r>\n\n\n<a b></a></r>\n"), root, pool, error));
  EXPECT_EQ(error.ToUtf8(), "Invalid Attr/Value-List [Line 1]");
  // Cleared so that the text checked below can only come from the missing file.
  error.Empty();
  EXPECT_FALSE(xmlFunctions.ConvertXMLFileToDOM(CString::FromUtf8((m_dir / "missing.xml").string()), root, pool, error));
  EXPECT_FALSE(error.IsEmpty());
}

class XmlQueries : public ::testing::Test {
 protected:
  void Load(const std::string& xml) {
    CString error;
    ASSERT_TRUE(m_xml.ConvertXMLToDOM(CString::FromUtf8(xml), m_root, m_pool, error)) << error.ToUtf8();
  }
  std::string Match(const std::u16string& path, SXmlNode* node, bool firstOnly = false) {
    std::vector<SXmlNode*> out;
    m_xml.ChildrenMatchingXPath(CString(path), node, out, firstOnly);
    std::string dump;
    for (SXmlNode* n : out) dump.append(dump.empty() ? "" : " ").append(Dump(n));
    return dump;
  }
  CXMLFunctions m_xml;
  CMemPool m_pool;
  SXmlNode* m_root = nullptr;
};

TEST_F(XmlQueries, PathsMatchInDocumentOrder) {
  Load("<root><ST><SR f='a'/><x/><SR f='b'/></ST><Other>t1<i/>t2</Other><ST><SR f='c'/></ST></root>");
  EXPECT_EQ(Match(u"ST/SR", m_root), "SR[f=a] SR[f=b] SR[f=c]");
  EXPECT_EQ(Match(u"ST/SR", m_root, true), "SR[f=a]");
  // A trailing slash is ignored, but an empty step at the front or in the middle matches nothing,
  // and an empty path gives the node itself.
  EXPECT_EQ(Match(u"ST/", m_root), Match(u"ST", m_root));
  EXPECT_EQ(Match(u"/ST", m_root), "");
  EXPECT_EQ(Match(u"ST//SR", m_root), "");
  EXPECT_EQ(Match(u"", m_root).substr(0, 4), "root");
  EXPECT_EQ(Match(u"*/SR", m_root, true), "SR[f=a]");
  EXPECT_EQ(Match(u"*", m_root), Dump(m_root->firstChild) + " " + Dump(m_root->firstChild->next) + " " +
                                     Dump(m_root->firstChild->next->next));
  EXPECT_EQ(Match(u"Other/text()", m_root), "\"t1\" \"t2\"");
  // firstOnly stops at t1 when text() follows another step; as the first step, in the next check,
  // text() returns both texts all the same.
  EXPECT_EQ(Match(u"Other/text()", m_root, true), "\"t1\"");
  EXPECT_EQ(Match(u"text()", m_root->firstChild->next, true), "\"t1\" \"t2\"");
  EXPECT_EQ(Match(u"Missing/SR", m_root), "");

  std::vector<CString> texts;
  m_xml.ChildrenTextMatchingXPath("Other/text()", m_root, texts, false);
  // Results are added to texts, not put in place of it: t1 and t2 plus one from here make three.
  // An element's text is its name, hence "SR".
  m_xml.ChildrenTextMatchingXPath("ST/SR", m_root, texts, true);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], u"t1");
  EXPECT_EQ(texts[1], u"t2");
  EXPECT_EQ(texts[2], u"SR");
  EXPECT_EQ(Dump(m_xml.getFirstElementMatchingXPath(m_root, u"ST/SR")), "SR[f=a]");
  EXPECT_EQ(m_xml.getFirstElementMatchingXPath(m_root, u"Nope"), nullptr);
}

TEST_F(XmlQueries, AttributeSteps) {
  Load("<r><x OP='0'/><x OP='1'/><x OP=''/><x VALUE='0'/><x OP='1' OP='2'/></r>");
  std::vector<SXmlNode*> kids = m_xml.getChildren(m_root);
  ASSERT_EQ(kids.size(), 5u);
  // An attribute step returns the element, not the value. OP='0' counts as no match, while OP=''
  // and VALUE='0' do match.
  EXPECT_EQ(Match(u"@OP", kids[0]), "");
  EXPECT_EQ(Match(u"@OP", kids[1]), "x[OP=1]");
  EXPECT_EQ(Match(u"@OP", kids[2]), "x[OP=]");
  EXPECT_EQ(Match(u"@VALUE", kids[3]), "x[VALUE=0]");
  // An element with OP twice is returned twice, even with firstOnly, and what follows the
  // attribute step is ignored.
  EXPECT_EQ(Match(u"@OP/ignored", kids[4], true), "x[OP=1][OP=2] x[OP=1][OP=2]");
  EXPECT_EQ(Match(u"x/@OP", m_root), "x[OP=1] x[OP=] x[OP=1][OP=2] x[OP=1][OP=2]");
}

TEST_F(XmlQueries, AttributeLookups) {
  Load("<r><a><b name='x' kuerzel='K'/></a><c namespace='x'/><d names='y' kuerzelX='K2'/>text</r>");
  SXmlNode* a = m_root->firstChild;
  // The search tries a whole level, siblings of the start included, before going deeper, so c
  // comes before b. The attribute name may go on after "name", which is why "namespace" counts.
  EXPECT_EQ(Dump(m_xml.getFirstElementWithNameAttr(a, u"x")), "c[namespace=x]");
  EXPECT_EQ(Dump(m_xml.getFirstElementWithNameAttr(m_root, u"x")), "c[namespace=x]");
  EXPECT_EQ(Dump(m_xml.getFirstElementWithNameKuerzelAttr(m_root, u"x", u"K")), "b[name=x][kuerzel=K]");
  EXPECT_EQ(Dump(m_xml.getFirstElementWithNameKuerzelAttr(a, u"y", u"K2")), "d[names=y][kuerzelX=K2]");
  EXPECT_EQ(m_xml.getFirstElementWithNameAttr(a, u"zzz"), nullptr);
  EXPECT_EQ(m_xml.getFirstElementWithNameAttr(nullptr, u"x"), nullptr);

  SXmlNode* d = a->next->next;
  EXPECT_TRUE(m_xml.hasAttr(d, u"name", u"y"));
  // An empty name fits any attribute. Values are compared exactly, so "Y" below does not equal
  // "y".
  EXPECT_TRUE(m_xml.hasAttr(d, u"", u"K2"));
  EXPECT_FALSE(m_xml.hasAttr(d, u"namesX", u"y"));
  EXPECT_FALSE(m_xml.hasAttr(d, u"name", u"Y"));
  EXPECT_TRUE(m_xml.hasAttrName(d, u"y"));

  EXPECT_EQ(m_xml.getAttributeValue(d), u"y");
  EXPECT_EQ(m_xml.getAttributeValue(d, u"kuerzelX"), u"K2");
  // Unlike hasAttr, this lookup wants the full name, so "kuerzel" does not find kuerzelX and gives
  // an empty string.
  EXPECT_EQ(m_xml.getAttributeValue(d, u"kuerzel"), u"");
  EXPECT_EQ(m_xml.getAttributeValue(d->firstAttr->next), u"K2");
  // The casts choose between the node and the attribute overload, which a bare nullptr could not.
  EXPECT_EQ(m_xml.getAttributeValue(static_cast<SXmlAttr*>(nullptr)), u"");
  EXPECT_EQ(m_xml.getAttributeValue(static_cast<SXmlNode*>(nullptr)), u"");
  EXPECT_EQ(m_xml.getAttributeValue(static_cast<SXmlNode*>(nullptr), u"x"), u"");
  EXPECT_EQ(m_xml.getNodeValue(d->next), u"text");
  EXPECT_EQ(m_xml.getNodeValue(d), u"");
  EXPECT_EQ(m_xml.getNodeValue(nullptr), u"");
}

} // namespace
