/*
 * Checks the written form of single values and wire records directly, without a log or a procedure
 * around them. A writer appends to a UTF-16 line, and the helpers turn that line into UTF-8 for
 * comparison. The tests go from scalars to records, lists, trees and hit lists, which reuse the
 * smaller forms, and then to the masking of name and value pairs. The last test pins down the rule
 * table behind the forms that differ from the plain one.
 */
#include "middleware/trace/TraceValues.h"

#include "middleware/trace/TraceTypeRules.h"

#include "TraceTestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zav::trace;
using namespace zav::wire;
using tracetest::T;
using tracetest::Utf8;

namespace {

// The writer starts with an empty line, so the returned text is exactly what it appended.
std::string Written(const std::function<void(std::u16string&)>& write) {
  std::u16string line;
  write(line);
  return Utf8(line);
}

template <typename R>
std::string Wire(const R* value) {
  // The type id follows from the pointer's static type. A bare nullptr has no such type, so those
  // calls name it, as in Wire<_CTextList>(nullptr).
  return Written([&](std::u16string& line) { TraceWriteWire(line, WireTypeOf<R>::id, value); });
}

}  // namespace

TEST(TraceValueForms, EveryScalarKindHasItsWrittenForm) {
  // The blob below claims 1024 bytes but points to these four. The written number comes from the
  // count, and a writer that read the content would run past the array.
  BYTE bytes[4] = {};
  struct Case {
    const char* what;
    std::function<void(std::u16string&)> write;
    const char* expected;
  } cases[] = {
      {"i32 negative", [](auto& l) { TraceWriteInt(l, -1); }, "-1"},
      {"u32 top", [](auto& l) { TraceWriteUInt(l, 4294967295u); }, "4294967295"},
      {"i16 negative", [](auto& l) { TraceWriteShort(l, -1); }, "-1"},
      {"u16 same bits", [](auto& l) { TraceWriteUShort(l, 0xffff); }, "65535"},
      {"byte above 127", [](auto& l) { TraceWriteByte(l, 200); }, "200"},
      {"flag set", [](auto& l) { TraceWriteFlag(l, 1); }, "1"},
      {"flag byte other than 1", [](auto& l) { TraceWriteFlag(l, 7); }, "1"},
      {"flag clear", [](auto& l) { TraceWriteFlag(l, 0); }, "0"},
      {"character A", [](auto& l) { TraceWriteChar(l, 'A'); }, "'65'"},
      {"character above 0x7F sign-extended", [](auto& l) { TraceWriteChar(l, static_cast<std::int8_t>(0xC4)); },
       "'-60'"},
      {"double six decimals", [](auto& l) { TraceWriteDouble(l, 1.5); }, "1.500000"},
      {"double zero", [](auto& l) { TraceWriteDouble(l, 0.0); }, "0.000000"},
      {"double negative", [](auto& l) { TraceWriteDouble(l, -2.25); }, "-2.250000"},
      {"blob of 1024 bytes", [&](auto& l) { TraceWriteBlob(l, RpcBlob{1024, bytes}); }, "1024Bytes"},
      {"empty blob", [](auto& l) { TraceWriteBlob(l, RpcBlob{0, nullptr}); }, "0Bytes"},
      {"count without bytes", [](auto& l) { TraceWriteBlob(l, RpcBlob{5, nullptr}); }, "0Bytes"},
      {"text", [](auto& l) { TraceWriteText(l, u"Sport"); }, "\"Sport\""},
      {"null text", [](auto& l) { TraceWriteText(l, nullptr); }, "\"\""},
      {"text unescaped", [](auto& l) { TraceWriteText(l, u"a\"b,(c)\nd"); }, "\"a\"b,(c)\nd\""},
      {"mask", [](auto& l) { TraceWriteMasked(l); }, "\"********\""},
  };
  // For the character 0xC4 the expected number is 196 - 256 = -60, since the character is signed.
  // A flag is reduced to 0 or 1, so 7 gives 1, and a blob with a count of 5 but no pointer counts
  // as empty.
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.what;
}

TEST(TraceValueForms, RecordsJoinFieldsWithBareCommasAndNestInParentheses) {
  _CErrorStatus status{3, T(u"a"), T(u"b")};
  // A record has no parentheses of its own; whatever holds it adds them.
  EXPECT_EQ(Wire(&status), "3,\"a\",\"b\"");
  // A record that did not come is written as zeros and empty texts.
  EXPECT_EQ(Wire<_CErrorStatus>(nullptr), "0,\"\",\"\"");

  // The second search time is all zeros: its character is written as the number '0', not as an
  // empty one, and its null texts as "".
  _CSuchzeit zeit{{'A', T(u"x"), T(u"y")}, {}};
  EXPECT_EQ(Wire(&zeit), "('65',\"x\",\"y\"),('0',\"\",\"\")");

  // Every kind at once: text, char, flag, u16, i32, i16, nested search time, lists.
  _CTextList one{T(u"q"), nullptr};
  // Fields left at zero are written too, so each field keeps its place in the line.
  _CSuchvorlageQivArtikel artikel{};
  artikel.Text1 = T(u"t");
  artikel.Number1 = 65535;
  // A flag of 2 must come out as 1.
  artikel.Flag1 = 2;
  // The second of four lists in a row is the filled one, so the expected text has (((“q”)))
  // between empty (()) forms.
  artikel.TextList2 = &one;
  artikel.Number5 = -5;
  artikel.Number7 = -1;
  artikel.Char1 = 'Z';
  EXPECT_EQ(Wire(&artikel),
            "\"t\",65535,1,\"\",0,(('0',\"\",\"\"),('0',\"\",\"\")),(()),(((\"q\"))),(()),(()),0,0,"
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,-5,0,0,-1,0,0,'90',\"\"");

  // A record held by pointer that is absent is written as zeros inside its parentheses.
  _CRecheAnalyseListe analyse{4, 4000000000u, nullptr, T(u"r"), nullptr};
  // 4000000000 does not fit a signed 32-bit number, so it also shows that this field is written
  // unsigned.
  EXPECT_EQ(Wire(&analyse), "((4,4000000000,(('0',\"\",\"\"),('0',\"\",\"\")),\"r\"))");
}

TEST(TraceValueForms, ListsWriteEveryElementInItsOwnParentheses) {
  EXPECT_EQ(Wire<_CTextList>(nullptr), "()");

  _CTextList b{T(u"b"), nullptr};
  _CTextList a{T(u"a"), &b};
  // The list writer walks from the given element along the next pointers, so starting at b below
  // leaves out a.
  EXPECT_EQ(Wire(&a), "((\"a\"), (\"b\"))");
  EXPECT_EQ(Wire(&b), "((\"b\"))");

  // An empty list inside an element: four parentheses in a row.
  _CAgenturenWerteListe agentur{T(u"k"), T(u"n"), 'A', 'B', 1, T(u"t3"), nullptr, T(u"t4"), nullptr, T(u"t6"), nullptr};
  // The null after "t3" is a list and becomes (()), while the null after "t4" is a text and
  // becomes "". The field's type chooses the form, not the null itself. The last null is the link
  // to the next element and is not written.
  EXPECT_EQ(Wire(&agentur), "((\"k\",\"n\",'65','66',1,\"t3\",(()),\"t4\",\"\",\"t6\"))");

  // A nested list of two elements: three parentheses at either end.
  _CAgenturRessortListe r2{T(u"k2"), T(u"n2"), 2, 'B', nullptr};
  _CAgenturRessortListe r1{T(u"k1"), T(u"n1"), -1, 'A', &r2};
  _CBerechtigungenAg recht{T(u"ag"), 1, 0, &r1, nullptr, nullptr};
  // The nested list is written whole, with both its elements, before the next field of the outer
  // element follows.
  EXPECT_EQ(Wire(&recht), "((\"ag\",1,0,(((\"k1\",\"n1\",-1,'65'), (\"k2\",\"n2\",2,'66'))),(())))");

  // Attachment information with its nested formats; the size is unsigned.
  _CAnhangFormatSize format{T(u"f1"), T(u"f2"), T(u"f3"), T(u"f4"), 4294967295u, T(u"f5"), nullptr};
  _CAnhangInfo withFormat{T(u"x"), T(u"y"), T(u"z"), 1, &format, nullptr};
  _CAnhangInfo empty{T(u"x"), T(u"y"), T(u"z"), 1, nullptr, &withFormat};
  // The element without formats comes first because it links to the other one. Five parentheses
  // close the line: three for the nested format list, one for its element and one for the outer
  // list.
  EXPECT_EQ(Wire(&empty),
            "((\"x\",\"y\",\"z\",1,(())), (\"x\",\"y\",\"z\",1,(((\"f1\",\"f2\",\"f3\",\"f4\",4294967295,\"f5\")))))");

  // Blobs never show their bytes; doubles keep six decimals.
  BYTE picture[3] = {1, 2, 3};
  _CImageDataList image{RpcBlob{3, picture}, T(u"i1"), T(u"i2"), 9, nullptr};
  EXPECT_EQ(Wire(&image), "((3Bytes,\"i1\",\"i2\",9))");
  _CNumericalFieldRange range{-0.5, 2.0, nullptr};
  EXPECT_EQ(Wire(&range), "((-0.500000,2.000000))");
}

TEST(TraceValueForms, TreesWriteChildrenAfterTheCommaThatEndsTheirParent) {
  EXPECT_EQ(Wire<_CKeywordTree>(nullptr), "()");

  _CKeywordTree a2{T(u"a2"), T(u""), nullptr, nullptr, nullptr};
  // The fourth member is the next sibling and the fifth the first child: a1 leads to a2, while a
  // below leads to b and has a1 as its child.
  _CKeywordTree a1{T(u"a1"), nullptr, nullptr, &a2, nullptr};
  _CKeywordTree b{T(u"b"), nullptr, nullptr, nullptr, nullptr};
  _CKeywordTree a{T(u"a"), nullptr, nullptr, &b, &a1};
  // Children are written before the next sibling, which gives the order a, a1, a2, b. A leaf keeps
  // the comma with nothing after it.
  EXPECT_EQ(Wire(&a),
            "((\"a\",\"\",\"\",((\"a1\",\"\",\"\",), (\"a2\",\"\",\"\",))), (\"b\",\"\",\"\",))");

  // A tree nested in a list element, empty and with one leaf.
  _CDatenbankWerte leaf{T(u"w"), T(u"v"), nullptr, nullptr};
  _CDatenbankFelder withTree{T(u"f"), T(u"g"), 3, nullptr, &leaf, nullptr, nullptr};
  _CDatenbankFelder emptyTree{T(u"f"), T(u"g"), 3, nullptr, nullptr, nullptr, &withTree};
  // A tree held as a field gets the extra pair of parentheses that any nested list has: the single
  // leaf gives ((("w","v",))) and the null tree (()). A node's own children go without that pair,
  // as the previous case shows.
  EXPECT_EQ(Wire(&emptyTree),
            "((\"f\",\"g\",3,(()),(()),(())), (\"f\",\"g\",3,(()),(((\"w\",\"v\",))),(())))");
}

TEST(TraceValueForms, HitListEndsEachHitWithACommaAndLeavesOutTheGroupedHits) {
  _CTextList attribute{T(u"attr"), nullptr};
  _CTextList mutation{T(u"m"), nullptr};
  _CTrefferListe grouped{T(u"grouped"), nullptr, nullptr, nullptr, 'X', 1, nullptr, 0, nullptr, nullptr, nullptr};
  _CTrefferListe second{T(u"t2"), nullptr, nullptr, nullptr, 'B', 2, nullptr, 0, nullptr, nullptr, nullptr};
  // The grouped hit hangs on the last pointer and the second hit on the one before it. The text
  // "grouped" must not appear, yet the comma that children would follow is still written.
  _CTrefferListe first{T(u"t1"), T(u"p2"), T(u"p3"), &attribute, 'A', 90, nullptr, 1, &mutation, &second, &grouped};
  EXPECT_EQ(Wire(&first),
            "((\"t1\",\"p2\",\"p3\",(((\"attr\"))),'65',90,(()),1,(((\"m\"))),), "
            "(\"t2\",\"\",\"\",(()),'66',2,(()),0,(()),))");
}

TEST(TraceValueForms, NameValueElementsMaskTheValuesOfSecretNames) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
    const char* expected;
  } cases[] = {
      {u"username", u"hans", "\"username\",\"hans\""},
      {u"appname", u"RAROVOVED", "\"appname\",\"RAROVOVED\""},
      {u"password", u"geheim", "\"password\",\"********\""},
      {u"OldPassword", u"x", "\"OldPassword\",\"********\""},
      {u"PASSWORT", u"", "\"PASSWORT\",\"********\""},
      {u"Kennwort", nullptr, "\"Kennwort\",\"********\""},
      {u"accesstoken", u"eyJ", "\"accesstoken\",\"********\""},
      {u"appkey", u"0123456789", "\"appkey\",\"********\""},
      {u"sessionid", u"1234", "\"sessionid\",\"********\""},
      {u"ticket", u"t", "\"ticket\",\"********\""},
      // Beyond whole names: any name that holds a secret word.
      {u"userpassword", u"x", "\"userpassword\",\"********\""},
      {u" password ", u"x", "\" password \",\"********\""},
      {u"refresh_token", u"x", "\"refresh_token\",\"********\""},
      {nullptr, u"v", "\"\",\"v\""},
  };
  // The table mixes upper and lower case, and names that merely contain a secret word. An empty or
  // null value is masked as well, so the line does not tell whether a password was given. Without
  // a name there is nothing to match, and the value is written.
  for (const Case& c : cases) {
    _CParamList element{T(c.name), T(c.value), nullptr};
    std::u16string line;
    TraceWriteWire(line, WireTypeId::_CParamList, &element);
    // The two parentheses on either side are the list and its single element.
    EXPECT_EQ(Utf8(line), std::string("((") + c.expected + "))") << c.expected;
  }

  // Parameter lists nested in other types are masked the same way.
  _CParamList secret{T(u"Password"), T(u"pw"), nullptr};
  _CAttachmentList attachment{T(u"a"), T(u"b"), &secret};
  // Despite its name _CAttachmentList is written as a plain record, without list parentheses of
  // its own. The parameter list in it still gets the mask, so masking goes with the element type
  // and not with the place it is used in.
  EXPECT_EQ(Wire(&attachment), "\"a\",\"b\",(((\"Password\",\"********\")))");
}

TEST(TraceTypeRulesTable, NamesExactlyTheTypesWhoseFormIsNotThePlainOne) {
  std::vector<std::string> rules;
  // Each rule becomes its type name followed by a word for each flag set. The order of the table
  // is compared too, so moving an entry also needs a change here.
  for (const TraceTypeRule& r : TraceTypeRules())
    rules.push_back(std::string(WireType(r.type).name) + (r.trailingComma ? " comma" : "") +
                    (r.skipChildren ? " no-children" : "") + (r.maskValueByName ? " mask" : ""));
  EXPECT_EQ(rules, (std::vector<std::string>{"_CDatenbankWerte comma", "_CKeywordTree comma",
                                             "_CQuellenStatistic comma", "_CZorbFolder comma",
                                             "_CTrefferListe comma no-children", "_CParamList mask"}));

  // Every tree of the wire table ends its elements with the comma its children follow.
  for (std::size_t i = 0; i < kWireTypeCount; ++i) {
    // The index is cast to the id, which needs ids that run without gaps from 0 to kWireTypeCount
    // - 1.
    const WireTypeInfo& info = WireType(static_cast<WireTypeId>(i));
    if (info.form == WireForm::Tree) {
      EXPECT_TRUE(TraceRuleOf(info.id).trailingComma) << info.name;
    }
  }
  // The masked element is a name followed by its value.
  const WireTypeInfo& params = WireType(WireTypeId::_CParamList);
  // Stops the test before the two fields are indexed. Masking depends on this order, with the name
  // first and its value next.
  ASSERT_EQ(params.fieldCount, 2u);
  EXPECT_STREQ(params.fields[0].name, "Name");
  EXPECT_STREQ(params.fields[1].name, "Value");
}
