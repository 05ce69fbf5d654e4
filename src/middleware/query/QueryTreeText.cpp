// The query tree's text forms, fuzziness markers, copies, comparisons and dumps.
#include "middleware/query/QueryTree.h"

#include "utility/SearchExpression.h"

#include <cstdio>

namespace {

// An empty bound is an open end and does not count as exclusive, so a half-open range can still
// take the "RANGE" form.
bool IsBoundExclusive(const CString& bound) { return !bound.IsEmpty() && bound[0] == kQueryExclusiveBound; }

// A range whose bounds are both inclusive goes through the search-term
// builder's "RANGE" form; an exclusive bound is written with ">" or "<".
void RenderRange(CString& text, const CString& field, const CString& value, std::vector<long>& positions) {
  // Split as in GetBounds: without a separator the value is the lower bound alone.
  const int separator = value.Find(kQueryValueSeparator);
  const CString lower = separator < 0 ? value : value.Left(separator);
  const CString upper = separator < 0 ? CString() : value.Mid(separator + 1);
  if (!IsBoundExclusive(lower) && !IsBoundExclusive(upper)) {
    std::vector<long> none;
    // The tree's own separator is replaced by the builder's token separator. Ranges carry no fuzzy
    // positions into the text.
    AddFieldToSuchbegriff(text, field, u"RANGE", lower + GetTokenSeperator() + upper, positions, none, nullptr);
    return;
  }
  // Each bound that is present becomes a comparison of its own in the same text. A lower bound of
  // 5 marked exclusive and a plain upper bound of 9 are added as ">" with 5 and "<=" with 9.
  for (const auto& [bound, inclusive, exclusive] :
       {std::tuple{lower, u">=", u">"}, std::tuple{upper, u"<=", u"<"}}) {
    if (bound.IsEmpty()) continue;
    const bool open = IsBoundExclusive(bound);
    std::vector<long> none;
    // Mid(1) takes off the exclusive mark, which belongs to the tree's notation and not to the
    // value.
    AddFieldToSuchbegriff(text, field, open ? exclusive : inclusive, open ? bound.Mid(1) : bound, positions, none,
                          nullptr);
  }
}

void AppendLine(const std::string& path, const CString& line) {
  // Every line opens the file for appending and closes it again, so a dump adds to what is there.
  // A file that cannot be opened drops the line silently.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  const std::string bytes = line.ToUtf8();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::fclose(file);
}

// Two spaces for each level; a negative indent counts as 0.
CString Indent(int indent) { return CString(u' ', 2 * (indent > 0 ? indent : 0)); }

void DumpOperand(const PSQuery& operand, const std::string& path, int indent) {
  if (operand.IsOperator()) operand.DumpTree(path, indent);
  else operand.Dump(path, indent);
}

} // namespace

// --- text ------------------------------------------------------------------------

CString PSQuery::GetText(std::vector<long>& positions, bool omitField) const {
  // The Render overrides hand text and positions on to the builder to be added to, so both must
  // start empty.
  positions.clear();
  CString text;
  Render(text, positions, omitField);
  return text;
}

void PSQuery::Render(CString& text, std::vector<long>& positions, bool) const {
  // A plain term has no field to leave out and is taken over as it stands, without the builder.
  text = m_Text;
  positions = m_FuzzyPositions;
}

void PSFieldQuery::Render(CString& text, std::vector<long>& positions, bool omitField) const {
  const CString field = omitField ? CString() : m_Field;
  if (m_Operator == u"RANGE") {
    RenderRange(text, field, m_Text, positions);
    return;
  }
  // Works on a copy, so the stored text keeps the tree's separator.
  CString value = m_Text;
  // The builder splits choices at its own token separator.
  if (m_Operator == u"CHOICE") value.Replace(kQueryValueSeparator, GetTokenSeperator()[0]);
  std::vector<long> valuePositions = m_FuzzyPositions;
  AddFieldToSuchbegriff(text, field, m_Operator, value, positions, valuePositions, nullptr);
}

void PSBinOpQuery::Render(CString& text, std::vector<long>& positions, bool omitField) const {
  // Each operand is rendered on its own first, with positions relative to its own text; the
  // builder then brings them together.
  std::vector<long> leftPositions, rightPositions;
  const CString left = m_Left->GetText(leftPositions, omitField);
  const CString right = m_Right->GetText(rightPositions, omitField);
  // The left operand goes in without an operator to start the text; the second call joins the
  // right one to it with the operator.
  AddFieldToSuchbegriff(text, CString(), CString(), left, positions, leftPositions, nullptr);
  AddFieldToSuchbegriff(text, CString(), m_Operator, right, positions, rightPositions, nullptr);
}

void PSUnOpQuery::Render(CString& text, std::vector<long>& positions, bool omitField) const {
  std::vector<long> operandPositions;
  const CString operand = m_Operand->GetText(operandPositions, omitField);
  AddFieldToSuchbegriff(text, CString(), m_Operator, operand, positions, operandPositions, nullptr);
}

// --- fuzziness and terms ------------------------------------------------------------

void PSQuery::RemoveFuzziness() { RemoveUnschaerfe(m_Text, m_FuzzyPositions); }

bool PSQuery::CollectTerms(std::vector<CString>& terms) const {
  // Nodes without text add nothing. A comparison adds its value as one entry, so a "CHOICE" is not
  // split.
  if (!m_Text.IsEmpty()) terms.push_back(m_Text);
  return true;
}

// One operand with positions is enough, so PullNegationsUp has to ask each side separately.
bool PSBinOpQuery::HasFuzzyPositions() const { return m_Left->HasFuzzyPositions() || m_Right->HasFuzzyPositions(); }

void PSBinOpQuery::ClearFuzzyPositions() {
  m_Left->ClearFuzzyPositions();
  m_Right->ClearFuzzyPositions();
}

void PSBinOpQuery::RemoveFuzziness() {
  m_Left->RemoveFuzziness();
  m_Right->RemoveFuzziness();
}

bool PSBinOpQuery::CollectTerms(std::vector<CString>& terms) const {
  PSQuery::CollectTerms(terms);
  m_Left->CollectTerms(terms);
  m_Right->CollectTerms(terms);
  return true;
}

bool PSUnOpQuery::CollectTerms(std::vector<CString>& terms) const {
  PSQuery::CollectTerms(terms);
  m_Operand->CollectTerms(terms);
  return true;
}

// --- copies and comparisons -----------------------------------------------------------

std::unique_ptr<PSQuery> CopyQuery(const PSQuery& node) {
  const CString& op = node.Operator();
  // The field decides first: a node that has one is copied as a comparison, with its operator,
  // flag and positions.
  if (!node.Field().IsEmpty()) {
    const auto* comparison = dynamic_cast<const PSFieldQuery*>(&node);
    return std::make_unique<PSFieldQuery>(node.Field(), op, node.Text(), comparison && comparison->Relational(),
                                          node.FuzzyPositions());
  }
  if (const auto* negation = dynamic_cast<const PSUnOpQuery*>(&node); negation && op == u"NICHT")
    return std::make_unique<PSUnOpQuery>(op, CopyQuery(*negation->Operand()));
  if (const auto* binary = dynamic_cast<const PSBinOpQuery*>(&node);
      binary && (op == u"UND" || op == u"ODER" || op == u"XOR"))
    return std::make_unique<PSBinOpQuery>(op, CopyQuery(*binary->Left()), CopyQuery(*binary->Right()));
  // Whatever did not match above becomes a plain term with text and positions alone, so an
  // operator node needs one of the spellings tested here to keep its operands.
  return std::make_unique<PSQuery>(node.Text(), node.FuzzyPositions());
}

bool PSQuery::IsEqual(const PSQuery& other) const {
  if (other.IsOperator()) return false;
  // Two comparisons must agree in field, operator and text; fuzzy positions and the relational
  // flag play no part. A node with a field is unequal to one without.
  if (!m_Field.IsEmpty() && !other.m_Field.IsEmpty())
    return m_Field == other.m_Field && m_Operator == other.m_Operator && m_Text == other.m_Text;
  return m_Field.IsEmpty() && other.m_Field.IsEmpty() && m_Text == other.m_Text;
}

bool PSQuery::IsSameField(const PSQuery& other, bool fieldOnly) const {
  if (m_Field != other.m_Field) return false;
  // Operators count only when both nodes have a field. Two plain terms are on the same field
  // whatever their texts.
  if (!fieldOnly && !m_Field.IsEmpty() && !other.m_Field.IsEmpty()) return m_Operator == other.m_Operator;
  return true;
}

bool PSBinOpQuery::IsEqual(const PSQuery& other) const {
  const auto* binary = dynamic_cast<const PSBinOpQuery*>(&other);
  // The order of the operands matters: a UND b is not equal to b UND a.
  return binary && m_Operator == binary->m_Operator && m_Left->IsEqual(*binary->m_Left) &&
         m_Right->IsEqual(*binary->m_Right);
}

bool PSBinOpQuery::IsSameField(const PSQuery& other, bool fieldOnly) const {
  const auto* binary = dynamic_cast<const PSBinOpQuery*>(&other);
  // The trees must have the same shape, but their operators may differ.
  return binary && m_Left->IsSameField(*binary->m_Left, fieldOnly) && m_Right->IsSameField(*binary->m_Right, fieldOnly);
}

bool PSUnOpQuery::IsEqual(const PSQuery& other) const {
  const auto* negation = dynamic_cast<const PSUnOpQuery*>(&other);
  return negation && m_Operand->IsEqual(*negation->m_Operand);
}

bool PSUnOpQuery::IsSameField(const PSQuery& other, bool fieldOnly) const {
  if (const auto* negation = dynamic_cast<const PSUnOpQuery*>(&other))
    return m_Operand->IsSameField(*negation->m_Operand, fieldOnly);
  // A negation matches a binary node when its operand matches both sides. This works in one
  // direction: asked the other way round, the binary node returns false.
  if (const auto* binary = dynamic_cast<const PSBinOpQuery*>(&other))
    return m_Operand->IsSameField(*binary->Left(), fieldOnly) && m_Operand->IsSameField(*binary->Right(), fieldOnly);
  return false;
}

// --- dumps --------------------------------------------------------------------------

void PSQuery::Dump(const std::string& path, int indent) const {
  CString line = Indent(indent);
  // Empty parts are left out, so a plain term shows just its text.
  for (const CString* part : {&m_Field, &m_Operator, &m_Text})
    if (!part->IsEmpty()) line += *part + u" ";
  if (!m_FuzzyPositions.empty()) {
    line += u"Fuzzy-Positions:";
    // The comma comes before every position but the first, as in "Fuzzy-Positions:1,4".
    for (std::size_t i = 0; i < m_FuzzyPositions.size(); ++i)
      line.AppendFormat(i ? u",%ld" : u"%ld", static_cast<long>(m_FuzzyPositions[i]));
  }
  AppendLine(path, line + u"\n");
}

void PSBinOpQuery::DumpTree(const std::string& path, int indent) const {
  // The operator and the two labels share one indent and the operands go one level deeper, so
  // nesting can be read from the left margin.
  AppendLine(path, Indent(indent) + m_Operator + u"\n");
  AppendLine(path, Indent(indent) + u"LEFT:\n");
  DumpOperand(*m_Left, path, indent + 1);
  AppendLine(path, Indent(indent) + u"RIGHT:\n");
  DumpOperand(*m_Right, path, indent + 1);
}

void PSUnOpQuery::DumpTree(const std::string& path, int indent) const {
  AppendLine(path, Indent(indent) + m_Operator + u"\n");
  DumpOperand(*m_Operand, path, indent + 1);
}
