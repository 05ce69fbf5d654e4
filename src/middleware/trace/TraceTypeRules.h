#pragma once
// The few wire types whose trace form is not the plain one of their fields.
//
// Everything else about a type's trace form follows from its field table in
// wire_types.def; this side table names only the exceptions, so the .def stays
// a description of the wire alone.
#include "middleware/rpc/wire/WireTypes.h"

#include <span>

namespace zav::trace {

struct TraceTypeRule {
  wire::WireTypeId type;
  // The element ends with one more "," after its last field: tree elements, so
  // that their child group follows it, and the hit-list element.
  bool trailingComma = false;
  // A tree whose child chain is not written: the hits grouped under a hit are
  // not part of the traced hit list.
  bool skipChildren = false;
  // A name/value element whose value is masked when its name is a secret one.
  bool maskValueByName = false;
};

// The rule of a type; a rule with every flag off for types not in the table.
TraceTypeRule TraceRuleOf(wire::WireTypeId type);

// The whole table, for the test that pins it.
std::span<const TraceTypeRule> TraceTypeRules();

}  // namespace zav::trace
