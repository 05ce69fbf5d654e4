#pragma once
// The camera of the hills: clamps, eye, the view and projection matrices
// (right-handed, the scene mirrored in depth so the picture is the one the
// landscape was designed for), the key and wheel momentum, the frame timer
// and the rule that tells a click from a turn. No GL here.
#include <QMatrix4x4>
#include <QPoint>
#include <QSize>
#include <QVector3D>

#include <array>
#include <cstdint>

namespace hills3d {

inline constexpr float kMinDistance = 10.f;
inline constexpr float kMaxDistance = 40.f;
inline constexpr float kMinPitch = -1.5607964f; // -(90 - 0.57) degrees
inline constexpr float kMaxPitch = 0.017453292f; // +1 degree
inline constexpr int kClickSlop = 2;             // pixels a press may wander and still be a click

struct CameraPose {
  float pitch = 0, yaw = 0, distance = 0;
};

// Distance within 10 .. 40, pitch within -89.43 .. +1 degrees; NaN becomes the near end.
CameraPose Clamped(CameraPose pose);
QVector3D EyeOf(const CameraPose& pose);
QMatrix4x4 ViewMatrix(const CameraPose& pose);
// Field of view 30 degrees at aspect 1.0 whatever the window's shape, near 0.1, far 150.
QMatrix4x4 ProjectionMatrix();
// Screen x and y in pixels of the viewport and the depth of point.
QVector3D ProjectToScreen(const QVector3D& point, const QMatrix4x4& worldViewProjection, QSize viewport);

// Whether a left-button drag from press to now turns the camera.
inline bool DragTurnsCamera(QPoint press, QPoint now) {
  return std::abs(now.x() - press.x()) > kClickSlop || std::abs(now.y() - press.y()) > kClickSlop;
}
// The pose after a turning drag by dx, dy pixels (a fifth of a degree per pixel).
CameraPose Turned(CameraPose pose, int dx, int dy);

enum CameraKey : int { kTurnLeft, kTurnRight, kTiltDown, kTiltUp, kZoomIn, kZoomOut, kWheelIn, kWheelOut, kKeyCount };

// The momentum of the keys and the wheel.
class CCameraMotion {
 public:
  void SetKey(CameraKey key, bool down) { m_keys[static_cast<std::size_t>(key)] = down; }
  bool Key(CameraKey key) const { return m_keys[static_cast<std::size_t>(key)]; }
  void ClearKeys() { m_keys.fill(false); }
  // One frame of dt seconds; true while another frame is wanted.
  bool Step(CameraPose& pose, float dt);
  float YawSpeed() const { return m_yawSpeed; }
  float PitchSpeed() const { return m_pitchSpeed; }
  float ZoomSpeed() const { return m_zoomSpeed; }

 private:
  std::array<bool, kKeyCount> m_keys{};
  float m_yawSpeed = 0, m_pitchSpeed = 0, m_zoomSpeed = 0;
};

// Frames per second smoothed over the frames, from a monotonic clock in nanoseconds.
class CFrameTimer {
 public:
  void Start(std::int64_t nowNs) {
    m_fps = 30;
    m_last = nowNs;
  }
  void Tick(std::int64_t nowNs);
  float SecondsPerFrame() const { return 1.f / m_fps; }
  float FramesPerSecond() const { return m_fps; }

 private:
  float m_fps = 30;
  std::int64_t m_last = 0;
};

} // namespace hills3d
