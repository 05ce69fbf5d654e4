#pragma once
// The wire records of the server protocol and their field tables.
//
// A wire record is the plain in-memory structure of one wire type, fields in
// wire order; list nodes end with pNext (the link), tree nodes with pNext and
// pChild (the first node of the child chain; on the wire it precedes the link).
// The records, the field tables and the type traits are all generated from
// wire_types.def; the codec (WireCodec.h) walks the tables.
//
// The records live in namespace zav::wire because the wrapper classes of the
// proxies carry the same `_C…` names.
//
// Text fields hold a NUL-terminated text in the stream's own character set:
// UTF-16 (char16_t) for every client of this system; a stream attached with an
// 8-bit character set stores char pointers in them. A text's length may be
// kept beside its pointer (CWireText).
#include <cstddef>
#include <cstdint>

#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireText.h"

namespace zav::wire {

enum class WireForm : std::uint8_t { Record, List, Tree };

// ByValue types have no pointer forms: they travel only as arguments passed by value.
enum class WireAccess : std::uint8_t { ByPointer, ByValue };

// Field kinds. Char is a signed 8-bit character code (the trace shows it as a
// number between apostrophes, wrappers sign-extend it); Flag is a byte read as
// a boolean; Byte a plain 8-bit value. Link and Child are the list/tree links.
enum class WireKind : std::uint8_t {
  Text, Blob, Char, Flag, Byte, I16, U16, I32, U32, Double, Embed, List, Ptr, Link, Child
};

enum class WireTypeId : std::uint16_t {
#define WIRE_TYPE(Name, Form, Access) Name,
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
  Count
};

inline constexpr std::size_t kWireTypeCount = static_cast<std::size_t>(WireTypeId::Count);

// In-record representation of each scalar kind.
using WireField_Text = CWireText;  // the pointer, and its length where known
using WireField_Blob = RpcBlob;
using WireField_Char = std::int8_t;
using WireField_Flag = std::uint8_t;
using WireField_Byte = std::uint8_t;
using WireField_I16 = std::int16_t;
using WireField_U16 = std::uint16_t;
using WireField_I32 = std::int32_t;
using WireField_U32 = std::uint32_t;
using WireField_Double = double;

// Forward declarations, so that lists and pointers may name any type.
#define WIRE_TYPE(Name, Form, Access) struct Name;
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

// The records.
#define WIRE_TYPE(Name, Form, Access) struct Name {
#define WIRE_FIELD(Kind, Member) WireField_##Kind Member;
#define WIRE_REF(Kind, Type, Member) ZAV_WIRE_REF_##Kind(Type, Member)
#define ZAV_WIRE_REF_Embed(Type, Member) Type Member;
#define ZAV_WIRE_REF_List(Type, Member) Type* Member;
#define ZAV_WIRE_REF_Ptr(Type, Member) Type* Member;
#define WIRE_END(Name, Form) ZAV_WIRE_LINKS_##Form(Name) };
#define ZAV_WIRE_LINKS_Record(Name)
#define ZAV_WIRE_LINKS_List(Name) Name* pNext;
#define ZAV_WIRE_LINKS_Tree(Name) Name* pNext; Name* pChild;
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
#undef ZAV_WIRE_REF_Embed
#undef ZAV_WIRE_REF_List
#undef ZAV_WIRE_REF_Ptr
#undef ZAV_WIRE_LINKS_Record
#undef ZAV_WIRE_LINKS_List
#undef ZAV_WIRE_LINKS_Tree

// One field of a type's table.
struct WireFieldInfo {
  const char* name;        // descriptive name, the record member's name
  WireKind kind;
  std::uint32_t offset;    // in the record
  WireTypeId target;       // Embed, List, Ptr, Link, Child: the type referred to; else Count
  std::uint8_t width;      // bytes on the wire for numbers (1, 2, 4, 8); 0 otherwise
  bool isSigned;           // Char, I16, I32 (and Double)
  bool isCharacter;        // the 8-bit value is a character code
};

struct WireTypeInfo {
  const char* name;
  WireTypeId id;
  WireForm form;
  WireAccess access;
  std::uint32_t size;       // of the record
  std::uint32_t alignment;  // of the record
  const WireFieldInfo* fields;  // listed fields in wire order, without link and child
  std::uint32_t fieldCount;
  const WireFieldInfo* link;   // null for records
  const WireFieldInfo* child;  // trees only
  bool hasSwapper;          // holds a 2-, 4- or 8-byte value at any depth
};

// The table entry of a type. `id` must be below Count.
const WireTypeInfo& WireType(WireTypeId id);
// Looks a type up by its name ("_CTextList", "TextCodeList"); null when unknown.
const WireTypeInfo* WireTypeByName(const char* name);

// Compile-time link from a record type to its table entry.
template <typename T>
struct WireTypeOf;
#define WIRE_TYPE(Name, Form, Access)                                   \
  template <>                                                           \
  struct WireTypeOf<Name> {                                             \
    static constexpr WireTypeId id = WireTypeId::Name;                  \
    static constexpr WireForm form = WireForm::Form;                    \
    static constexpr WireAccess access = WireAccess::Access;            \
  };
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

template <typename T>
concept WireRecord = requires { WireTypeOf<T>::id; };

}  // namespace zav::wire
