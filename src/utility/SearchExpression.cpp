/*
 * Builds a search expression condition by condition: each call to AddFieldToSuchbegriff joins one
 * more to the text so far and ends by dropping needless brackets. RANGE and CHOICE values arrive
 * as lists, which DeTokenizeValue splits first. Marker positions are character indexes into the
 * text, held in vectors that the caller owns; Raise and LowerAbove shift them for inserted and
 * deleted characters. Apart from a constant version text, no state is kept between calls.
 */
#include "utility/SearchExpression.h"

namespace {

constexpr std::u16string_view kTokenSeparator = u"|";

bool ContainsSpace(const CString& text) { return text.Find(u' ') >= 0; }

void Raise(std::vector<long>& positions, long by) {
  for (long& p : positions) p += by;
}

// An entry equal to `index` stays, since after the deletion it names the character that moved into
// the gap. For a deletion at 3, positions 2, 3 and 5 become 2, 3 and 4.
void LowerAbove(std::vector<long>& positions, long index) {
  for (long& p : positions) {
    if (p > index) --p;
  }
}

// The join of RANGE and CHOICE conditions.
void JoinWithUnd(CString& expr) {
  // An empty expression stays empty, so the first condition gets no leading operator. A space
  // marks the text as compound and earns it brackets: "A=1" becomes "A=1 UND ", "A=1 ODER B=2"
  // becomes "(A=1 ODER B=2) UND ".
  if (expr.IsEmpty()) return;
  expr = ContainsSpace(expr) ? CString(u"(") + expr + u") UND " : expr + u" UND ";
}

// Removes bracket pairs that enclose no space, scanning once from the left.
void RemoveNeedlessBrackets(CString& expr, std::vector<long>& positions) {
  int index = 0;
  int open = -1;
  bool clean = true;
  for (;;) {
    const size_t found = expr.str().find_first_of(u"() ", static_cast<size_t>(index));
    if (found == std::u16string::npos) break;
    const int p = static_cast<int>(found);
    const char16_t c = expr[p];
    if (c == u' ') {
      if (open >= 0) clean = false;
      index = p + 1;
    } else if (c == u'(') {
      open = p;
      index = p + 1;
    } else {
      if (open >= 0 && clean) {
        // Deleting the opening bracket moves the closing one to p - 1. In "(ab) c", index 0 goes,
        // then index 2, and the scan resumes at 2, on the character that followed the pair.
        expr.Delete(open, 1);
        LowerAbove(positions, open);
        const int close = p - 1;
        expr.Delete(close, 1);
        LowerAbove(positions, close);
        index = close;
      } else {
        index = p + 1;
      }
      open = -1;
      clean = true;
    }
  }
}

void AddRange(CString& expr, const CString& field, const CString& value) {
  CString from;
  CString to;
  // A value without exactly two items leaves both ends empty and adds nothing; "1|" sets only the
  // lower end and gives field>=1.
  DeTokenizeValue(value, from, to);
  if (!from.IsEmpty() && !to.IsEmpty()) {
    JoinWithUnd(expr);
    expr += u"(" + field + u">=" + from + u" UND " + field + u"<=" + to + u")";
  } else if (!from.IsEmpty()) {
    JoinWithUnd(expr);
    expr += field + u">=" + from;
  } else if (!to.IsEmpty()) {
    JoinWithUnd(expr);
    expr += field + u"<=" + to;
  }
}

void AddChoice(CString& expr, const CString& field, const CString& value, const std::vector<CString>* ressortSuffixes) {
  std::vector<CString> items = DeTokenizeValue(value, CString(kTokenSeparator), false, true);
  if (field == u"RESSORT" && ressortSuffixes) {
    // With the suffixes "I" and "A", the one-letter item "P" becomes "PIA"; longer items stay as
    // they are.
    CString suffix;
    for (const CString& s : *ressortSuffixes) suffix += s;
    for (CString& item : items) {
      if (item.GetLength() == 1) item += suffix;
    }
  }
  if (items.empty()) return;
  JoinWithUnd(expr);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) expr += u" ODER ";
    if (!field.IsEmpty()) expr += field + u"=";
    expr += items[i];
  }
  if (items.size() > 1) expr = CString(u"(") + expr + u")";
}

// Appends the value, bracketed or not, and returns the index at which its own text starts.
long AppendValue(CString& expr, const CString& value, bool bracketed) {
  if (bracketed) expr += u"(";
  const long start = expr.GetLength();
  expr += value;
  if (bracketed) expr += u")";
  return start;
}

} // namespace

CString GetTokenSeperator() { return CString(kTokenSeparator); }

CString TokenizeValue(const std::vector<CString>& items, const CString& sep) {
  CString result;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += sep;
    result += items[i];
  }
  return result;
}

CString TokenizeValue(const std::vector<CString>& items) { return TokenizeValue(items, GetTokenSeperator()); }

CString TokenizeValue(const CString& a, const CString& b) { return a + GetTokenSeperator() + b; }

std::vector<CString> DeTokenizeValue(const CString& s, const CString& sep, bool trim, bool keepEmpty) {
  std::vector<CString> items;
  if (s.IsEmpty()) return items;
  // Both edge tests compare a single character with the whole of `sep`, so they take effect only
  // for a one-character separator.
  if (keepEmpty && CString(s[0]) == sep) items.emplace_back();
  int pos = 0;
  for (CString piece = s.Tokenize(sep.str(), pos); pos >= 0; piece = s.Tokenize(sep.str(), pos)) {
    if (trim) piece.Trim();
    if (keepEmpty || !piece.IsEmpty()) items.push_back(piece);
  }
  if (CString(s[s.GetLength() - 1]) == sep) items.emplace_back();
  return items;
}

std::vector<CString> DeTokenizeValue(const CString& s) { return DeTokenizeValue(s, GetTokenSeperator(), false, true); }

void DeTokenizeValue(const CString& s, CString& first, CString& second) {
  first.Empty();
  second.Empty();
  const std::vector<CString> items = DeTokenizeValue(s);
  if (items.size() == 2) {
    first = items[0];
    second = items[1];
  }
}

void AddFieldToSuchbegriff(CString& expr, const CString& field, const CString& type, const CString& value,
                           std::vector<long>& exprPositions, std::vector<long>& valuePositions,
                           std::vector<CString>* ressortSuffixes) {
  if (type == u"RANGE") {
    AddRange(expr, field, value);
  } else if (type == u"CHOICE") {
    AddChoice(expr, field, value, ressortSuffixes);
  } else if (!value.IsEmpty()) {
    long prefixLength = 0;
    long valueStart = 0;
    const bool fieldAndType = !field.IsEmpty() && !type.IsEmpty();
    if (expr.IsEmpty()) {
      if (fieldAndType) {
        expr += field + type;
        valueStart = AppendValue(expr, value, ContainsSpace(value));
      } else if (field.IsEmpty() && type == u"NICHT") {
        expr = CString(u"NICHT ");
        prefixLength = 6;
        valueStart = AppendValue(expr, value, ContainsSpace(value));
      } else {
        valueStart = AppendValue(expr, value, false);
      }
    } else {
      if (ContainsSpace(expr) && type != u"NICHT") {
        expr = CString(u"(") + expr + u") ";
        prefixLength = 1;
      } else {
        expr += u" ";
      }
      expr += (!type.IsEmpty() && field.IsEmpty()) ? type + u" " : CString(u"UND ");
      if (fieldAndType) {
        expr += field + type;
        valueStart = AppendValue(expr, value, ContainsSpace(value));
      } else {
        // Bracketed even without a space inside; the final clean-up then removes the pair. "a UND
        // (b)" becomes "a UND b", and the position of b goes from 7 to 6.
        valueStart = AppendValue(expr, value, true);
      }
    }
    // Text put in front shifts the old positions, and the value's positions move to where the
    // value now starts. Adding C=x to "A=1 UND B=2" gives "(A=1 UND B=2) UND C=x": old positions
    // rise by 1, position 0 of the value becomes 20. valuePositions is changed in place, so
    // afterwards it no longer counts from the start of the value.
    Raise(exprPositions, prefixLength);
    Raise(valuePositions, valueStart);
    exprPositions.insert(exprPositions.end(), valuePositions.begin(), valuePositions.end());
  }
  RemoveNeedlessBrackets(expr, exprPositions);
}

void AddFieldToSuchbegriff(CString& expr, const CString& field, const CString& type, const CString& value,
                           std::vector<CString>* ressortSuffixes) {
  std::vector<long> exprPositions;
  std::vector<long> valuePositions;
  AddFieldToSuchbegriff(expr, field, type, value, exprPositions, valuePositions, ressortSuffixes);
}

void ConvertRessortsChoiceToVirtualRessorts(CString& choice) {
  std::vector<CString> items = DeTokenizeValue(choice, GetTokenSeperator(), false, true);
  bool inland = false;
  bool abroad = false;
  for (CString& item : items) {
    if (item.GetLength() != 2) continue;
    if (item[1] == u'I') {
      item = item.Left(1);
      inland = true;
    } else if (item[1] == u'A') {
      item = item.Left(1);
      abroad = true;
    }
  }
  // With no mark on any item both regions are added: "P|W" becomes "P|W|_INLAND|_AUSLAND", while
  // "PI|W" becomes "P|W|_INLAND". An empty choice yields just the two added items.
  if (inland || !abroad) items.emplace_back(u"_INLAND");
  if (abroad || !inland) items.emplace_back(u"_AUSLAND");
  choice = TokenizeValue(items);
}

void OffsetFuzzyPos(long offset, std::vector<long>& positions) { Raise(positions, offset); }

void OffsetFuzzyPos(long after, long offset, std::vector<long>& positions) {
  for (long& p : positions) {
    if (p > after) p += offset;
  }
}

void RemoveUnschaerfe(CString& text, std::vector<long>& positions) {
  while (!positions.empty()) {
    // The positions may come in any order, because the remaining ones are lowered after each
    // deletion: "a*b*" with 1 and 3 loses index 1, 3 becomes 2, and "ab" is left. The vector ends
    // up empty.
    const long p = positions.front();
    // A position outside the text marks nothing; it is dropped without a deletion.
    if (p >= 0 && p < text.GetLength()) {
      text.Delete(static_cast<int>(p), 1);
      LowerAbove(positions, p);
    }
    positions.erase(positions.begin());
  }
}

// Each sign-in names the version in three requests: it is put together once.
CString GetVersionString(HINSTANCE /*instance*/) {
  static const CString kVersion = CString::Formatted(u"%d.%d.%d", 6, 8, 2);
  return kVersion;
}
