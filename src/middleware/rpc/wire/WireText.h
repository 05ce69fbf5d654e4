#pragma once
// A text field of a wire record: the pointer to its NUL-terminated text and,
// where the code that built it knew it, its length in units.
//
// The reply encoder copies a text of known length in one exact pass, with no
// search for its terminator and no read past it. The length only ever comes
// together with its pointer (Set): storing a bare pointer, which is what every
// other writer of a record does, makes the length unknown again, so no length
// can outlive the text it was given for. A zeroed record holds null texts of
// unknown length; copying a field copies both halves together.
#include <cstddef>
#include <cstdint>

namespace zav::wire {

class CWireText {
 public:
  // Trivial, like the pointer it stands for: records are zeroed by value
  // initialisation or by their pool.
  CWireText() = default;
  // Implicit, so that records keep being filled from bare pointers.
  CWireText(char16_t* text) noexcept : m_text(text), m_units(0) {}
  CWireText& operator=(char16_t* text) noexcept {
    m_text = text;
    m_units = 0;
    return *this;
  }
  // A text whose terminator stands at text[units], with no zero unit before
  // it. Lengths the field cannot hold are left unknown.
  void Set(char16_t* text, std::size_t units) noexcept {
    m_text = text;
    m_units = text && units <= kMaxUnits ? static_cast<std::uint32_t>(units) : 0;
  }
  static CWireText Known(char16_t* text, std::size_t units) noexcept {
    CWireText field(text);
    field.Set(text, units);
    return field;
  }

  operator char16_t*() const noexcept { return m_text; }
  char16_t* Get() const noexcept { return m_text; }
  // The units before the terminator, or 0 when unknown (or empty).
  std::size_t KnownUnits() const noexcept { return m_units; }

  static constexpr std::size_t kMaxUnits = 0xFFFFFFFFu;

 private:
  char16_t* m_text;
  std::uint32_t m_units;  // 0: unknown
};

}  // namespace zav::wire
