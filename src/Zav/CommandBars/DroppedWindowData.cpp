/*
 * Packs a window id and a process id into 12 bytes with fixed offsets and byte order, and unpacks
 * the window id only if length and process match.
 */
#include "CommandBars/DroppedWindowData.h"

#include <cstdint>

namespace {
constexpr qsizetype kBytes = 12;

std::uint64_t LittleEndian(const QByteArray& bytes, qsizetype at, int count) {
  std::uint64_t value = 0;
  // Starts at the highest byte: 34 12 00 00 gives 0x12, then 0x1234. The unsigned cast prevents
  // sign extension.
  for (int i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}
} // namespace

QByteArray DroppedWindowBytes(HWND window, qint64 process) {
  QByteArray bytes(kBytes, '\0');
  const auto id = static_cast<std::uint64_t>(window);
  const auto pid = static_cast<std::uint64_t>(process);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(id >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[4 + i] = static_cast<char>(pid >> (8 * i));
  return bytes;
}

HWND DroppedWindowId(const QByteArray& bytes, qint64 ownProcess) {
  if (bytes.size() != kBytes) return 0;
  if (static_cast<qint64>(LittleEndian(bytes, 4, 8)) != ownProcess) return 0;
  return static_cast<HWND>(LittleEndian(bytes, 0, 4));
}
