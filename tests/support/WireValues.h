/*
 * Builds random values of any wire type from the type table and compares two such values field by
 * field. Value, Record, Fill and Field call each other down through embedded records, lists and
 * children, with a depth count that stops new pointers at level 3. Everything built lies in the
 * caller's pool and is freed with it. ExpectSameValue and ExpectSameFields walk two values in the
 * same way and carry a path along, so a failure names the field where they differ.
 */
#pragma once
// Wire values for tests: random values drawn from the type table, and a deep
// comparison of two values of one type that names the path of a difference.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WirePointers.h"
#include "utility/MemPool.h"

namespace zav::wire::test {

// ---- random values ---------------------------------------------------------------
class RandomValues {
 public:
  // The pool is kept by reference and must outlive this object and the values drawn. The same seed
  // with the same order of calls draws the same values, so a failing run can be repeated.
  RandomValues(CMemPool& pool, std::uint32_t seed) : m_pool(pool), m_rng(seed) {}

  void* Record(WireTypeId type, int depth = 0) {
    const WireTypeInfo& info = WireType(type);
    // The memory must start as zeros: lists, pointers and children that Field and Fill pass over,
    // and the link of a last node, are never written and have to read as null.
    auto* record = static_cast<unsigned char*>(m_pool.AllocZero(info.size, 8));
    Fill(info, record, depth);
    return record;
  }

  // A list of 1 or 3 nodes (0 gives null), or one record.
  void* Value(WireTypeId type, int depth = 0) {
    const WireTypeInfo& info = WireType(type);
    if (info.form == WireForm::Record) return Record(type, depth);
    // One draw in three gives a single node, the others three.
    const int nodes = Pick(3) == 0 ? 1 : 3;
    unsigned char* first = nullptr;
    unsigned char* last = nullptr;
    for (int i = 0; i < nodes; ++i) {
      auto* node = static_cast<unsigned char*>(Record(type, depth));
      // Hooks the new node to the one before it; the last node keeps its zeroed link, which ends
      // the list.
      if (last) StorePointer(last + info.link->offset, node);
      else first = node;
      last = node;
    }
    return first;
  }

 private:
  // Gives 0 to n - 1; n must be above 0.
  int Pick(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }

  void Fill(const WireTypeInfo& info, unsigned char* record, int depth) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) Field(info.fields[i], record + info.fields[i].offset, depth);
    // A child is a list of the same type one level deeper. The depth limit makes the recursion
    // end.
    if (info.child && depth < 3 && Pick(3) == 0) StorePointer(record + info.child->offset, Value(info.id, depth + 1));
  }

  void Field(const WireFieldInfo& f, unsigned char* at, int depth) {
    switch (f.kind) {
      case WireKind::Text: StorePointer(at, Text()); break;
      case WireKind::Blob: {
        auto* blob = reinterpret_cast<RpcBlob*>(at);
        // Half of the blobs are empty with null bytes, the others hold 1 to 40 random bytes.
        blob->length = Pick(2) ? static_cast<DWORD>(1 + Pick(40)) : 0;
        blob->bytes = nullptr;
        if (blob->length) {
          blob->bytes = static_cast<BYTE*>(m_pool.Alloc(blob->length, 1));
          for (DWORD i = 0; i < blob->length; ++i) blob->bytes[i] = static_cast<BYTE>(m_rng());
        }
        break;
      }
      // An embedded record lies inside its parent, so it needs no memory of its own and stays on
      // the same depth.
      case WireKind::Embed: Fill(WireType(f.target), at, depth); break;
      case WireKind::List:
      case WireKind::Ptr:
        // Set in three draws of four; at depth 3 the pointer stays null.
        if (depth < 3 && Pick(4) != 0) StorePointer(at, Value(f.target, depth + 1));
        break;
      default:
        for (unsigned i = 0; i < f.width; ++i) at[i] = static_cast<unsigned char>(m_rng());
        break;
    }
  }

 public:
  // Random bits, for numbers of any width.
  std::uint32_t Bits() { return m_rng(); }
  // Zero or one chance in n.
  bool OneIn(int n) { return Pick(n) == 0; }

  // Null, empty, short ASCII, or a long non-ASCII text of 255 units or more.
  char16_t* Text() {
    std::u16string text;
    switch (Pick(4)) {
      case 0: return nullptr;
      case 1: break;
      case 2: text = u"Treffer " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26))); break;
      default: {
        // The limit is drawn anew on each round but is at least 255, so the text ends with 255 to
        // 277 units. One piece is a surrogate pair.
        const std::u16string pieces[] = {u"\u00e4\u00f6\u00fc\u00df", u"\u20ac", u"\U0001F600", u"\u65e5\u672c", u"x"};
        while (text.size() < 255 + static_cast<std::size_t>(Pick(20))) text += pieces[Pick(5)];
        break;
      }
    }
    return m_pool.WcsDup(text.c_str(), text.size());
  }

 private:

  CMemPool& m_pool;
  std::mt19937 m_rng;
};

// ---- deep comparison -------------------------------------------------------------
inline std::u16string TextOf(const void* text) {
  // Null and empty look alike here, so callers that care must compare the pointers too.
  return text ? std::u16string(static_cast<const char16_t*>(text)) : std::u16string();
}

// Compares two values of one type; reports the path of the first difference.
inline void ExpectSameValue(WireTypeId type, const void* expected, const void* actual, const std::string& path);

inline void ExpectSameFields(const WireTypeInfo& info, const unsigned char* a, const unsigned char* b,
                             const std::string& path) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    const std::string where = path + "." + f.name;
    const unsigned char* x = a + f.offset;
    const unsigned char* y = b + f.offset;
    switch (f.kind) {
      case WireKind::Text: {
        const void* tx = LoadPointer(x);
        const void* ty = LoadPointer(y);
        // Null and empty are different values, which the comparison of the texts alone would miss.
        EXPECT_EQ(tx == nullptr, ty == nullptr) << where;
        EXPECT_TRUE(TextOf(tx) == TextOf(ty)) << where;
        break;
      }
      case WireKind::Blob: {
        const auto* bx = reinterpret_cast<const RpcBlob*>(x);
        const auto* by = reinterpret_cast<const RpcBlob*>(y);
        // Must stop here on a difference: the memcmp below would read past the shorter blob.
        ASSERT_EQ(bx->length, by->length) << where;
        if (bx->length) {
          EXPECT_EQ(std::memcmp(bx->bytes, by->bytes, bx->length), 0) << where;
        }
        break;
      }
      case WireKind::Embed: ExpectSameFields(WireType(f.target), x, y, where); break;
      case WireKind::List:
      case WireKind::Ptr: ExpectSameValue(f.target, LoadPointer(x), LoadPointer(y), where); break;
      // Compares just the field's own bytes; padding between fields may differ.
      default: EXPECT_EQ(std::memcmp(x, y, f.width), 0) << where; break;
    }
  }
}

inline void ExpectSameValue(WireTypeId type, const void* expected, const void* actual, const std::string& path) {
  const WireTypeInfo& info = WireType(type);
  ASSERT_EQ(expected == nullptr, actual == nullptr) << path;
  const auto* a = static_cast<const unsigned char*>(expected);
  const auto* b = static_cast<const unsigned char*>(actual);
  for (int index = 0; a && b; ++index) {
    const std::string here = path + "[" + std::to_string(index) + "]";
    ExpectSameFields(info, a, b, here);
    // A single record has no link, so it must leave before info.link is read.
    if (info.form == WireForm::Record) return;
    if (info.child)
      ExpectSameValue(type, LoadPointer(a + info.child->offset), LoadPointer(b + info.child->offset), here + ".child");
    a = static_cast<const unsigned char*>(LoadPointer(a + info.link->offset));
    b = static_cast<const unsigned char*>(LoadPointer(b + info.link->offset));
    // Lists of unequal length fail here: one node against three, with path "v", reports
    // "v[0].next".
    ASSERT_EQ(a == nullptr, b == nullptr) << here << ".next";
  }
}

}  // namespace zav::wire::test
