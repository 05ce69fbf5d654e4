#pragma once
// The two assignment shorthands of a wire list wrapper that takes a wire
// pointer: both go through the virtual Assign (which appends the nodes and
// ignores null). Derived names its own wrapper, so the shorthands return it;
// it brings them into scope with `using WirePointerAssignment::operator=;`.
namespace zavnet {

template <class Derived, class List>
class WirePointerAssignment : public List {
 public:
  using Wire = typename List::Wire;

  WirePointerAssignment() = default;
  explicit WirePointerAssignment(const List& other) : List(other) {}

  Derived& operator=(const Wire* first) {
    if (first) this->Assign(first);
    return static_cast<Derived&>(*this);
  }
  Derived& operator=(Wire* first) {
    this->Assign(first);
    return static_cast<Derived&>(*this);
  }
};

} // namespace zavnet
