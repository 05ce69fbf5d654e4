#pragma once
// The procedures of the server's three interfaces (Login, Globals, Reche) as data,
// derived from procedures.def: for each its interface, number, name, whether the
// system calls it, and its parameters in declaration order with direction, kind,
// passing and role. The client proxies, the server's dispatch and the call trace all
// read this view; nothing describes a procedure a second time.
//
// C++ types of the parameters (ProcArg), as the proxies take them:
//   in   U32 DWORD, I32 LONG, U16 WORD, I16 SHORT, Bool BYTE, Text const char16_t*,
//        a wire type const T* (by pointer: null allowed; by value: must not be null)
//   out  DWORD*, LONG*, WORD*, SHORT*, BYTE*, char16_t**, T** (set to the decoded value)
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "middleware/rpc/procedures/ProcedureMacros.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/WinTypes.h"

namespace zav::rpc {

enum class RpcInterface : std::uint8_t { Login, Globals, Reche };
inline constexpr std::size_t kRpcInterfaceCount = 3;
// The most parameters a procedure has room for (the proxies' macros stop there).
inline constexpr std::size_t kMaxProcedureParams = 24;

enum class ParamDirection : std::uint8_t { In, Out };
// Wire: a record, list or tree of wire_types.def (ProcedureParam::type names it).
enum class ParamKind : std::uint8_t { U32, I32, U16, I16, Bool, Text, Wire };
// ByValue: inline, no marker. ByPointer: a text, or a record or list behind a marker.
enum class ParamPassing : std::uint8_t { ByValue, ByPointer };
enum class ParamRole : std::uint8_t { None, SessionId, SearchId, AppName, AppKey };

struct ProcedureParam {
  ParamDirection direction;
  ParamKind kind;
  wire::WireTypeId type;  // Wire only; Count otherwise
  ParamPassing passing;
  ParamRole role;
};

struct ProcedureInfo {
  RpcInterface iface;
  WORD number;               // on the wire; the place in the interface, from 1
  const char* name;          // "r_GetTreffer"
  bool called;               // whether this system makes the call at all
  const ProcedureParam* params;
  std::uint32_t paramCount;  // the error status is the last parameter
  std::uint32_t fixedSize;   // bytes of the fixed-width in-arguments of a request

  std::span<const ProcedureParam> Params() const { return {params, paramCount}; }
};

// Every procedure, for compile-time reference: ProcedureId::Reche_r_GetTreffer.
enum class ProcedureId : std::uint16_t {
#define PROCEDURE(Iface, Number, Name, Called, ...) Iface##_##Name,
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE
  Count
};
inline constexpr std::size_t kProcedureCount = static_cast<std::size_t>(ProcedureId::Count);

const ProcedureInfo& Procedure(ProcedureId id);
// The procedures of one interface in number order (index = number - 1).
std::span<const ProcedureInfo> Procedures(RpcInterface iface);
// Null when the interface has no such procedure.
const ProcedureInfo* FindProcedure(RpcInterface iface, DWORD number);
const ProcedureInfo* FindProcedure(RpcInterface iface, std::string_view name);
const char* InterfaceName(RpcInterface iface);

// Bytes on the wire of a fixed-width kind (0 for texts and wire types).
constexpr std::uint32_t FixedWidth(ParamKind kind) {
  switch (kind) {
    case ParamKind::U32:
    case ParamKind::I32: return 4;
    case ParamKind::U16:
    case ParamKind::I16: return 2;
    case ParamKind::Bool: return 1;
    default: return 0;
  }
}

// ---- the kind tokens of procedures.def as types ------------------------------------
namespace procedure_kind {
struct U32 {};
struct I32 {};
struct U16 {};
struct I16 {};
struct Bool {};
struct Text {};
using namespace ::zav::wire;  // the wire types name themselves
}  // namespace procedure_kind

template <typename Kind>
struct ProcKindOf {
  static constexpr ParamKind kind = ParamKind::Wire;
  static constexpr wire::WireTypeId type = wire::WireTypeOf<Kind>::id;
  using In = const Kind*;
  using Out = Kind**;
};
#define ZAV_PROC_SCALAR_KIND(Kind, Type)                                   \
  template <>                                                              \
  struct ProcKindOf<procedure_kind::Kind> {                                \
    static constexpr ParamKind kind = ParamKind::Kind;                     \
    static constexpr wire::WireTypeId type = wire::WireTypeId::Count;      \
    using In = Type;                                                       \
    using Out = Type*;                                                     \
  };
ZAV_PROC_SCALAR_KIND(U32, DWORD)
ZAV_PROC_SCALAR_KIND(I32, LONG)
ZAV_PROC_SCALAR_KIND(U16, WORD)
ZAV_PROC_SCALAR_KIND(I16, SHORT)
ZAV_PROC_SCALAR_KIND(Bool, BYTE)
#undef ZAV_PROC_SCALAR_KIND
template <>
struct ProcKindOf<procedure_kind::Text> {
  static constexpr ParamKind kind = ParamKind::Text;
  static constexpr wire::WireTypeId type = wire::WireTypeId::Count;
  using In = const char16_t*;
  using Out = char16_t**;
};

template <ParamDirection Direction, typename Kind, ParamPassing Passing>
using ProcArg = std::conditional_t<Direction == ParamDirection::In, typename ProcKindOf<Kind>::In,
                                   typename ProcKindOf<Kind>::Out>;

}  // namespace zav::rpc
