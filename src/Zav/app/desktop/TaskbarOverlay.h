#pragma once
// CZavTaskbarOverlay: a count on the program's window icon and launcher
// entry (new alarm hits). The frame draws it; this class decides which
// badge shows.
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>

constexpr UINT IDI_OVERLAY_1 = 32517;
constexpr UINT IDI_OVERLAY_9 = 32525;
constexpr UINT IDI_OVERLAY_9PLUS = 32526;
constexpr UINT IDI_OVERLAY_NONE = 32528;

// Where the badge goes: the main frame (absent before it exists).
class IOverlaySurface {
 public:
  virtual ~IOverlaySurface() = default;
  virtual void SetOverlayIcon(UINT iconId, const QString& description) = 0;
};

class CZavTaskbarOverlay {
 public:
  using SurfaceSource = std::function<IOverlaySurface*()>;
  explicit CZavTaskbarOverlay(SurfaceSource surface = {}) : m_surface(std::move(surface)) {}
  void SetSurfaceSource(SurfaceSource surface) { m_surface = std::move(surface); }

  void DisplayCount(LONG increment);
  LONG SetCount(LONG count);
  void HideOverlay();
  LONG Count() const { return m_lCount; }

 private:
  IOverlaySurface* Surface() const { return m_surface ? m_surface() : nullptr; }

  LONG m_lCount = 0;
  SurfaceSource m_surface;
};
