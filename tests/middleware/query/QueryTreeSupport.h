#pragma once
// Building query trees in tests and showing their shape in one line.
#include "middleware/query/QueryTree.h"

#include <memory>
#include <string>

namespace querytest {

using Node = std::unique_ptr<PSQuery>;

inline Node T(const char16_t* text, std::vector<long> positions = {}) {
  return std::make_unique<PSQuery>(text, std::move(positions));
}
// A comparison; relational as read from a "RELOP" element.
inline Node F(const char16_t* field, const char16_t* op, const char16_t* value, bool relational = false,
              std::vector<long> positions = {}) {
  return std::make_unique<PSFieldQuery>(field, op, value, relational, std::move(positions));
}
inline Node B(const char16_t* op, Node left, Node right) {
  return std::make_unique<PSBinOpQuery>(op, std::move(left), std::move(right));
}
inline Node N(Node operand) { return std::make_unique<PSUnOpQuery>(u"NICHT", std::move(operand)); }
inline Node And(Node l, Node r) { return B(u"UND", std::move(l), std::move(r)); }
inline Node Or(Node l, Node r) { return B(u"ODER", std::move(l), std::move(r)); }

// "a", "F=1" ("F>=10r" for a relational one), "(l UND r)", "!x"; the value
// separator of ranges and choices shown as '|' and an exclusive bound as '^'.
inline std::string Show(const PSQuery& node) {
  auto text = [](const CString& s) {
    std::string out = s.ToUtf8();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\u00BF", "|"}, {"\u00BE", "^"}})
      for (std::size_t at; (at = out.find(from)) != std::string::npos;) out.replace(at, from.size(), to);
    return out;
  };
  switch (node.GetKind()) {
    case PSQuery::Kind::Term:
      return text(node.Text());
    case PSQuery::Kind::Field: {
      const auto& field = static_cast<const PSFieldQuery&>(node);
      return text(field.Field()) + text(field.Operator()) + text(field.Text()) + (field.Relational() ? "r" : "");
    }
    case PSQuery::Kind::Binary: {
      const auto& binary = static_cast<const PSBinOpQuery&>(node);
      return "(" + Show(*binary.Left()) + " " + text(binary.Operator()) + " " + Show(*binary.Right()) + ")";
    }
    case PSQuery::Kind::Negation:
      return "!" + Show(*static_cast<const PSUnOpQuery&>(node).Operand());
  }
  return {};
}

} // namespace querytest
