#pragma once
// The window-level integer names the program's classes are written in.
// A window handle is the 32-bit id of a live widget (see WindowIds.h).
#include "platform/WinTypes.h"

#include <cstdint>

using HWND = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// 0x00BBGGRR; CLR_NONE (all bits set) means "not set".
using COLORREF = std::uint32_t;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
