/*
 * Rewrites a query tree by passing ownership from link to link. Simplify drives it: negations go
 * down first, so factoring, absorbing and constant dropping can work on UND and ODER nodes; these
 * repeat until no step reports a change; then comparisons on one field are folded and negations
 * raised again. Steps that may replace their node take or return its owning unique_ptr, so a raw
 * pointer into the tree is good only while its node keeps an owner. GetCommonField and GetBounds
 * decide whether a fold applies, CollectOperands whether a chain can be sorted.
 */
#include "middleware/query/QuerySimplify.h"

#include "utility/SearchExpression.h"

#include <algorithm>

namespace {

// Operators are compared by their text, and CopyQuery and the Render methods test the same
// spellings as literals, so both places must change together.
const CString kUnd(u"UND");
const CString kOder(u"ODER");
const CString kXor(u"XOR");
const CString kNicht(u"NICHT");
const CString kRange(u"RANGE");
const CString kChoice(u"CHOICE");

// Null gives null, so an empty link can be passed without a test of its own.
PSBinOpQuery* AsBinary(PSQuery* node) {
  return node && node->GetKind() == PSQuery::Kind::Binary ? static_cast<PSBinOpQuery*>(node) : nullptr;
}
const PSBinOpQuery* AsBinary(const PSQuery* node) { return AsBinary(const_cast<PSQuery*>(node)); }
PSUnOpQuery* AsNegation(PSQuery* node) {
  return node && node->GetKind() == PSQuery::Kind::Negation ? static_cast<PSUnOpQuery*>(node) : nullptr;
}
const PSUnOpQuery* AsNegation(const PSQuery* node) { return AsNegation(const_cast<PSQuery*>(node)); }

bool IsUndOder(const CString& op) { return op == kUnd || op == kOder; }
// Any operator other than "UND" yields "UND", so the result is a true dual for "UND" and "ODER"
// alone.
CString Dual(const CString& op) { return op == kUnd ? kOder : kUnd; }

std::unique_ptr<PSQuery> Negated(std::unique_ptr<PSQuery> operand) {
  return std::make_unique<PSUnOpQuery>(kNicht, std::move(operand));
}

// The operand of a negation, taken out of it (the negation is freed with its link).
std::unique_ptr<PSQuery> Unwrapped(std::unique_ptr<PSQuery> negation) {
  // The node must be a negation, because the cast's result is used without a test.
  return std::move(AsNegation(negation.get())->OperandLink());
}

// The leading integer of a bound; a text without leading digits counts as 0.
long long Number(const CString& text) {
  const std::u16string& s = text.str();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  // The sign is consumed here, so "-12abc" gives -12 and "+7" gives 7.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long long value = 0;
  // Once value has 18 significant digits, further digits are skipped. It stays below 10^18 and
  // cannot overflow, but longer numbers compare by their first 18 digits.
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
    if (value < 100000000000000000LL) value = value * 10 + (s[i] - u'0');
  return negative ? -value : value;
}

// The field under which an operand of a chain is sorted.
CString SortField(const PSQuery& node) {
  CString field;
  // GetField's result is ignored: a node for which it sets nothing sorts under the empty name,
  // ahead of named fields.
  node.GetField(field);
  return field;
}

void InsertByField(std::vector<const PSQuery*>& list, const PSQuery* node) {
  const CString field = SortField(*node);
  // The new entry goes before the first one with a greater field, so entries on the same field
  // keep the order in which they came. Fields B, A, B end as A, B, B with the first B still in
  // front.
  const auto at = std::find_if(list.begin(), list.end(), [&](const PSQuery* entry) { return SortField(*entry) > field; });
  list.insert(at, node);
}

} // namespace

// --- negations -----------------------------------------------------------------------

std::unique_ptr<PSQuery> PushNegationsDown(std::unique_ptr<PSQuery> node) {
  if (PSBinOpQuery* binary = AsBinary(node.get())) {
    // An operator that is not negated stays as it is; each operand's result goes back into its
    // link because the operand may have been replaced.
    binary->LeftLink() = PushNegationsDown(std::move(binary->LeftLink()));
    binary->RightLink() = PushNegationsDown(std::move(binary->RightLink()));
    return node;
  }
  PSUnOpQuery* negation = AsNegation(node.get());
  if (!negation) return node;
  if (PSBinOpQuery* inner = AsBinary(negation->OperandLink().get())) {
    if (IsUndOder(inner->Operator())) {
      // The new negation is pushed on at once, so it sinks through nested "UND" and "ODER" nodes.
      // NICHT (a UND b) becomes (NICHT a) ODER (NICHT b).
      inner->LeftLink() = PushNegationsDown(Negated(std::move(inner->LeftLink())));
      inner->RightLink() = PushNegationsDown(Negated(std::move(inner->RightLink())));
      inner->SetOperator(Dual(inner->Operator()));
      // The inner node takes the place of the negation, which is freed; inner stays valid until
      // here because node still owns it.
      return Unwrapped(std::move(node));
    }
    if (inner->Operator() == kXor) {
      // Negating one side of an "XOR" negates its result, so a single operand takes the negation
      // and the operator stays.
      inner->LeftLink() = Negated(std::move(inner->LeftLink()));
      return Unwrapped(std::move(node));
    }
    return node;
  }
  // Two negations cancel. What lay below them is processed again, as it can be an operator or a
  // further negation.
  if (AsNegation(negation->Operand())) return PushNegationsDown(Unwrapped(Unwrapped(std::move(node))));
  return node;
}

std::unique_ptr<PSQuery> PullNegationsUp(std::unique_ptr<PSQuery> node) {
  if (PSUnOpQuery* negation = AsNegation(node.get())) {
    // The operand goes first, so it may already have been folded into one comparison when its
    // field is tested below.
    negation->OperandLink() = PullNegationsUp(std::move(negation->OperandLink()));
    CString field;
    if (!GetCommonField(*negation->Operand(), field, 3)) return node;
    std::vector<long> operandPositions, positions;
    // The field is left out of the text because the new comparison carries it; the negation moves
    // into the comparison's text.
    const CString operand = negation->Operand()->GetText(operandPositions, true);
    CString text;
    AddFieldToSuchbegriff(text, CString(), kNicht, operand, positions, operandPositions, nullptr);
    return std::make_unique<PSFieldQuery>(field, u"=", text, false, std::move(positions));
  }
  PSBinOpQuery* binary = AsBinary(node.get());
  if (!binary) return node;
  for (;;) {
    // Both flags are read anew in each round, since the operands may have been replaced by
    // negations further down.
    const bool leftNegated = AsNegation(binary->Left()) != nullptr;
    const bool rightNegated = AsNegation(binary->Right()) != nullptr;
    const CString op = binary->Operator();
    // De Morgan backwards: (NICHT a) ODER (NICHT b) becomes NICHT (a UND b). The node without its
    // negations is processed again before the new negation is put above it.
    if (leftNegated && rightNegated && IsUndOder(op)) {
      binary->LeftLink() = Unwrapped(std::move(binary->LeftLink()));
      binary->RightLink() = Unwrapped(std::move(binary->RightLink()));
      binary->SetOperator(Dual(op));
      return Negated(PullNegationsUp(std::move(node)));
    }
    // Under "XOR" two negations cancel, while a single one moves above the node: (NICHT a) XOR b
    // becomes NICHT (a XOR b).
    if (op == kXor && (leftNegated || rightNegated)) {
      if (leftNegated) binary->LeftLink() = Unwrapped(std::move(binary->LeftLink()));
      if (rightNegated) binary->RightLink() = Unwrapped(std::move(binary->RightLink()));
      return leftNegated && rightNegated ? std::move(node) : Negated(std::move(node));
    }
    binary->LeftLink() = PullNegationsUp(std::move(binary->LeftLink()));
    binary->RightLink() = PullNegationsUp(std::move(binary->RightLink()));
    // Pulling up inside the operands can leave a negation on both sides, which the tests at the
    // top of the loop then take.
    if (AsNegation(binary->Left()) && AsNegation(binary->Right()) && (IsUndOder(op) || op == kXor)) continue;
    // A negation raised out of an operand by the De Morgan step was not yet tested for a common
    // field. This second call lets it fold into a comparison.
    for (std::unique_ptr<PSQuery>* link : {&binary->LeftLink(), &binary->RightLink()})
      if (AsNegation(link->get())) *link = PullNegationsUp(std::move(*link));
    break;
  }
  // Operands on one field fold into one comparison on it.
  CString leftField, rightField;
  // A single comparison must be a non-relational "=", so a "RANGE" or "CHOICE" condition stays a
  // node of its own. A binary operand passes here because GetCommonField has already looked at its
  // comparisons.
  auto foldable = [](const PSQuery* operand) {
    if (AsBinary(operand)) return true;
    const auto* comparison = dynamic_cast<const PSFieldQuery*>(operand);
    return comparison && !comparison->Relational() && comparison->Operator() == u"=";
  };
  if (!GetCommonField(*binary->Left(), leftField, 3) || !GetCommonField(*binary->Right(), rightField, 3) ||
      leftField.IsEmpty() || leftField != rightField || !foldable(binary->Left()) || !foldable(binary->Right()))
    return node;
  // Fuzzy positions are kept only when both operands have some; otherwise they are cleared on both
  // sides before the text is built.
  if (!(binary->Left()->HasFuzzyPositions() && binary->Right()->HasFuzzyPositions())) {
    binary->LeftLink()->ClearFuzzyPositions();
    binary->RightLink()->ClearFuzzyPositions();
  }
  std::vector<long> positions;
  // The text holds both operands and their operator without the field, and becomes the value of
  // one "=" comparison on that field.
  const CString text = binary->GetText(positions, true);
  return std::make_unique<PSFieldQuery>(leftField, u"=", text, false, std::move(positions));
}

// --- sorting ---------------------------------------------------------------------------

void CollectOperands(const PSQuery& node, const CString& op, std::vector<const PSQuery*>& list) {
  switch (node.GetKind()) {
    case PSQuery::Kind::Term:
    case PSQuery::Kind::Field:
      InsertByField(list, &node);
      return;
    case PSQuery::Kind::Negation: {
      CString field;
      // A negation without a field of its own makes the chain unsortable.
      if (node.GetField(field)) InsertByField(list, &node);
      else list.clear();
      return;
    }
    case PSQuery::Kind::Binary: {
      const auto& binary = static_cast<const PSBinOpQuery&>(node);
      // A nested node with another operator is not taken as one operand: it empties the list, so
      // for "ODER" the tree (a UND b) ODER c stays unsorted.
      if (binary.Operator() != op) {
        list.clear();
        return;
      }
      std::vector<const PSQuery*> left, right;
      CollectOperands(*binary.Left(), op, left);
      CollectOperands(*binary.Right(), op, right);
      // An empty list is the sign of failure. It is passed up level by level, so one unsortable
      // operand leaves the whole chain as it was.
      if (left.empty() || right.empty()) {
        list.clear();
        return;
      }
      // Left entries go in before right ones, which keeps the order from left to right among equal
      // fields.
      for (const PSQuery* entry : left) InsertByField(list, entry);
      for (const PSQuery* entry : right) InsertByField(list, entry);
      return;
    }
  }
}

void SortOperands(PSQuery& node, const CString& op) {
  PSBinOpQuery* binary = AsBinary(&node);
  // The node itself must carry op, and operators below a different one are not searched. Of the
  // calls for "UND" and "ODER" on one root, at most one has work to do.
  if (!binary || binary->Operator() != op) return;
  std::vector<const PSQuery*> list;
  CollectOperands(node, op, list);
  if (list.empty()) return;
  // Copies first: the old operands go when the chain is rebuilt.
  std::vector<std::unique_ptr<PSQuery>> copies;
  for (const PSQuery* entry : list) copies.push_back(CopyQuery(*entry));
  std::unique_ptr<PSQuery> chain;
  auto join = [&](std::unique_ptr<PSQuery> part) {
    chain = chain ? std::make_unique<PSBinOpQuery>(op, std::move(chain), std::move(part)) : std::move(part);
  };
  std::size_t i = 0;
  // Neighbours are paired first and the pairs then chained to the left: five operands give ((1 op
  // 2) op (3 op 4)) op 5.
  for (; i + 1 < copies.size(); i += 2)
    join(std::make_unique<PSBinOpQuery>(op, std::move(copies[i]), std::move(copies[i + 1])));
  if (i < copies.size()) join(std::move(copies[i]));
  PSBinOpQuery* top = AsBinary(chain.get());
  if (!top) return;
  // The operands move into the existing node, so the caller's reference to it and the link that
  // owns it stay valid.
  binary->LeftLink() = std::move(top->LeftLink());
  binary->RightLink() = std::move(top->RightLink());
}

// --- factoring, absorbing, constants -------------------------------------------------------

bool FactorOut(std::unique_ptr<PSQuery>& link) {
  if (PSUnOpQuery* negation = AsNegation(link.get())) return FactorOut(negation->OperandLink());
  PSBinOpQuery* node = AsBinary(link.get());
  if (!node) return false;
  bool changed = FactorOut(node->LeftLink());
  // The call stands before the || so that the right operand is processed even when the left one
  // has changed.
  changed = FactorOut(node->RightLink()) || changed;
  PSBinOpQuery* x = AsBinary(node->LeftLink().get());
  PSBinOpQuery* y = AsBinary(node->RightLink().get());
  // Both operands must carry the same operator, and it must be the dual of this node's: (a UND b)
  // ODER (a UND c) qualifies, (a ODER b) ODER (a ODER c) does not.
  if (!x || !y || !IsUndOder(node->Operator()) || x->Operator() != Dual(node->Operator()) ||
      y->Operator() != x->Operator())
    return changed;
  // The first equal pair in the order x1=y1, x1=y2, x2=y1, x2=y2.
  static constexpr std::pair<bool, bool> kPairs[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& [xLeft, yLeft] : kPairs) {
    std::unique_ptr<PSQuery>& xc = xLeft ? x->LeftLink() : x->RightLink();
    std::unique_ptr<PSQuery>& yc = yLeft ? y->LeftLink() : y->RightLink();
    if (!xc->IsEqual(*yc)) continue;
    // c op1 (a op2 b): the left inner node becomes the root, this node its right operand.
    std::unique_ptr<PSQuery> common = std::move(xc);
    // What is left beside the common operand on either side. All links are emptied before nodes
    // are rearranged, so nothing still needed is freed with its old parent.
    std::unique_ptr<PSQuery> a = std::move(xLeft ? x->RightLink() : x->LeftLink());
    std::unique_ptr<PSQuery> b = std::move(yLeft ? y->RightLink() : y->LeftLink());
    // The left inner node must be taken out before its link is overwritten with a, or it would be
    // freed while x still points to it.
    std::unique_ptr<PSQuery> root = std::move(node->LeftLink());
    node->RightLink() = std::move(b); // frees the right inner node with the duplicate of c
    node->LeftLink() = std::move(a);
    x->LeftLink() = std::move(common);
    // This takes the current node out of link, which is then free to receive the new root.
    x->RightLink() = std::move(link);
    link = std::move(root);
    // The new root or the node below it may have a common factor again. The result can be ignored,
    // as a change is reported anyway.
    FactorOut(link);
    return true;
  }
  return changed;
}

bool Absorb(std::unique_ptr<PSQuery>& link) {
  if (PSUnOpQuery* negation = AsNegation(link.get())) {
    if (Absorb(negation->OperandLink())) return true;
    if (!AsNegation(negation->Operand())) return false;
    link = Unwrapped(Unwrapped(std::move(link)));
    return true;
  }
  PSBinOpQuery* node = AsBinary(link.get());
  if (!node) return false;
  const bool left = Absorb(node->LeftLink());
  const bool right = Absorb(node->RightLink());
  // After a change below, this node is left for the next round of Simplify, where its operands are
  // examined afresh.
  if (left || right) return true;
  // Operator nodes are built with an empty text, so this test compares leaves; a leaf without text
  // is left alone as well.
  if (!node->Left()->Text().IsEmpty() && !node->Right()->Text().IsEmpty() && node->Left()->IsEqual(*node->Right())) {
    // The move releases the child before the old node is freed, so the child outlives its parent
    // while the duplicate goes.
    link = std::move(node->LeftLink());
    return true;
  }
  for (const bool xIsLeft : {true, false}) {
    std::unique_ptr<PSQuery>& xLink = xIsLeft ? node->LeftLink() : node->RightLink();
    std::unique_ptr<PSQuery>& tLink = xIsLeft ? node->RightLink() : node->LeftLink();
    PSBinOpQuery* x = AsBinary(xLink.get());
    if (!x || !IsUndOder(x->Operator()) || tLink->Text().IsEmpty()) continue;
    // Whole subtrees may be compared here: T UND (a ODER a) becomes T UND a.
    if (x->Left()->IsEqual(*x->Right())) {
      xLink = std::move(x->LeftLink());
      return true;
    }
    if (x->Operator() == Dual(node->Operator()) && (tLink->IsEqual(*x->Left()) || tLink->IsEqual(*x->Right()))) {
      link = std::move(tLink);
      return true;
    }
  }
  return false;
}

bool IsConstant(const PSQuery& node, int mode) {
  const PSBinOpQuery* binary = AsBinary(&node);
  // Mode 1 looks for a UND NICHT a, any other mode for a ODER NICHT a.
  if (!binary || binary->Operator() != (mode == 1 ? kUnd : kOder)) return false;
  auto negates = [](const PSQuery* a, const PSQuery* b) {
    const PSUnOpQuery* negation = AsNegation(a);
    return negation && negation->Operand()->IsEqual(*b);
  };
  // The negation may stand on either side.
  return negates(binary->Left(), binary->Right()) || negates(binary->Right(), binary->Left());
}

bool DropConstants(std::unique_ptr<PSQuery>& link) {
  if (PSUnOpQuery* negation = AsNegation(link.get())) return DropConstants(negation->OperandLink());
  PSBinOpQuery* node = AsBinary(link.get());
  if (!node) return false;
  bool changed = DropConstants(node->LeftLink());
  changed = DropConstants(node->RightLink()) || changed;
  // Under "UND" a tautology, under "ODER" a contradiction says nothing.
  const int neutral = node->Operator() == kUnd ? 0 : node->Operator() == kOder ? 1 : -1;
  // Neither kind of constant is dropped under "XOR".
  if (neutral < 0) return changed;
  // With a left operand of b ODER NICHT b, (b ODER NICHT b) UND a becomes a. When both operands
  // are such constants, the right one remains.
  if (IsConstant(*node->Left(), neutral)) {
    link = std::move(node->RightLink());
    return true;
  }
  if (IsConstant(*node->Right(), neutral)) {
    link = std::move(node->LeftLink());
    return true;
  }
  return changed;
}

// --- fields, bounds, merges ------------------------------------------------------------------

bool GetCommonField(const PSQuery& node, CString& field, int mode) {
  // The field is filled only on success, so it is empty after every false. MergeChoice and
  // MergeRange rely on this: they ignore the result and test the field.
  field.Empty();
  if (const auto* comparison = dynamic_cast<const PSFieldQuery*>(&node)) {
    const CString& op = comparison->Operator();
    // Mode 1 refuses ">" and "<", so MergeRange turns strict bounds into ranges one by one and
    // does not combine them.
    if (mode == 1 && !(comparison->Relational() && (op == u"=" || op == u">=" || op == u"<="))) return false;
    if ((mode == 2 || mode == 3) && comparison->Relational()) return false;
    field = comparison->Field();
    return true;
  }
  const PSBinOpQuery* binary = AsBinary(&node);
  if (!binary) return false;
  CString left, right;
  if (!GetCommonField(*binary->Left(), left, mode) || !GetCommonField(*binary->Right(), right, mode)) return false;
  // Two comparisons with an empty field have no field in common.
  if (left.IsEmpty() || left != right) return false;
  if ((mode == 1 && binary->Operator() != kUnd) || (mode == 2 && binary->Operator() != kOder)) return false;
  field = left;
  return true;
}

bool GetBounds(const PSQuery& node, CString& lower, CString& upper) {
  // Both sides narrow the same pair of bounds, left before right. Any operator but "UND" gives
  // false, since its operands do not all have to hold.
  if (const PSBinOpQuery* binary = AsBinary(&node))
    return binary->Operator() == kUnd && GetBounds(*binary->Left(), lower, upper) &&
           GetBounds(*binary->Right(), lower, upper);
  if (node.GetKind() != PSQuery::Kind::Field) return false;
  const CString& op = node.Operator();
  const CString& value = node.Text();
  CString lowerPart = value, upperPart = value;
  if (op == kRange) {
    const int separator = value.Find(kQueryValueSeparator);
    // Without a separator the whole value is the lower bound and the upper one stays open.
    lowerPart = separator < 0 ? value : value.Left(separator);
    upperPart = separator < 0 ? CString() : value.Mid(separator + 1);
  }
  // The greater lower bound wins: after ">= 10", a ">= 5" changes nothing. "=" narrows both ends
  // to its value, and an empty part leaves its end untouched.
  if ((op == kRange || op == u"=" || op == u">=") && !lowerPart.IsEmpty() &&
      (lower.IsEmpty() || Number(lowerPart) > Number(lower)))
    lower = lowerPart;
  if ((op == kRange || op == u"=" || op == u"<=") && !upperPart.IsEmpty() &&
      (upper.IsEmpty() || Number(upperPart) < Number(upper)))
    upper = upperPart;
  // An open end cannot cross. ">= 10" with "<= 5" gives lower 10 and upper 5, hence false.
  return lower.IsEmpty() || upper.IsEmpty() || Number(upper) >= Number(lower);
}

std::unique_ptr<PSQuery> MergeChoice(std::unique_ptr<PSQuery> node, const CString& field) {
  PSBinOpQuery* binary = AsBinary(node.get());
  if (!binary) return node;
  CString common = field;
  // A field handed down has already been checked for the whole subtree. Without one, each subtree
  // looks for a common field of its own.
  if (common.IsEmpty()) GetCommonField(*binary, common, 2);
  binary->LeftLink() = MergeChoice(std::move(binary->LeftLink()), common);
  binary->RightLink() = MergeChoice(std::move(binary->RightLink()), common);
  if (common.IsEmpty()) return node;
  const PSQuery& left = *binary->Left();
  const PSQuery& right = *binary->Right();
  std::vector<long> positions = left.FuzzyPositions();
  std::vector<long> shifted = right.FuzzyPositions();
  // The right text starts after the left text and one separator, so a left text of two characters
  // gives an offset of 3.
  OffsetFuzzyPos(left.Text().GetLength() + 1, shifted);
  positions.insert(positions.end(), shifted.begin(), shifted.end());
  // Nested choices flatten as the calls return: 1 and 2 are joined first, then 3 is appended to
  // their text.
  return std::make_unique<PSFieldQuery>(common, kChoice, left.Text() + kQueryValueSeparator + right.Text(), false,
                                        std::move(positions));
}

std::unique_ptr<PSQuery> MergeRange(std::unique_ptr<PSQuery> node, const CString& field) {
  if (node->GetKind() == PSQuery::Kind::Field) {
    const CString& op = node->Operator();
    // "=" is left as it is here; GetBounds reads it directly when a combined range is built.
    if ((!field.IsEmpty() && node->Field() != field) ||
        !(op == u">=" || op == u"<=" || op == u">" || op == u"<"))
      return node;
    const CString exclusive(kQueryExclusiveBound);
    // One end is filled and the other left empty: ">= 5" gives 5 before the separator, "< 5" gives
    // the exclusive mark and 5 behind it.
    const CString lower = op == u">=" ? node->Text() : op == u">" ? exclusive + node->Text() : CString();
    const CString upper = op == u"<=" ? node->Text() : op == u"<" ? exclusive + node->Text() : CString();
    return std::make_unique<PSFieldQuery>(node->Field(), kRange, lower + kQueryValueSeparator + upper, false,
                                          std::vector<long>{});
  }
  PSBinOpQuery* binary = AsBinary(node.get());
  if (!binary) return node;
  CString common = field;
  // The field must be found before the operands are converted: their replacements are
  // non-relational, and mode 1 would refuse them.
  if (common.IsEmpty()) GetCommonField(*binary, common, 1);
  binary->LeftLink() = MergeRange(std::move(binary->LeftLink()), common);
  binary->RightLink() = MergeRange(std::move(binary->RightLink()), common);
  CString lower, upper;
  // When the bounds cross, the node stays an operator over its converted operands instead of
  // becoming an empty range.
  if (common.IsEmpty() || !GetBounds(*binary, lower, upper)) return node;
  return std::make_unique<PSFieldQuery>(common, kRange, lower + kQueryValueSeparator + upper, false,
                                        std::vector<long>{});
}

// --- the pipeline ------------------------------------------------------------------------------

std::unique_ptr<PSQuery> Simplify(std::unique_ptr<PSQuery> root) {
  // The steps below dereference the root, so an empty tree ends here.
  if (!root) return root;
  root = PushNegationsDown(std::move(root));
  SortOperands(*root, kUnd);
  SortOperands(*root, kOder);
  // Every reported change removes nodes, so this ends.
  for (bool changed = true; changed;) {
    changed = FactorOut(root);
    // Each step is called before the || so that it runs whatever the earlier ones reported.
    changed = Absorb(root) || changed;
    changed = DropConstants(root) || changed;
    SortOperands(*root, kUnd);
    SortOperands(*root, kOder);
  }
  // Choices come before ranges: a finished "RANGE" is non-relational, so mode 2 would accept it
  // and join its text into a "CHOICE".
  root = MergeChoice(std::move(root), CString());
  root = MergeRange(std::move(root), CString());
  return PullNegationsUp(std::move(root));
}
