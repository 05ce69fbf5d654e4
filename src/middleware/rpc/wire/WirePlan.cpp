#include "middleware/rpc/wire/WirePlan.h"

#include <array>

#include "middleware/rpc/stream/RpcStream.h"

namespace zav::wire {
namespace {

using Plans = std::array<WirePlan, kWireTypeCount>;

void AddFields(Plans& plans, WirePlan& plan, const WireTypeInfo& info, std::uint32_t base) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    const std::uint32_t at = base + f.offset;
    switch (f.kind) {
      case WireKind::Embed: AddFields(plans, plan, WireType(f.target), at); break;
      case WireKind::Text: plan.steps.push_back({WirePlanStep::Op::Text, at, nullptr, 0, 0, 0}); break;
      case WireKind::Blob: plan.steps.push_back({WirePlanStep::Op::Blob, at, nullptr, 0, 0, 0}); break;
      case WireKind::List:
      case WireKind::Ptr:
        plan.steps.push_back({WirePlanStep::Op::Pointer, at, &plans[static_cast<std::size_t>(f.target)], 0, 0, 0});
        break;
      default: {
        WirePlanStep* run = plan.steps.empty() ? nullptr : &plan.steps.back();
        if (!run || run->op != WirePlanStep::Op::Numbers || run->runBytes + f.width > kWirePlanMaxRun) {
          const auto first = static_cast<std::uint32_t>(plan.numbers.size());
          plan.steps.push_back({WirePlanStep::Op::Numbers, 0, nullptr, 0, first, 0});
          run = &plan.steps.back();
        }
        plan.numbers.push_back({at, f.width});
        run->runBytes += f.width;
        ++run->numberCount;
        break;
      }
    }
  }
}

// Built in place: the steps point at the plans of other types.
void BuildPlans(Plans& plans) {
  for (std::size_t i = 0; i < kWireTypeCount; ++i) {
    const WireTypeInfo& info = WireType(static_cast<WireTypeId>(i));
    WirePlan& plan = plans[i];
    plan.info = &info;
    AddFields(plans, plan, info, 0);
  }
}

}  // namespace

const WirePlan& WirePlanOf(WireTypeId id) {
  static Plans plans;
  static const bool built = (BuildPlans(plans), true);
  (void)built;
  return plans[static_cast<std::size_t>(id)];
}

}  // namespace zav::wire
