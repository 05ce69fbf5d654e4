#pragma once
// The codec's compiled form of the field tables: per wire type, built once per
// process, the steps its encoder and decoder take. Embedded records are spread
// into their parents, every referred type is resolved to its own plan, and
// adjacent fixed-width fields form one run, so that the walk checks the room
// once per run and looks nothing up.
#include <cstdint>
#include <vector>

#include "middleware/rpc/wire/WireTypes.h"

namespace zav::wire {

// One fixed-width field of a run: where it sits in the record, how wide it is.
struct WirePlanNumber {
  std::uint32_t offset;
  std::uint8_t width;  // 1, 2, 4 or 8
};

struct WirePlan;

struct WirePlanStep {
  enum class Op : std::uint8_t { Numbers, Text, Blob, Pointer };
  Op op;
  std::uint32_t offset;            // Text, Blob, Pointer: of the field in the record
  const WirePlan* target;          // Pointer: the plan of the type pointed to
  std::uint32_t runBytes;          // Numbers: wire bytes of the run
  std::uint32_t firstNumber;       // Numbers: index into WirePlan::numbers
  std::uint32_t numberCount;
};

struct WirePlan {
  const WireTypeInfo* info = nullptr;
  std::vector<WirePlanStep> steps;
  std::vector<WirePlanNumber> numbers;
};

// Runs are cut at this many bytes, so that a writer can stage one on its stack.
inline constexpr std::uint32_t kWirePlanMaxRun = 64;

// The plan of a type. `id` must be below Count.
const WirePlan& WirePlanOf(WireTypeId id);

}  // namespace zav::wire
