/*
 * Builds PSQuery nodes from XML elements by recursion. ParseTreeFromXml chooses by element name: a
 * BOOLOP reads its operands through the same function and joins them, a PHRASE is assembled word
 * by word in ReadPhrase, and FUNCTION and RELOP become single nodes. A false result means a
 * required part is missing; true with an empty tree means the element was passed over, so callers
 * have to check both.
 */
#include "middleware/query/ParseTreeReader.h"

#include "utility/SearchExpression.h"

#include <string_view>

namespace {

const char16_t* Attribute(const SXmlNode* node, std::u16string_view name) {
  for (const SXmlAttr* attr = node->firstAttr; attr; attr = attr->next)
    if (attr->name && std::u16string_view(attr->name) == name) return attr->value ? attr->value : u"";
  return nullptr;
}

CString AttributeText(const SXmlNode* node, std::u16string_view name) {
  const char16_t* value = Attribute(node, name);
  return value ? CString(value) : CString();
}

// The leading decimal integer of an attribute, 0 when missing or not numeric.
long AttributeNumber(const SXmlNode* node, std::u16string_view name) {
  const std::u16string_view text = Attribute(node, name) ? Attribute(node, name) : u"";
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long value = 0;
  // The bound ends the loop once nine significant digits are in, so the value stays at or below
  // 999999999 and fits a 32-bit long; 12345678901 reads as 123456789.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

bool Named(const SXmlNode* node, std::u16string_view name) {
  return node->isElement && node->text && std::u16string_view(node->text) == name;
}

// A null node gives null, so calls can be nested without a check between them.
SXmlNode* FirstChildElement(const SXmlNode* node, std::u16string_view name = {}) {
  for (SXmlNode* child = node ? node->firstChild : nullptr; child; child = child->next)
    if (child->isElement && (name.empty() || Named(child, name))) return child;
  return nullptr;
}

CString TextOf(const SXmlNode* node) {
  CString text;
  for (const SXmlNode* child = node->firstChild; child; child = child->next)
    if (!child->isElement && child->text) text += child->text;
  return text;
}

// A word may ask for at most this much edit distance, and a phrase skip at most
// this many positions: the server's values are small, a hostile one must not
// blow the text up.
constexpr long kMaxMarkers = 1000;

// Joins the words with spaces, puts "* " for skipped position numbers and one ~ per unit of
// distance before a word. Words A (NUM 1) and B (NUM 3), both with distance 1, give "~A * ~B" and
// the positions 0 and 5, the index of the last ~ of each word.
bool ReadPhrase(const SXmlNode* node, bool addFuzziness, bool quotePhrases, std::unique_ptr<PSQuery>* tree) {
  const bool quoted = AttributeText(node, u"QUOTED") == u"1";
  const bool anchored = AttributeText(node, u"ANCHOR") == u"1";
  const CString field = AttributeText(node, u"FIELD");
  CString text;
  long count = 0;
  std::vector<long> positions;
  bool keepPositions = true;
  for (const SXmlNode* word = node->firstChild; word; word = word->next) {
    if (!Named(word, u"WORD")) continue;
    ++count;
    if (!text.IsEmpty()) text += u' ';
    const long num = std::min(AttributeNumber(word, u"NUM"), count + kMaxMarkers);
    while (count < num) {
      text += u"* ";
      ++count;
    }
    const long dist = std::min(AttributeNumber(word, u"LVDIST"), kMaxMarkers) + (addFuzziness ? 1 : 0);
    for (long i = 0; i < dist; ++i) text += u'~';
    // One word without distance drops the positions of the whole phrase, those already gathered
    // included. The list therefore holds one position per word or none.
    if (dist <= 0) {
      keepPositions = false;
      positions.clear();
    } else if (keepPositions) {
      positions.push_back(text.GetLength() - 1);
    }
    text += TextOf(word);
  }
  if (anchored) {
    if (keepPositions) OffsetFuzzyPos(1, positions);
    text.Insert(0, u'&');
  }
  // Runs after the anchor step, so the & ends up inside the quotes; both steps put one character
  // in front and shift the positions by 1. The count includes skipped positions, so a lone word
  // with NUM 2 is quoted too.
  if (quoted || (quotePhrases && count > 1)) {
    if (keepPositions) OffsetFuzzyPos(1, positions);
    text = u"\"" + text + u"\"";
  }
  if (!field.IsEmpty()) *tree = std::make_unique<PSFieldQuery>(field, u"=", text, false, std::move(positions));
  else *tree = std::make_unique<PSQuery>(text, std::move(positions));
  return true;
}

} // namespace

bool ParseTreeFromXml(SXmlNode* node, bool addFuzziness, bool quotePhrases, std::unique_ptr<PSQuery>* tree) {
  if (!node || !node->isElement || !node->text || !*node->text || !tree) return false;
  if (Named(node, u"BOOLOP")) {
    const CString op = AttributeText(node, u"OP");
    if (op.IsEmpty()) return false;
    if (op == u"UND" || op == u"ODER" || op == u"XOR") {
      // The operands sit one level down, inside LEFT and RIGHT; a missing or empty wrapper gives
      // null here.
      SXmlNode* left = FirstChildElement(FirstChildElement(node, u"LEFT"));
      SXmlNode* right = FirstChildElement(FirstChildElement(node, u"RIGHT"));
      if (!left || !right) return false;
      std::unique_ptr<PSQuery> l, r;
      if (!ParseTreeFromXml(left, addFuzziness, quotePhrases, &l)) return false;
      if (!ParseTreeFromXml(right, addFuzziness, quotePhrases, &r)) return false;
      // An operand of an unknown kind gives no node; the operator then stands for the other one.
      if (!l || !r) {
        if (l || r) *tree = l ? std::move(l) : std::move(r);
        return true;
      }
      *tree = std::make_unique<PSBinOpQuery>(op, std::move(l), std::move(r));
      return true;
    }
    if (op == u"NICHT") {
      // Unlike the two-sided operators, the operand is a direct child without a wrapper.
      SXmlNode* operand = FirstChildElement(node);
      if (!operand) return false;
      std::unique_ptr<PSQuery> o;
      if (!ParseTreeFromXml(operand, addFuzziness, quotePhrases, &o)) return false;
      if (o) *tree = std::make_unique<PSUnOpQuery>(u"NICHT", std::move(o));
      return true;
    }
    // An operator of another name counts as success without a node.
    return true;
  }
  if (Named(node, u"PHRASE")) return ReadPhrase(node, addFuzziness, quotePhrases, tree);
  if (Named(node, u"FUNCTION")) {
    const CString text = AttributeText(node, u"TEXT");
    if (text.IsEmpty()) return false;
    *tree = std::make_unique<PSQuery>(text, std::vector<long>{});
    return true;
  }
  if (Named(node, u"RELOP")) {
    const CString field = AttributeText(node, u"FIELD");
    CString op = AttributeText(node, u"OP");
    if (field.IsEmpty() || op.IsEmpty()) return false;
    const CString from = AttributeText(node, u"FROM"), to = AttributeText(node, u"TO");
    CString value;
    if (!from.IsEmpty() && !to.IsEmpty()) {
      // Two bounds override both OP and VALUE: FROM 10 and TO 20 become the operator RANGE with
      // the value 10¿20. A single bound is ignored and VALUE is used.
      op = u"RANGE";
      value = from + u"\u00BF" + to;
    } else {
      value = AttributeText(node, u"VALUE");
    }
    if (value.IsEmpty()) return false;
    *tree = std::make_unique<PSFieldQuery>(field, op, value, true, std::vector<long>{});
    return true;
  }
  return true;
}
