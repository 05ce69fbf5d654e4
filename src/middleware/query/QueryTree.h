/*
 * Keeps text, operator and field in the base class, so a pass can read them on any node before it
 * knows the class. The constructors decide which stay empty: a plain term has only text, an
 * operator node only its operator, a comparison takes all three.
 */
#pragma once
// The query tree: the middleware's model of a search term as the server
// analyses it. A term (PSQuery), a field comparison (PSFieldQuery), a binary
// operator "UND", "ODER" or "XOR" (PSBinOpQuery) or the negation "NICHT"
// (PSUnOpQuery). Operator nodes own their operands.
#include "platform/CString.h"

#include <memory>
#include <vector>

class PSQuery {
 public:
  PSQuery(const CString& text, std::vector<long> fuzzyPositions)
      : m_Text(text), m_FuzzyPositions(std::move(fuzzyPositions)) {}
  virtual ~PSQuery() = default;
  // Nodes cannot be copied by value; CopyQuery builds a deep copy instead.
  PSQuery(const PSQuery&) = delete;
  PSQuery& operator=(const PSQuery&) = delete;

  const CString& Text() const { return m_Text; }
  const CString& Operator() const { return m_Operator; }
  const CString& Field() const { return m_Field; }
  const std::vector<long>& FuzzyPositions() const { return m_FuzzyPositions; }

 protected:
  PSQuery(const CString& op, const CString& field, const CString& text, std::vector<long> fuzzyPositions)
      : m_Text(text), m_Operator(op), m_Field(field), m_FuzzyPositions(std::move(fuzzyPositions)) {}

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
  bool Relational() const { return m_Relational; }

 protected:
  // Decides which merge may take the comparison: GetCommonField accepts relational ones in mode 1
  // and the others in modes 2 and 3.
  bool m_Relational;
};

class PSBinOpQuery : public PSQuery {
 public:
  // Text and field stay empty, which Absorb uses to tell leaves from operators.
  PSBinOpQuery(const CString& op, std::unique_ptr<PSQuery> left, std::unique_ptr<PSQuery> right)
      : PSQuery(op, CString(), CString(), {}), m_Left(std::move(left)), m_Right(std::move(right)) {}
  const PSQuery* Left() const { return m_Left.get(); }
  const PSQuery* Right() const { return m_Right.get(); }

 protected:
  // Rendering and comparing dereference both operands without a test, so neither may be null by
  // then.
  std::unique_ptr<PSQuery> m_Left;
  std::unique_ptr<PSQuery> m_Right;
};

class PSUnOpQuery : public PSQuery {
 public:
  PSUnOpQuery(const CString& op, std::unique_ptr<PSQuery> operand)
      : PSQuery(op, CString(), CString(), {}), m_Operand(std::move(operand)) {}
  const PSQuery* Operand() const { return m_Operand.get(); }

 protected:
  std::unique_ptr<PSQuery> m_Operand;
};
