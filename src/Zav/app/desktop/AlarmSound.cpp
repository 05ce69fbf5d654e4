/*
 * Plays alarm sounds as synthesised tones. Play turns the sound value into a frequency, which keys
 * both the loaded effect and the cached WAV file, so a tone is computed only when its file is
 * missing. Backend errors arrive through a signal and set one flag shared by all tones, which
 * makes later calls return false.
 */
#include "app/desktop/AlarmSound.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <map>

#ifdef ZAV_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x0102 with size 2 becomes 02 01.
void AppendLE(QByteArray& bytes, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray alarms::ToneWave(int frequency, int milliseconds, int sampleRate) {
  const int samples = sampleRate * milliseconds / 1000;
  // Two bytes per sample: 300 ms at 22050 Hz gives 6615 samples, 13230 data bytes.
  const quint32 dataBytes = static_cast<quint32>(samples) * 2;
  QByteArray wave;
  wave.reserve(static_cast<qsizetype>(44 + dataBytes));
  wave.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  AppendLE(wave, 36 + dataBytes, 4);
  wave.append("WAVEfmt ");
  AppendLE(wave, 16, 4);
  AppendLE(wave, 1, 2); // PCM
  AppendLE(wave, 1, 2); // mono
  AppendLE(wave, static_cast<quint32>(sampleRate), 4);
  AppendLE(wave, static_cast<quint32>(sampleRate) * 2, 4);
  AppendLE(wave, 2, 2);
  AppendLE(wave, 16, 2);
  wave.append("data");
  AppendLE(wave, dataBytes, 4);
  const double pi = std::acos(-1.0);
  for (int i = 0; i < samples; ++i) {
    // Faded in and out over 10 ms so that the tone does not click.
    const double edge = std::min(1.0, std::min(i, samples - i) / (sampleRate / 100.0));
    // The factor 0.4 keeps peaks near 13106, well inside the 16-bit range.
    const double value = std::sin(2 * pi * frequency * i / sampleRate) * edge * 0.4;
    AppendLE(wave, static_cast<quint16>(static_cast<qint16>(value * 32767)), 2);
  }
  return wave;
}

int alarms::ToneFrequency(int sound) {
  switch (sound) {
    case 0x10: return 440;  // stop
    case 0x20: return 660;  // question
    case 0x30: return 520;  // exclamation
    case 0x40: return 990;  // asterisk
    case 0: return 740;     // the default sound
    default: return 880;    // the simple beep
  }
}

struct CAlarmSound::Impl {
#ifdef ZAV_HAVE_MULTIMEDIA
  std::map<int, std::unique_ptr<QSoundEffect>> effects;
#endif
  // Never reset: one failed tone silences the others for this object's lifetime.
  bool broken = false;
};

CAlarmSound::CAlarmSound() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
CAlarmSound::~CAlarmSound() = default;

bool CAlarmSound::Play(int sound) {
#ifdef ZAV_HAVE_MULTIMEDIA
  if (m_impl->broken || QMediaDevices::audioOutputs().isEmpty()) return false;
  const int frequency = alarms::ToneFrequency(sound);
  // A failure below leaves this entry null, so the next call tries again.
  std::unique_ptr<QSoundEffect>& effect = m_impl->effects[frequency];
  if (!effect) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/zav/sounds"_qs;
    const QString path = folder + u"/tone-%1.wav"_qs.arg(frequency);
    if (!QFile::exists(path)) {
      QDir().mkpath(folder);
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(alarms::ToneWave(frequency, sound == -1 ? 150 : 300)) < 0)
        return false;
    }
    effect = std::make_unique<QSoundEffect>();
    QObject::connect(effect.get(), &QSoundEffect::statusChanged, effect.get(), [this, e = effect.get()] {
      if (e->status() == QSoundEffect::Error) m_impl->broken = true; // the next alarm tells it
    });
    effect->setSource(QUrl::fromLocalFile(path));
  }
  // True means playback was requested; a loading error shows only in a later call.
  effect->play();
  return true;
#else
  (void)sound;
  return false;
#endif
}
