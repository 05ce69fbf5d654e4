// Field tables of the wire types, generated from wire_types.def.
#include "middleware/rpc/wire/WireTypes.h"

#include <array>
#include <cstring>

namespace zav::wire {
namespace {

struct ScalarTraits {
  std::uint8_t width;
  bool isSigned;
  bool isCharacter;
};

// Width 0 marks the kinds that are not plain numbers: Text, Blob, the references and the links.
// HoldsMultiByte and CWireSwapPass::SwapFields decide by width, so a new numeric kind missing from
// this switch would fall to the default and keep its bytes unswapped.
constexpr ScalarTraits TraitsOf(WireKind kind) {
  switch (kind) {
    case WireKind::Char: return {1, true, true};
    case WireKind::Flag:
    case WireKind::Byte: return {1, false, false};
    case WireKind::I16: return {2, true, false};
    case WireKind::U16: return {2, false, false};
    case WireKind::I32: return {4, true, false};
    case WireKind::U32: return {4, false, false};
    case WireKind::Double: return {8, true, false};
    default: return {0, false, false};
  }
}

// The default target, Count, means that the field refers to no type; HoldsMultiByte tests for it
// before it follows a field.
constexpr WireFieldInfo Field(const char* name, WireKind kind, std::size_t offset,
                              WireTypeId target = WireTypeId::Count) {
  const ScalarTraits t = TraitsOf(kind);
  return {name, kind, static_cast<std::uint32_t>(offset), target, t.width, t.isSigned, t.isCharacter};
}

// Per type: its listed fields, its link and its child.
#define WIRE_TYPE(Name, Form, Access)          \
  struct Name##_Table {                        \
    using R = ::zav::wire::Name;               \
    static constexpr WireTypeId self = WireTypeId::Name; \
    static constexpr WireFieldInfo fields[] = {
#define WIRE_FIELD(Kind, Member) Field(#Member, WireKind::Kind, offsetof(R, Member)),
#define WIRE_REF(Kind, Type, Member) Field(#Member, WireKind::Kind, offsetof(R, Member), WireTypeId::Type),
#define WIRE_END(Name, Form) }; ZAV_WIRE_LINK_FIELDS_##Form };
#define ZAV_WIRE_LINK_FIELDS_Record                         \
  static constexpr const WireFieldInfo* link = nullptr;     \
  static constexpr const WireFieldInfo* child = nullptr;
// The link stays outside `fields`, so a loop over fieldCount does not meet it.
// CWireSwapPass::SwapBody follows it by its offset, node after node, which keeps a long list from
// nesting one call per node.
#define ZAV_WIRE_LINK_FIELDS_List                                                     \
  static constexpr WireFieldInfo linkField = Field("next", WireKind::Link, offsetof(R, pNext), self); \
  static constexpr const WireFieldInfo* link = &linkField;                            \
  static constexpr const WireFieldInfo* child = nullptr;
#define ZAV_WIRE_LINK_FIELDS_Tree                                                     \
  static constexpr WireFieldInfo linkField = Field("next", WireKind::Link, offsetof(R, pNext), self); \
  static constexpr WireFieldInfo childField = Field("child", WireKind::Child, offsetof(R, pChild), self); \
  static constexpr const WireFieldInfo* link = &linkField;                            \
  static constexpr const WireFieldInfo* child = &childField;
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

using TypeTable = std::array<WireTypeInfo, kWireTypeCount>;

// Whether a type holds a multi-byte value directly, in an embedded record, or in
// anything it points to. Self references (link, child) add nothing new.
bool HoldsMultiByte(const TypeTable& table, WireTypeId id, std::array<std::uint8_t, kWireTypeCount>& state) {
  auto& s = state[static_cast<std::size_t>(id)];
  if (s != 0) return s == 2;  // 1 = being computed (a reference back), 2 = yes, 3 = no
  s = 1;
  bool found = false;
  const WireTypeInfo& info = table[static_cast<std::size_t>(id)];
  for (std::uint32_t i = 0; i < info.fieldCount && !found; ++i) {
    const WireFieldInfo& f = info.fields[i];
    // An I32 (width 4) settles the answer at once, a Flag (width 1) does not. A Text has width 0
    // and target Count, so it takes neither branch, and a record of texts alone ends as false.
    if (f.width >= 2) found = true;
    else if (f.target != WireTypeId::Count) found = HoldsMultiByte(table, f.target, state);
  }
  s = found ? 2 : 3;
  return found;
}

// Works in two passes: hasSwapper starts as false in every entry and is filled in only when the
// whole table stands, because HoldsMultiByte looks up the entries of referred types, which may
// come later in wire_types.def.
TypeTable BuildTable() {
  TypeTable table{};
#define WIRE_TYPE(Name, Form, Access)                                                \
  table[static_cast<std::size_t>(WireTypeId::Name)] = WireTypeInfo{                  \
      #Name, WireTypeId::Name, WireForm::Form, WireAccess::Access,                   \
      sizeof(::zav::wire::Name), alignof(::zav::wire::Name), Name##_Table::fields,   \
      static_cast<std::uint32_t>(std::size(Name##_Table::fields)), Name##_Table::link, \
      Name##_Table::child, false};
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
  // One state array serves all the calls, so a type already settled as the target of another is
  // not walked again.
  std::array<std::uint8_t, kWireTypeCount> state{};
  for (auto& info : table) info.hasSwapper = HoldsMultiByte(table, info.id, state);
  return table;
}

const TypeTable& Table() {
  // Built on the first call, under the language's guarded initialisation of local statics. The
  // table does not change afterwards, so callers may keep references and pointers to its entries.
  static const TypeTable table = BuildTable();
  return table;
}

}  // namespace

// The index is not checked: Count, the target of fields that refer to nothing, would read one past
// the end.
const WireTypeInfo& WireType(WireTypeId id) { return Table()[static_cast<std::size_t>(id)]; }

// A linear search with an exact, case-sensitive comparison. Null is turned away first, as strcmp
// must not be given it.
const WireTypeInfo* WireTypeByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& info : Table())
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}

}  // namespace zav::wire
