// Every wire type, converted wire -> wrapper -> wire, into a pool and onto the
// heap, and through a copy of the wrapper.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "middleware/wrappers/Wrappers.h"
#include "support/WireValues.h"

namespace zavnet {
namespace {

namespace wt = zav::wire::test;
using zav::wire::LoadPointer;
using zav::wire::StorePointer;
using zav::wire::WireFieldInfo;
using zav::wire::WireKind;
using zav::wire::WireTypeId;
using zav::wire::WireTypeInfo;

// What the family makes of a value: flags 0 or 1, empty texts null, a record
// pointer always present, and no grouped hits under a plain hit list.
void Normalise(WireTypeId type, void* value, CMemPool& pool);

// Changes the record in place. An embedded record is handled at its offset inside the same bytes,
// while pointers and lists go back through Normalise, so the two functions call each other down
// the whole tree. Field kinds not named in the switch stay as they are.
void NormaliseFields(const WireTypeInfo& info, unsigned char* record, CMemPool& pool) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    unsigned char* at = record + f.offset;
    switch (f.kind) {
      case WireKind::Flag: *at = *at ? 1 : 0; break;
      case WireKind::Text: {
        auto* text = static_cast<char16_t*>(LoadPointer(at));
        if (text && !*text) StorePointer(at, nullptr);
        break;
      }
      case WireKind::Embed: NormaliseFields(zav::wire::WireType(f.target), at, pool); break;
      case WireKind::Ptr:
        // The zeroed record put in for a null pointer is normalised in turn, so its own null
        // record pointers are filled as well. This ends only because no record type reaches itself
        // through Ptr fields alone.
        if (!LoadPointer(at)) StorePointer(at, pool.AllocZero(zav::wire::WireType(f.target).size, 8));
        Normalise(f.target, LoadPointer(at), pool);
        break;
      case WireKind::List: Normalise(f.target, LoadPointer(at), pool); break;
      default: break;
    }
  }
}

// Walks the chain from value along the link field; a null value is an empty chain and nothing
// happens.
void Normalise(WireTypeId type, void* value, CMemPool& pool) {
  const WireTypeInfo& info = zav::wire::WireType(type);
  for (auto* node = static_cast<unsigned char*>(value); node;) {
    NormaliseFields(info, node, pool);
    // A plain record is a single node, so this returns before info.link is read below.
    if (info.form == zav::wire::WireForm::Record) return;
    if (info.child) {
      if (type == WireTypeId::_CTrefferListe) StorePointer(node + info.child->offset, nullptr);
      else Normalise(type, LoadPointer(node + info.child->offset), pool);
    }
    node = static_cast<unsigned char*>(LoadPointer(node + info.link->offset));
  }
}

// The void pointers give each instantiation the same signature, so that all fit in one table;
// value must really point to an R. The results are compared with expected, the normalised copy,
// and not with value itself.
template <class R>
void RoundTrip(const void* value, const void* expected) {
  using Wrapper = WrapperFor<R>;
  Wrapper wrapper;
  wrapper.Assign(static_cast<const R*>(value));

  CMemPool arena;
  arena.Create(1 << 14);
  R* pooled = nullptr;
  wrapper.ToWire(&pooled, &arena);
  wt::ExpectSameValue(zav::wire::WireTypeOf<R>::id, expected, pooled, "pool");

  WireHeapForm<R> heap = ToHeapForm(wrapper);
  wt::ExpectSameValue(zav::wire::WireTypeOf<R>::id, expected, heap.get(), "heap");

  // Copied while the source is still filled but converted only after it has been emptied, so a
  // copy that leaned on the source's data would differ from expected.
  const Wrapper copy(wrapper);
  wrapper = Wrapper();  // the copy owns its data
  R* fromCopy = nullptr;
  copy.ToWire(&fromCopy, &arena);
  wt::ExpectSameValue(zav::wire::WireTypeOf<R>::id, expected, fromCopy, "copy");
}

using RoundTripFn = void (*)(const void*, const void*);

// Including the .def file with WIRE_TYPE defined as a map entry and the other macros as nothing
// leaves one line per wire type. A type added there gets its round trip without a change here.
const std::map<WireTypeId, RoundTripFn>& RoundTrips() {
  static const std::map<WireTypeId, RoundTripFn> table = {
#define WIRE_TYPE(Name, Form, Access) {WireTypeId::Name, &RoundTrip<zav::wire::Name>},
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
  };
  return table;
}

// A deep copy of a value (texts and records; blob bytes are shared).
void* CopyValue(WireTypeId type, const void* value, CMemPool& pool) {
  const WireTypeInfo& info = zav::wire::WireType(type);
  if (!value) return nullptr;
  // A lambda cannot name itself, so it is handed in as self to recurse into embedded records.
  auto copyFields = [&](auto& self, const WireTypeInfo& ti, const unsigned char* from, unsigned char* to) -> void {
    // Must come before the loop: it brings over plain values and blob pointers, but also the
    // source's text and record pointers, which the loop then replaces with copies.
    std::memcpy(to, from, ti.size);
    for (std::uint32_t i = 0; i < ti.fieldCount; ++i) {
      const WireFieldInfo& f = ti.fields[i];
      if (f.kind == WireKind::Text) {
        auto* text = static_cast<const char16_t*>(LoadPointer(from + f.offset));
        StorePointer(to + f.offset, text ? pool.WcsDup(text) : nullptr);
      } else if (f.kind == WireKind::Embed) {
        self(self, zav::wire::WireType(f.target), from + f.offset, to + f.offset);
      } else if (f.kind == WireKind::List || f.kind == WireKind::Ptr) {
        StorePointer(to + f.offset, CopyValue(f.target, LoadPointer(from + f.offset), pool));
      }
    }
  };
  unsigned char* first = nullptr;
  // Points to the slot that takes the next copy: first itself at the start, later the link field
  // of the last copy, so the head needs no special case.
  unsigned char** link = &first;
  for (auto* node = static_cast<const unsigned char*>(value); node;) {
    auto* copy = static_cast<unsigned char*>(pool.AllocZero(info.size, 8));
    copyFields(copyFields, info, node, copy);
    *link = copy;
    if (info.form == zav::wire::WireForm::Record) break;
    if (info.child) StorePointer(copy + info.child->offset, CopyValue(type, LoadPointer(node + info.child->offset), pool));
    // The memcpy left the source's next pointer here. It is cleared until the next copy is hung
    // in, and stays null on the last node.
    StorePointer(copy + info.link->offset, nullptr);
    link = reinterpret_cast<unsigned char**>(copy + info.link->offset);
    node = static_cast<const unsigned char*>(LoadPointer(node + info.link->offset));
  }
  return first;
}

class WrapperRoundTrip : public ::testing::TestWithParam<WireTypeId> {};

TEST_P(WrapperRoundTrip, GivesBackTheWireValue) {
  const WireTypeId type = GetParam();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CMemPool values;
    values.Create(1 << 16);
    // The seed depends only on the round and the type: round 2 with type id 3 gives 2 * 104729 + 3
    // = 209461.
    wt::RandomValues random(values, seed * 104729u + static_cast<std::uint32_t>(type));
    void* value = random.Value(type);
    // The copy has to be deep, because Normalise writes into it and value must reach the wrapper
    // with its empty texts and null pointers intact.
    void* expected = CopyValue(type, value, values);
    Normalise(type, expected, values);
    RoundTrips().at(type)(value, expected);
  }
}

// Counts on the type ids running from 0 to kWireTypeCount - 1 without a gap; an id with no table
// entry would make at() throw in the test.
std::vector<WireTypeId> AllTypes() {
  std::vector<WireTypeId> types;
  for (std::size_t i = 0; i < zav::wire::kWireTypeCount; ++i) types.push_back(static_cast<WireTypeId>(i));
  return types;
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(AllWireTypes, WrapperRoundTrip, ::testing::ValuesIn(AllTypes()),
                         [](const ::testing::TestParamInfo<WireTypeId>& info) {
                           return std::string(zav::wire::WireType(info.param).name);
                         });

}  // namespace
}  // namespace zavnet
