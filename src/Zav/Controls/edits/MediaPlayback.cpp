// The media module: Qt Multimedia's player with a video widget.
#include "Controls/edits/MediaPlayback.h"

#include <dlfcn.h>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <memory>

namespace {

// Qt's media back end crashes when GStreamer lacks the elements it links
// (a machine without the base plugins): look for them before a player exists.
bool MediaBackendUsable() {
  static const bool usable = [] {
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    using InitCheck = int (*)(int*, char***, void**);
    using FactoryFind = void* (*)(const char*);
    using Unref = void (*)(void*);
    auto init = reinterpret_cast<InitCheck>(dlsym(library, "gst_init_check"));
    auto find = reinterpret_cast<FactoryFind>(dlsym(library, "gst_element_factory_find"));
    auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    if (!init || !find || !unref || !init(nullptr, nullptr, nullptr)) return false;
    for (const char* element : {"uridecodebin", "playbin", "videoconvert", "videoscale", "audioconvert", "audioresample",
                                "volume", "autoaudiosink"}) {
      void* factory = find(element);
      if (!factory) return false;
      unref(factory);
    }
    return true; // the library stays loaded: GStreamer is in use from now on
  }();
  return usable;
}

class CMediaPlayback final : public IMediaPlayback {
 public:
  CMediaPlayback(std::unique_ptr<QMediaPlayer> player, QWidget* parent)
      : m_player(std::move(player)), m_video(new QVideoWidget(parent)) { // the video: owned by the parent
    m_player->setAudioOutput(&m_audio);
    m_player->setVideoOutput(m_video);
  }
  ~CMediaPlayback() override { m_player->stop(); }

  QWidget* Video() const override { return m_video; }
  void Play(const QString& source) override {
    m_player->setSource(QUrl::fromUserInput(source, QString(), QUrl::AssumeLocalFile));
    m_player->play();
  }
  void Stop() override { m_player->stop(); }

 private:
  QAudioOutput m_audio;
  std::unique_ptr<QMediaPlayer> m_player;
  QVideoWidget* m_video;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IMediaPlayback* ZavCreateMediaPlayback(QWidget* parent);

IMediaPlayback* ZavCreateMediaPlayback(QWidget* parent) {
  if (!MediaBackendUsable()) return nullptr;
  auto player = std::make_unique<QMediaPlayer>();
  if (!player->isAvailable()) return nullptr;
  return new CMediaPlayback(std::move(player), parent);
}
