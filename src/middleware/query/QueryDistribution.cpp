// The distribution of a conjunction into one condition per field.
#include "middleware/query/QuerySimplify.h"

#include "utility/SearchExpression.h"

#include <algorithm>

namespace {

using Entries = std::vector<std::unique_ptr<PSQuery>>;

std::unique_ptr<PSQuery> MakeCondition(const CString& field, const CString& op, const CString& value,
                                       std::vector<long> positions) {
  if (field.IsEmpty()) return std::make_unique<PSQuery>(value, std::move(positions));
  return std::make_unique<PSFieldQuery>(field, op, value, false, std::move(positions));
}

// Keeps the list in descending order of field name, which puts the entry without a field last. A
// condition on a field already present is joined with that entry where the operators permit;
// otherwise it goes in directly before it, so a field can occur twice.
void Insert(Entries& list, const CString& field, const CString& op, const CString& value,
            const std::vector<long>& positions) {
  std::unique_ptr<PSQuery> node = MakeCondition(field, op, value, positions);
  std::size_t i = 0;
  while (i < list.size() && list[i]->Field() > field) ++i;
  if (i < list.size() && list[i]->Field() == field) {
    std::unique_ptr<PSQuery>& entry = list[i];
    if (entry->Operator() == op && op != u"RANGE" && op != u"CHOICE") {
      CString joined = entry->Text();
      std::vector<long> joinedPositions = entry->FuzzyPositions();
      std::vector<long> valuePositions = positions;
      AddFieldToSuchbegriff(joined, CString(), CString(), value, joinedPositions, valuePositions, nullptr);
      // The opening parenthesis added next moves the text by one character, and the positions must
      // follow.
      OffsetFuzzyPos(1, joinedPositions);
      entry = MakeCondition(field, op, u"(" + joined + u")", std::move(joinedPositions));
      return;
    }
    if (op == u"RANGE" || op == u"CHOICE") {
      // Both conditions move into a temporary UND node, which leaves the list entry null until one
      // of the two branches below refills it.
      auto both = std::make_unique<PSBinOpQuery>(u"UND", std::move(entry), std::move(node));
      std::unique_ptr<PSQuery> merged =
          op == u"RANGE" ? MergeRange(std::move(both), field) : MergeChoice(std::move(both), field);
      if (merged->GetKind() == PSQuery::Kind::Field) {
        entry = std::move(merged);
        return;
      }
      // The merge gave no single field condition, so the two sides are taken back out: the left
      // one refills the entry, the right one is inserted before it.
      auto* apart = static_cast<PSBinOpQuery*>(merged.get());
      entry = std::move(apart->LeftLink());
      node = std::move(apart->RightLink());
    }
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(node));
}

void AddUnfielded(Entries& list, const CString& text, const std::vector<long>& positions) {
  // Texts without a field share one entry, and later ones are appended to it without the
  // parentheses that Insert adds.
  const auto entry = std::find_if(list.begin(), list.end(), [](const auto& e) { return e->Field().IsEmpty(); });
  if (entry == list.end()) {
    Insert(list, CString(), CString(), text, positions);
    return;
  }
  CString joined = (*entry)->Text();
  std::vector<long> joinedPositions = (*entry)->FuzzyPositions();
  std::vector<long> textPositions = positions;
  AddFieldToSuchbegriff(joined, CString(), CString(), text, joinedPositions, textPositions, nullptr);
  *entry = std::make_unique<PSQuery>(joined, std::move(joinedPositions));
}

void AddFullText(Entries& list, const PSQuery& node) {
  std::vector<long> positions;
  const CString text = node.GetText(positions, false);
  AddUnfielded(list, text, positions);
}

} // namespace

void CollectByField(const PSQuery& node, std::vector<std::unique_ptr<PSQuery>>& list, bool asText) {
  switch (node.GetKind()) {
    case PSQuery::Kind::Term:
      AddUnfielded(list, node.Text(), node.FuzzyPositions());
      return;
    case PSQuery::Kind::Field:
      if (asText) AddFullText(list, node);
      else Insert(list, node.Field(), node.Operator(), node.Text(), node.FuzzyPositions());
      return;
    case PSQuery::Kind::Binary: {
      const auto& binary = static_cast<const PSBinOpQuery&>(node);
      // Only an UND can be split, since its sides must hold independently; another operator stays
      // together as text. With a=1 UND b=2 UND (c ODER d), the list becomes b, a and one entry
      // without a field for the ODER part.
      if (asText || binary.Operator() != u"UND") {
        AddFullText(list, node);
        return;
      }
      // Left goes before right, so conditions on the same field are joined in the order of the
      // query.
      CollectByField(*binary.Left(), list, false);
      CollectByField(*binary.Right(), list, false);
      return;
    }
    case PSQuery::Kind::Negation:
      AddFullText(list, node);
      return;
  }
}
