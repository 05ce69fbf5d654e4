#pragma once
// The wrapper family of the wire types: values that own their data and convert
// to and from the wire records of zav::wire.
//
//   WireElement<R>     one list or tree node's members, named as in wire_types.def
//   WireRecord<R>      a single record (members the same way)
//   WireList<R, E>     an ordered sequence of elements, in wire order
//   WireTree<R, E>     an ordered forest (pNext siblings, pChild children)
//
// Every type gets its members and its field walk from wire_types.def
// (WireFields.h); the conversions below are one generic routine per kind of
// field. Lists and records convert with
//   Assign(wire)             FromWire when the pointer is not null
//   FromWire(wire)           lists and trees append, records overwrite
//   ToWire(&out, arena)      into the pool, or onto the heap when arena is null
// Member rules: a null text reads as empty and an empty text goes out as null;
// a flag reads any non-zero byte as true and goes out as 1; a character code is
// sign-extended into 16 bits and goes out as its low byte; a record pointer
// is always written (an empty record when the wrapper holds nothing else).
#include <cassert>
#include <cstdint>
#include <list>
#include <utility>
#include <type_traits>
#include <vector>

#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/wrappers/OvBlob.h"
#include "middleware/wrappers/WireMemory.h"
#include "platform/CString.h"

namespace zavnet {

namespace wire = zav::wire;

// The members of one wire type (one per type, generated in WireFields.h).
template <class R>
struct WireFields;
// Calls visit(KindTag, member, wireField) for every field in wire order.
template <class R>
struct WireFieldWalk;

template <wire::WireKind K>
using KindTag = std::integral_constant<wire::WireKind, K>;

template <class R>
class WireRecord;
template <class R>
struct WireElement;
template <class R, class E = WireElement<R>>
class WireList;
template <class R, class E = WireElement<R>>
class WireTree;

// Which wrapper a wire type gets. The hit list is a tree in the table (its child
// chain holds grouped hits) but a plain list to its wrapper, which ignores them.
template <class R>
struct WrapperSelect {
  static constexpr wire::WireForm form = wire::WireTypeOf<R>::form;
  template <class E>
  using With = std::conditional_t<form == wire::WireForm::Tree, WireTree<R, E>, WireList<R, E>>;
  using type = std::conditional_t<form == wire::WireForm::Record, WireRecord<R>, With<WireElement<R>>>;
};
template <>
struct WrapperSelect<wire::_CTrefferListe> {
  template <class E>
  using With = WireList<wire::_CTrefferListe, E>;
  using type = With<WireElement<wire::_CTrefferListe>>;
};
template <class R>
using WrapperFor = typename WrapperSelect<R>::type;

// ---- member conversions ------------------------------------------------------------
template <class R>
void ElementFromWire(WireFields<R>& members, const R& wire);
template <class R>
void ElementToWire(const WireFields<R>& members, R& wire, CMemPool* arena);

// ---- single record -------------------------------------------------------------------
template <class R>
class WireRecord : public WireFields<R> {
 public:
  using Wire = R;

  WireRecord() = default;
  explicit WireRecord(const R* wire) { WireRecord::Assign(wire); }
  WireRecord(const WireRecord&) = default;
  WireRecord(WireRecord&&) noexcept = default;
  WireRecord& operator=(const WireRecord&) = default;
  WireRecord& operator=(WireRecord&&) noexcept = default;
  virtual ~WireRecord() = default;

  virtual void Assign(const R* wire) {
    if (wire) FromWire(wire);
  }
  // Overwrites every member.
  virtual void FromWire(const R* wire) {
    assert(wire != nullptr);
    if (wire) ElementFromWire<R>(*this, *wire);
  }
  // Fills *target, or a new record stored there when *target is null.
  virtual void ToWire(R** target, CMemPool* arena) const {
    assert(target != nullptr);
    if (!*target) *target = WireAllocRecord<R>(arena);
    ElementToWire<R>(*this, **target, arena);
  }
};

// ---- list and tree elements --------------------------------------------------------
template <class R>
struct WireElement : WireFields<R> {
  using Wire = R;
  WireElement() = default;
  // One node's fields; its links are not followed.
  explicit WireElement(const R* node) {
    if (node) ElementFromWire<R>(*this, *node);
  }
};

// ---- list --------------------------------------------------------------------------
template <class R, class E>
class WireList {
 public:
  using Wire = R;
  using Element = E;
  using iterator = typename std::list<E>::iterator;
  using const_iterator = typename std::list<E>::const_iterator;

  WireList() = default;
  explicit WireList(const R* first) { WireList::Assign(first); }
  WireList(const WireList&) = default;
  WireList(WireList&&) noexcept = default;
  WireList& operator=(WireList&&) noexcept = default;
  // Pairwise: the first elements are assigned in place, then the source's surplus
  // is appended or the target's surplus destroyed.
  WireList& operator=(const WireList& other) {
    if (this == &other) return *this;
    auto target = m_items.begin();
    auto source = other.m_items.begin();
    for (; target != m_items.end() && source != other.m_items.end(); ++target, ++source) *target = *source;
    if (source != other.m_items.end()) m_items.insert(m_items.end(), source, other.m_items.end());
    else m_items.erase(target, m_items.end());
    return *this;
  }
  virtual ~WireList() = default;

  virtual void Assign(const R* first) {
    if (first) FromWire(first);
  }
  // Appends one element per node along pNext.
  virtual void FromWire(const R* first) {
    for (const R* node = first; node; node = node->pNext) {
      E& element = m_items.emplace_back();
      ElementFromWire<R>(element, *node);
    }
  }
  // A chain in list order; null for an empty list. A hit list's grouped-hits
  // chain is written as null.
  virtual void ToWire(R** out, CMemPool* arena) const {
    assert(out != nullptr);
    *out = nullptr;
    R** link = out;
    for (const E& element : m_items) {
      R* node = WireAllocRecord<R>(arena);
      *link = node;
      ElementToWire<R>(element, *node, arena);
      link = &node->pNext;
    }
  }

  std::size_t size() const { return m_items.size(); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  void push_back(const E& element) { m_items.push_back(element); }
  void push_back(E&& element) { m_items.push_back(std::move(element)); }
  iterator erase(iterator at) { return m_items.erase(at); }
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  E& front() { return m_items.front(); }
  const E& front() const { return m_items.front(); }
  E& back() { return m_items.back(); }
  const E& back() const { return m_items.back(); }
  std::list<E>& Items() { return m_items; }
  const std::list<E>& Items() const { return m_items; }

 private:
  std::list<E> m_items;
};

// ---- tree --------------------------------------------------------------------------
template <class R, class E>
class WireTree {
 public:
  using Wire = R;
  using Element = E;
  struct Node {
    E element;
    std::vector<Node> children;
  };

  WireTree() = default;
  explicit WireTree(const R* first) { WireTree::Assign(first); }
  WireTree(const WireTree&) = default;
  WireTree(WireTree&&) noexcept = default;
  WireTree& operator=(const WireTree&) = default;
  WireTree& operator=(WireTree&&) noexcept = default;
  virtual ~WireTree() = default;

  virtual void Assign(const R* first) {
    if (first) FromWire(first);
  }
  // Adds the top-level nodes one after the other: into an empty tree from the
  // front, into a filled one directly behind its first top-level element.
  virtual void FromWire(const R* first) {
    std::size_t at = m_roots.empty() ? 0 : 1;
    for (const R* node = first; node; node = node->pNext, ++at) {
      auto inserted = m_roots.insert(m_roots.begin() + static_cast<std::ptrdiff_t>(at), Node{});
      Read(*inserted, *node, 0);
    }
  }
  virtual void ToWire(R** out, CMemPool* arena) const { Write(m_roots, out, arena, 0); }

  std::vector<Node>& Roots() { return m_roots; }
  const std::vector<Node>& Roots() const { return m_roots; }
  bool empty() const { return m_roots.empty(); }
  void clear() { m_roots.clear(); }

 private:
  static void Read(Node& target, const R& node, int depth) {
    assert(depth <= wire::kWireMaxDepth);
    ElementFromWire<R>(target.element, node);
    for (const R* child = node.pChild; child; child = child->pNext) Read(target.children.emplace_back(), *child, depth + 1);
  }
  static void Write(const std::vector<Node>& nodes, R** out, CMemPool* arena, int depth) {
    assert(depth <= wire::kWireMaxDepth);
    *out = nullptr;
    R** link = out;
    for (const Node& n : nodes) {
      R* node = WireAllocRecord<R>(arena);
      *link = node;
      ElementToWire<R>(n.element, *node, arena);
      Write(n.children, &node->pChild, arena, depth + 1);
      link = &node->pNext;
    }
  }

  std::vector<Node> m_roots;
};

// ---- the per-kind field rules ------------------------------------------------------
namespace detail {

using wire::WireKind;

template <WireKind K>
inline constexpr bool kPlainNumber = K == WireKind::Byte || K == WireKind::I16 || K == WireKind::U16 ||
                                     K == WireKind::I32 || K == WireKind::U32 || K == WireKind::Double;

struct FieldFromWire {
  void operator()(KindTag<WireKind::Text>, CString& m, const char16_t* w) const { m = CString(w); }
  void operator()(KindTag<WireKind::Blob>, COvBlob& m, const RpcBlob& w) const { m.Assign(w); }
  void operator()(KindTag<WireKind::Char>, std::int16_t& m, std::int8_t w) const { m = w; }
  void operator()(KindTag<WireKind::Flag>, bool& m, std::uint8_t w) const { m = w != 0; }
  template <WireKind K, class N>
    requires kPlainNumber<K>
  void operator()(KindTag<K>, N& m, const N& w) const {
    m = w;
  }
  template <class T>
  void operator()(KindTag<WireKind::Embed>, WireRecord<T>& m, const T& w) const {
    m.Assign(&w);
  }
  template <class T>
  void operator()(KindTag<WireKind::Ptr>, WireRecord<T>& m, const T* w) const {
    m.Assign(w);
  }
  template <class L, class T>
  void operator()(KindTag<WireKind::List>, L& m, const T* w) const {
    m.Assign(w);
  }
};

struct FieldToWire {
  CMemPool* arena;
  void operator()(KindTag<WireKind::Text>, const CString& m, zav::wire::CWireText& w) const { w = WireDupText(m, arena); }
  void operator()(KindTag<WireKind::Blob>, const COvBlob& m, RpcBlob& w) const {
    w.bytes = WireDupBytes(m.GetData(), m.GetSize(), arena);
    w.length = w.bytes ? m.GetSize() : 0;
  }
  void operator()(KindTag<WireKind::Char>, const std::int16_t& m, std::int8_t& w) const {
    w = static_cast<std::int8_t>(static_cast<std::uint8_t>(m & 0xFF));
  }
  void operator()(KindTag<WireKind::Flag>, const bool& m, std::uint8_t& w) const { w = m ? 1 : 0; }
  template <WireKind K, class N>
    requires kPlainNumber<K>
  void operator()(KindTag<K>, const N& m, N& w) const {
    w = m;
  }
  template <class T>
  void operator()(KindTag<WireKind::Embed>, const WireRecord<T>& m, T& w) const {
    T* inPlace = &w;
    m.ToWire(&inPlace, arena);
  }
  template <class T>
  void operator()(KindTag<WireKind::Ptr>, const WireRecord<T>& m, T*& w) const {
    w = nullptr;
    m.ToWire(&w, arena);
  }
  template <class L, class T>
  void operator()(KindTag<WireKind::List>, const L& m, T*& w) const {
    w = nullptr;
    m.ToWire(&w, arena);
  }
};

}  // namespace detail

template <class R>
void ElementFromWire(WireFields<R>& members, const R& wire) {
  WireFieldWalk<R>::Each(members, wire, detail::FieldFromWire{});
}

template <class R>
void ElementToWire(const WireFields<R>& members, R& wire, CMemPool* arena) {
  WireFieldWalk<R>::Each(members, wire, detail::FieldToWire{arena});
}

}  // namespace zavnet

#include "middleware/wrappers/WireFields.h"
