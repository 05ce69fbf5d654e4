#pragma once
// The bytes a drag of a program window carries: the window's id (4 bytes),
// then the dragging process's id (8 bytes), little-endian. A drop's bytes
// come from whichever program made the drag, so only a drag of this process
// names one of its windows.
#include "uikit/WinDefs.h"

#include <QByteArray>

QByteArray DroppedWindowBytes(HWND window, qint64 process);
// The window the bytes name when they come from `ownProcess`; 0 for bytes of
// another process, of another length or naming no window.
HWND DroppedWindowId(const QByteArray& bytes, qint64 ownProcess);
