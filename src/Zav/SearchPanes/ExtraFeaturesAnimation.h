#pragma once
// The busy animation in the extra features' title line: it plays while the
// pane works and stops 6 s after the last call to stop it, showing its first
// frame, so a quick run of searches does not make it flicker.
#include <QLabel>

class QMovie;
class QTimer;

class CEfAnimation : public QLabel {
 public:
  static constexpr int kStopDelayMs = 6000;
  static constexpr int kSize = 16;

  explicit CEfAnimation(QWidget* parent);
  ~CEfAnimation() override;

  void Start();
  // (Re)arms the stop: the animation ends kStopDelayMs after the last call.
  void StopLater();
  bool IsPlaying() const;
  int CurrentFrame() const;
  QTimer* StopTimer() const { return m_stop; }
  QMovie* Movie() const { return m_movie; }

 private:
  void StopNow();

  QMovie* m_movie;
  QTimer* m_stop;
};
