#pragma once
// The alarm sounds: the simple beep and the message-beep kinds, each a
// short tone of its own written once as a WAV file into the user's cache
// and played through Qt Multimedia. A sound that cannot play (no audio
// output, a backend error) says so, so that the manager can tell it once.
#include <QByteArray>
#include <QString>

#include <memory>

namespace alarms {
// A WAV file (16-bit mono PCM) of one tone.
QByteArray ToneWave(int frequency, int milliseconds, int sampleRate = 22050);
// The tone of a sound value: the simple beep (-1) and the beep kinds 0, 0x10 … 0x40.
int ToneFrequency(int sound);
} // namespace alarms

class CAlarmSound {
 public:
  CAlarmSound();
  ~CAlarmSound();
  // False when the sound cannot play.
  bool Play(int sound);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
