#pragma once
// The members of every wire type and the walk over them, both generated from
// wire_types.def. Included at the end of WireFamily.h.
//
// A member carries its field's name: a text as CString, a blob as COvBlob, a
// flag as bool, a character code as a signed 16-bit number, other numbers at
// their width; an embedded record or a record pointer as the record's wrapper,
// a nested list as the list's (or tree's) wrapper. Numbers and flags start at 0.
#include "middleware/wrappers/WireFamily.h"

namespace zavnet {

using WireMember_Text = CString;
using WireMember_Blob = COvBlob;
using WireMember_Char = std::int16_t;
using WireMember_Flag = bool;
using WireMember_Byte = std::uint8_t;
using WireMember_I16 = std::int16_t;
using WireMember_U16 = std::uint16_t;
using WireMember_I32 = std::int32_t;
using WireMember_U32 = std::uint32_t;
using WireMember_Double = double;

#define WIRE_TYPE(Name, Form, Access) \
  template <>                         \
  struct WireFields<wire::Name> {
#define WIRE_FIELD(Kind, Member) WireMember_##Kind Member{};
#define WIRE_REF(Kind, Type, Member) ZAV_WIRE_MEMBER_##Kind(Type) Member;
#define ZAV_WIRE_MEMBER_Embed(Type) WireRecord<wire::Type>
#define ZAV_WIRE_MEMBER_Ptr(Type) WireRecord<wire::Type>
#define ZAV_WIRE_MEMBER_List(Type) WrapperFor<wire::Type>
#define WIRE_END(Name, Form) \
  }                          \
  ;
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
#undef ZAV_WIRE_MEMBER_Embed
#undef ZAV_WIRE_MEMBER_Ptr
#undef ZAV_WIRE_MEMBER_List

#define WIRE_TYPE(Name, Form, Access)                       \
  template <>                                               \
  struct WireFieldWalk<wire::Name> {                        \
    template <class Members, class Record, class Visit>     \
    static void Each(Members& m, Record& r, const Visit& v) {
#define WIRE_FIELD(Kind, Member) v(KindTag<wire::WireKind::Kind>{}, m.Member, r.Member);
#define WIRE_REF(Kind, Type, Member) v(KindTag<wire::WireKind::Kind>{}, m.Member, r.Member);
#define WIRE_END(Name, Form) \
  }                          \
  }                          \
  ;
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

}  // namespace zavnet
