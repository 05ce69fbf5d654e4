#pragma once
// The query tree: the middleware's model of a search term as the server
// analyses it. A term (PSQuery), a field comparison (PSFieldQuery), a binary
// operator "UND", "ODER" or "XOR" (PSBinOpQuery) or the negation "NICHT"
// (PSUnOpQuery). Operator nodes own their operands.
//
// A tree renders itself back into search-term text, keeping the positions of
// the fuzziness markers ("~") the reader wrote, so they can be removed again.
// Field comparisons hold "RANGE" values as lower "¿" upper (a bound empty when
// open, "¾" in front when exclusive) and "CHOICE" values as alternatives
// joined by "¿". The transforming operations are in QuerySimplify.h.
#include "platform/CString.h"

#include <memory>
#include <string>
#include <vector>

// The separator of RANGE and CHOICE values and the mark of an exclusive bound.
inline constexpr char16_t kQueryValueSeparator = u'\u00BF';
inline constexpr char16_t kQueryExclusiveBound = u'\u00BE';

class PSQuery {
 public:
  enum class Kind { Term, Field, Binary, Negation };

  PSQuery(const CString& text, std::vector<long> fuzzyPositions)
      : m_Text(text), m_FuzzyPositions(std::move(fuzzyPositions)) {}
  virtual ~PSQuery() = default;
  PSQuery(const PSQuery&) = delete;
  PSQuery& operator=(const PSQuery&) = delete;

  virtual Kind GetKind() const { return Kind::Term; }
  bool IsOperator() const { return GetKind() == Kind::Binary || GetKind() == Kind::Negation; }

  const CString& Text() const { return m_Text; }
  const CString& Operator() const { return m_Operator; }
  const CString& Field() const { return m_Field; }
  const std::vector<long>& FuzzyPositions() const { return m_FuzzyPositions; }
  void SetOperator(const CString& op) { m_Operator = op; }

  // The search-term text of the subtree and the positions of its fuzziness
  // markers in it; with omitField the comparisons leave out their field.
  CString GetText(std::vector<long>& positions, bool omitField) const;
  CString GetText(bool omitField = false) const {
    std::vector<long> positions;
    return GetText(positions, omitField);
  }

  virtual bool HasFuzzyPositions() const { return !m_FuzzyPositions.empty(); }
  // Forgets the positions; the markers stay in the text.
  virtual void ClearFuzzyPositions() { m_FuzzyPositions.clear(); }
  // Deletes the markers at the positions from the text.
  virtual void RemoveFuzziness();
  // Appends every non-empty text of the subtree, in prefix order.
  virtual bool CollectTerms(std::vector<CString>& terms) const;
  // The field of a term or comparison (true also when empty); a negation
  // answers for its operand; a binary node has none.
  virtual bool GetField(CString& field) const {
    field = m_Field;
    return true;
  }
  virtual bool IsEqual(const PSQuery& other) const;
  virtual bool IsSameField(const PSQuery& other, bool fieldOnly) const;

  // Diagnostics, appended to the text file at path: the node's own line
  // (Dump) or, for operator nodes, the subtree (DumpTree).
  void Dump(const std::string& path, int indent) const;
  virtual void DumpTree(const std::string& path, int indent) const { Dump(path, indent); }

 protected:
  PSQuery(const CString& op, const CString& field, const CString& text, std::vector<long> fuzzyPositions)
      : m_Text(text), m_Operator(op), m_Field(field), m_FuzzyPositions(std::move(fuzzyPositions)) {}
  virtual void Render(CString& text, std::vector<long>& positions, bool omitField) const;

  CString m_Text;
  CString m_Operator;
  CString m_Field;
  std::vector<long> m_FuzzyPositions;
};

class PSFieldQuery : public PSQuery {
 public:
  PSFieldQuery(const CString& field, const CString& op, const CString& text, bool relational,
               std::vector<long> fuzzyPositions)
      : PSQuery(op, field, text, std::move(fuzzyPositions)), m_Relational(relational) {}
  Kind GetKind() const override { return Kind::Field; }
  bool Relational() const { return m_Relational; }
  bool HasFuzzyPositions() const override { return !m_Relational && !m_FuzzyPositions.empty(); }

 protected:
  void Render(CString& text, std::vector<long>& positions, bool omitField) const override;
  bool m_Relational;
};

class PSBinOpQuery : public PSQuery {
 public:
  PSBinOpQuery(const CString& op, std::unique_ptr<PSQuery> left, std::unique_ptr<PSQuery> right)
      : PSQuery(op, CString(), CString(), {}), m_Left(std::move(left)), m_Right(std::move(right)) {}
  Kind GetKind() const override { return Kind::Binary; }
  const PSQuery* Left() const { return m_Left.get(); }
  const PSQuery* Right() const { return m_Right.get(); }
  // The operand links, for the operations that replace operands.
  std::unique_ptr<PSQuery>& LeftLink() { return m_Left; }
  std::unique_ptr<PSQuery>& RightLink() { return m_Right; }

  bool HasFuzzyPositions() const override;
  void ClearFuzzyPositions() override;
  void RemoveFuzziness() override;
  bool CollectTerms(std::vector<CString>& terms) const override;
  bool GetField(CString& field) const override {
    field.Empty();
    return false;
  }
  bool IsEqual(const PSQuery& other) const override;
  bool IsSameField(const PSQuery& other, bool fieldOnly) const override;
  void DumpTree(const std::string& path, int indent) const override;

 protected:
  void Render(CString& text, std::vector<long>& positions, bool omitField) const override;
  std::unique_ptr<PSQuery> m_Left;
  std::unique_ptr<PSQuery> m_Right;
};

class PSUnOpQuery : public PSQuery {
 public:
  PSUnOpQuery(const CString& op, std::unique_ptr<PSQuery> operand)
      : PSQuery(op, CString(), CString(), {}), m_Operand(std::move(operand)) {}
  Kind GetKind() const override { return Kind::Negation; }
  const PSQuery* Operand() const { return m_Operand.get(); }
  std::unique_ptr<PSQuery>& OperandLink() { return m_Operand; }

  bool HasFuzzyPositions() const override { return m_Operand->HasFuzzyPositions(); }
  void ClearFuzzyPositions() override { m_Operand->ClearFuzzyPositions(); }
  void RemoveFuzziness() override { m_Operand->RemoveFuzziness(); }
  bool CollectTerms(std::vector<CString>& terms) const override;
  bool GetField(CString& field) const override { return m_Operand->GetField(field); }
  bool IsEqual(const PSQuery& other) const override;
  bool IsSameField(const PSQuery& other, bool fieldOnly) const override;
  void DumpTree(const std::string& path, int indent) const override;

 protected:
  void Render(CString& text, std::vector<long>& positions, bool omitField) const override;
  std::unique_ptr<PSQuery> m_Operand;
};

// A deep copy of any node, of the kind its data gives.
std::unique_ptr<PSQuery> CopyQuery(const PSQuery& node);
