/*
 * Turns a pose of pitch, yaw and distance into an eye point and matrices, and moves that pose by
 * drags and by key momentum. Turned and Step both finish with Clamped, so the poses they return
 * are within limits. The frame timer smooths the frame rate, whose inverse can serve as the time
 * step.
 */
#include "Visualisation/ThreeD/HillsCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hills3d {

CameraPose Clamped(CameraPose pose) {
  // NaN is tested first because std::clamp would pass it through; an infinite distance is simply
  // clamped.
  pose.distance = std::isnan(pose.distance) ? kMinDistance : std::clamp(pose.distance, kMinDistance, kMaxDistance);
  pose.pitch = std::isnan(pose.pitch) ? kMinPitch : std::clamp(pose.pitch, kMinPitch, kMaxPitch);
  if (!std::isfinite(pose.yaw)) pose.yaw = 0;
  return pose;
}

// Pitch 0 puts the eye level with the origin, -90 degrees straight above it. At pitch -30, yaw 0
// and distance 20 it is at about (0, 10, -17.3).
QVector3D EyeOf(const CameraPose& pose) {
  const float a = pose.pitch + std::numbers::pi_v<float> / 2;
  return {std::sin(a) * pose.distance * std::sin(pose.yaw), std::cos(a) * pose.distance,
          -std::sin(a) * pose.distance * std::cos(pose.yaw)};
}

QMatrix4x4 ViewMatrix(const CameraPose& pose) {
  // The landscape's depth axis points away from the viewer: mirrored into
  // the right-handed frame, the eye and the scene alike.
  QVector3D eye = EyeOf(pose);
  eye.setZ(-eye.z());
  QMatrix4x4 view;
  view.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 1, 0));
  view.scale(1, 1, -1);
  return view;
}

QMatrix4x4 ProjectionMatrix() {
  QMatrix4x4 projection;
  projection.perspective(30.f, 1.f, 0.1f, 150.f);
  return projection;
}

QVector3D ProjectToScreen(const QVector3D& point, const QMatrix4x4& m, QSize viewport) {
  const QVector4D clip = m * QVector4D(point, 1.f);
  if (clip.w() == 0) return {0, 0, 1};
  return {(clip.x() / clip.w() + 1) * viewport.width() / 2.f, (1 - clip.y() / clip.w()) * viewport.height() / 2.f,
          clip.z() / clip.w()};
}

CameraPose Turned(CameraPose pose, int dx, int dy) {
  constexpr float kDegree = std::numbers::pi_v<float> / 180.f;
  pose.pitch -= static_cast<float>(dy) / 5.f * kDegree;
  pose.yaw -= static_cast<float>(dx) / 5.f * kDegree;
  return Clamped(pose);
}

// Each frame keeps nine tenths of the speed and adds a tenth of the input: a held turn key gives
// 0.1, then 0.19, nearing 1. After release the speed fades until it drops to 0.01 and is zeroed.
bool CCameraMotion::Step(CameraPose& pose, float dt) {
  auto held = [this](CameraKey k) { return Key(k) ? 1.f : 0.f; };
  const float turn = held(kTurnRight) - held(kTurnLeft);
  const float tilt = held(kTiltUp) - held(kTiltDown);
  const float zoom = -2 * held(kZoomIn) + 2 * held(kZoomOut) - 10 * held(kWheelIn) + 10 * held(kWheelOut);
  m_yawSpeed = 0.9f * m_yawSpeed + 0.1f * turn;
  m_pitchSpeed = 0.9f * m_pitchSpeed + 0.1f * tilt;
  m_zoomSpeed = 0.9f * m_zoomSpeed + 0.1f * zoom;
  pose.yaw += dt * m_yawSpeed;
  pose.distance += dt * 20 * m_zoomSpeed;
  pose.pitch += dt * m_pitchSpeed;
  pose = Clamped(pose);
  const bool anyKey = std::any_of(m_keys.begin(), m_keys.end(), [](bool k) { return k; });
  const bool moving = std::abs(m_yawSpeed) > 0.01f || std::abs(m_pitchSpeed) > 0.01f || std::abs(m_zoomSpeed) > 0.01f;
  if (!anyKey && !moving) m_yawSpeed = m_pitchSpeed = m_zoomSpeed = 0;
  m_keys[kWheelIn] = m_keys[kWheelOut] = false; // a wheel notch is one impulse
  return anyKey || moving;
}

void CFrameTimer::Tick(std::int64_t nowNs) {
  // An equal or earlier time is ignored, which also avoids a division by zero. Otherwise 30 fps
  // followed by a 20 ms frame gives 0.25 * 50 + 0.75 * 30 = 35.
  if (nowNs <= m_last) return;
  const double instantaneous = 1e9 / static_cast<double>(nowNs - m_last);
  m_last = nowNs;
  m_fps = std::max(1.f, static_cast<float>(0.25 * instantaneous + 0.75 * m_fps));
}

} // namespace hills3d
