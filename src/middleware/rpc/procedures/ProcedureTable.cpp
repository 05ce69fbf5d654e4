// The procedure table, generated from procedures.def.
#include "middleware/rpc/procedures/ProcedureTable.h"

#include <array>

namespace zav::rpc {
namespace {

// One parameter array per procedure.
#define PROCEDURE(Iface, Number, Name, Called, ...) \
  constexpr ProcedureParam Iface##_##Name##_params[] = {ZAV_PROC_PARAM_INFOS(__VA_ARGS__)};
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE

constexpr std::uint32_t FixedSizeOf(std::span<const ProcedureParam> params) {
  std::uint32_t sum = 0;
  for (const ProcedureParam& p : params)
    if (p.direction == ParamDirection::In) sum += FixedWidth(p.kind);
  return sum;
}

constexpr std::array<ProcedureInfo, kProcedureCount> kProcedures = {{
#define PROCEDURE(Iface, Number, Name, Called, ...)                                                      \
  ProcedureInfo{RpcInterface::Iface, Number, #Name, ZAV_PROC_CALLED_##Called, Iface##_##Name##_params,    \
                static_cast<std::uint32_t>(std::size(Iface##_##Name##_params)),                           \
                FixedSizeOf(Iface##_##Name##_params)},
#define ZAV_PROC_CALLED_Called true
#define ZAV_PROC_CALLED_Uncalled false
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE
#undef ZAV_PROC_CALLED_Called
#undef ZAV_PROC_CALLED_Uncalled
}};

constexpr bool EveryProcedureFits() {
  for (const ProcedureInfo& info : kProcedures)
    if (info.paramCount == 0 || info.paramCount > kMaxProcedureParams) return false;
  return true;
}
static_assert(EveryProcedureFits(), "a procedure has no parameters or more than the frame has room for");

// Where each interface starts in kProcedures; the rows stand interface by interface,
// in number order (the table test holds them to it).
struct Range {
  std::size_t first;
  std::size_t count;
};

constexpr std::array<Range, kRpcInterfaceCount> BuildRanges() {
  std::array<Range, kRpcInterfaceCount> ranges{};
  for (std::size_t i = 0; i < kProcedures.size(); ++i) {
    Range& r = ranges[static_cast<std::size_t>(kProcedures[i].iface)];
    if (r.count == 0) r.first = i;
    ++r.count;
  }
  return ranges;
}
constexpr std::array<Range, kRpcInterfaceCount> kRanges = BuildRanges();

}  // namespace

const ProcedureInfo& Procedure(ProcedureId id) { return kProcedures[static_cast<std::size_t>(id)]; }

std::span<const ProcedureInfo> Procedures(RpcInterface iface) {
  const Range& r = kRanges[static_cast<std::size_t>(iface)];
  return {kProcedures.data() + r.first, r.count};
}

const ProcedureInfo* FindProcedure(RpcInterface iface, DWORD number) {
  const auto list = Procedures(iface);
  if (number == 0 || number > list.size()) return nullptr;
  const ProcedureInfo& info = list[number - 1];
  return info.number == number ? &info : nullptr;
}

const ProcedureInfo* FindProcedure(RpcInterface iface, std::string_view name) {
  for (const ProcedureInfo& info : Procedures(iface))
    if (name == info.name) return &info;
  return nullptr;
}

const char* InterfaceName(RpcInterface iface) {
  switch (iface) {
    case RpcInterface::Login: return "Login";
    case RpcInterface::Globals: return "Globals";
    case RpcInterface::Reche: return "Reche";
  }
  return "";
}

}  // namespace zav::rpc
