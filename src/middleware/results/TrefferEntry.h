#pragma once
// One entry of a result list's hit list: the variant slots of one hit index
// ("Mutation"), each empty or holding one reference to a hit. A fresh entry
// holds one empty slot; the first slot lives in the entry itself (most hits
// have one variant), further ones beside it.
#include "middleware/hits/TrefferOwner.h"

#include <memory>
#include <utility>
#include <vector>

// One counted reference to a hit, through its COM face.
class TrefferPtr {
 public:
  TrefferPtr() = default;
  explicit TrefferPtr(IListTreffer* hit) : m_Hit(hit) { AddRef(); }
  // Takes over a reference the caller already holds.
  static TrefferPtr Adopt(IListTreffer* hit) {
    TrefferPtr p;
    p.m_Hit = hit;
    return p;
  }
  TrefferPtr(const TrefferPtr& other) : m_Hit(other.m_Hit) { AddRef(); }
  TrefferPtr(TrefferPtr&& other) noexcept : m_Hit(std::exchange(other.m_Hit, nullptr)) {}
  TrefferPtr& operator=(TrefferPtr other) noexcept {
    std::swap(m_Hit, other.m_Hit);
    return *this;
  }
  ~TrefferPtr() {
    if (m_Hit) m_Hit->Treffer()->Release();
  }
  IListTreffer* get() const { return m_Hit; }
  IListTreffer* operator->() const { return m_Hit; }
  explicit operator bool() const { return m_Hit != nullptr; }

 private:
  void AddRef() {
    if (m_Hit) m_Hit->Treffer()->AddRef();
  }
  IListTreffer* m_Hit = nullptr;
};

class CTrefferEntry {
 public:
  CTrefferEntry() = default;
  CTrefferEntry(const CTrefferEntry& other)
      : m_First(other.m_First), m_More(other.m_More ? std::make_unique<std::vector<TrefferPtr>>(*other.m_More) : nullptr) {}
  CTrefferEntry(CTrefferEntry&&) noexcept = default;
  CTrefferEntry& operator=(CTrefferEntry other) noexcept {
    std::swap(m_First, other.m_First);
    std::swap(m_More, other.m_More);
    return *this;
  }

  std::size_t Size() const { return 1 + (m_More ? m_More->size() : 0); }
  IListTreffer* At(std::size_t slot) const {
    if (slot == 0) return m_First.get();
    return m_More && slot - 1 < m_More->size() ? (*m_More)[slot - 1].get() : nullptr;
  }
  IListTreffer* First() const { return m_First.get(); }
  // Puts the hit into the first empty slot, or into a new slot at the end.
  void Place(IListTreffer* hit) {
    if (!m_First) {
      m_First = TrefferPtr(hit);
      return;
    }
    if (m_More)
      for (TrefferPtr& slot : *m_More)
        if (!slot) {
          slot = TrefferPtr(hit);
          return;
        }
    if (!m_More) m_More = std::make_unique<std::vector<TrefferPtr>>();
    m_More->emplace_back(hit);
  }
  // The hits of every slot that holds one, in slot order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (m_First) visit(m_First.get());
    if (m_More)
      for (const TrefferPtr& slot : *m_More)
        if (slot) visit(slot.get());
  }

 private:
  TrefferPtr m_First;
  std::unique_ptr<std::vector<TrefferPtr>> m_More;
};
