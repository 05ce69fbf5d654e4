#pragma once
// Video playback lives in a module of its own (libzavmedia.so, beside the
// program's libraries) that the media control loads when the first one is
// made: Qt Multimedia and the sound and codec libraries it brings would
// otherwise be bound at every start, for a control most sessions never show.
class QString;
class QWidget;

class IMediaPlayback {
 public:
  virtual ~IMediaPlayback() = default;
  // The video's widget, a child of the parent the playback was made for.
  virtual QWidget* Video() const = 0;
  // Starts playing a file or an address.
  virtual void Play(const QString& source) = 0;
  virtual void Stop() = 0;
};

// The module's one export: a playback whose video is a child of parent, or
// null when the machine's media back end cannot play.
using CreateMediaPlaybackFunction = IMediaPlayback*(QWidget* parent);
inline constexpr char kCreateMediaPlaybackName[] = "ZavCreateMediaPlayback";
inline constexpr char kMediaModuleFileName[] = "libzavmedia.so";
