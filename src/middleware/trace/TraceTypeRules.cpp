/*
 * Holds the exceptions to the plain trace form in a constant table, searched from the front, so
 * the first row of a type decides.
 */
#include "middleware/trace/TraceTypeRules.h"

#include <array>

namespace zav::trace {
namespace {

using wire::WireTypeId;

// The flags stand in the order trailingComma, skipChildren, maskValueByName; they are positional,
// so a new member in TraceTypeRule must go last.
constexpr std::array kRules{
    TraceTypeRule{WireTypeId::_CDatenbankWerte, true, false, false},
    TraceTypeRule{WireTypeId::_CKeywordTree, true, false, false},
    TraceTypeRule{WireTypeId::_CQuellenStatistic, true, false, false},
    TraceTypeRule{WireTypeId::_CZorbFolder, true, false, false},
    TraceTypeRule{WireTypeId::_CTrefferListe, true, true, false},
    TraceTypeRule{WireTypeId::_CParamList, false, false, true},
};

}  // namespace

TraceTypeRule TraceRuleOf(WireTypeId type) {
  for (const TraceTypeRule& rule : kRules)
    if (rule.type == type) return rule;
  return TraceTypeRule{type};
}

std::span<const TraceTypeRule> TraceTypeRules() { return kRules; }

}  // namespace zav::trace
