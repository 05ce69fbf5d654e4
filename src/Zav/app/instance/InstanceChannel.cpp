#include "app/instance/InstanceChannel.h"

#include "app/instance/InstanceProtocol.h"
#include "platform/KnownFolders.h"
#include "utility/Paths.h"

#include <QSocketNotifier>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

constexpr int kPeerTimeoutMs = 5000;
constexpr char kSocketPrefix[] = "instance-";

// A folder of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

// <parent>/<name>, created 0700 when missing; empty, with *problem saying
// why, when it is no folder of ours that only we may enter: a folder another
// local user made first must not carry, or silently end, our instances' talk.
std::string PrivateSubfolder(const std::string& parent, const char* name, std::string* problem) {
  const std::string folder = parent + "/" + name;
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  std::string why;
  if (::lstat(folder.c_str(), &info) != 0) why = std::string(": ") + std::strerror(errno);
  else if (!S_ISDIR(info.st_mode)) why = " ist kein Ordner (ein Verweis oder eine Datei)";
  else if (info.st_uid != ::geteuid()) why = " gehört einem anderen Benutzer";
  else if ((info.st_mode & 077) != 0) why = " darf auch von anderen Benutzern betreten werden";
  else return folder;
  if (problem) *problem = folder + why + ".";
  return {};
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

// The socket's address; false when the path does not fit into one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A descriptor closed with its owner.
class CSocket {
 public:
  explicit CSocket(int fd = -1) : m_fd(fd) {}
  ~CSocket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CSocket(const CSocket&) = delete;
  CSocket& operator=(const CSocket&) = delete;
  int Get() const { return m_fd; }
  int Release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

// A connection to the instance at socketPath whose every step (connecting,
// writing, reading) gives up after the peer time-out; *error holds errno
// when there is none.
CSocket ConnectTo(const std::string& socketPath, int* error = nullptr) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) {
    if (error) *error = ENAMETOOLONG;
    return CSocket();
  }
  CSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) {
    if (error) *error = errno;
    return CSocket();
  }
  const timeval timeout{kPeerTimeoutMs / 1000, (kPeerTimeoutMs % 1000) * 1000};
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  int result;
  do result = ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (error) *error = errno;
    return CSocket();
  }
  return CSocket(socket.Release());
}

// Writes all of data; false when the peer is gone or too slow.
bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// One request and its reply, blocking (the second instance has no window
// yet that could freeze).
std::optional<instance::Frame> Exchange(const std::string& socketPath, instance::Kind kind, std::string_view payload) {
  const CSocket socket = ConnectTo(socketPath);
  if (socket.Get() < 0 || !SendAll(socket.Get(), instance::Encode(kind, payload))) return std::nullopt;
  std::string received;
  for (;;) {
    instance::Decoded decoded = instance::Decode(received);
    if (decoded.status == instance::DecodeStatus::Bad) return std::nullopt;
    if (decoded.status == instance::DecodeStatus::Complete) {
      if (decoded.frame.kind != instance::Kind::Reply) return std::nullopt;
      return decoded.frame;
    }
    char buffer[4096];
    const ssize_t got = ::recv(socket.Get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt; // closed, or nothing within the time-out
    received.append(buffer, static_cast<std::size_t>(got));
  }
}

} // namespace

std::string InstanceFolder(std::string* problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return PrivateSubfolder(runtime, "zav", problem);
  // Without a runtime folder: in the user's cache folder, which other users
  // cannot write into as they can into the shared temporary folder.
  const std::string cache = zav::GetCacheHome();
  if (cache.empty()) {
    if (problem) *problem = "Es gibt weder XDG_RUNTIME_DIR noch einen Cache-Ordner des Benutzers.";
    return {};
  }
  std::error_code ignored;
  std::filesystem::create_directories(cache, ignored);
  return PrivateSubfolder(cache, "zav-instance", problem);
}

CInstanceLock::CInstanceLock(const std::string& folder) {
  if (folder.empty()) return;
  const std::string path = folder + "/instance.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

CInstanceLock::~CInstanceLock() {
  if (m_fd >= 0) ::close(m_fd); // closing releases the lock
}

// One peer's connection: what it sent so far, read as it comes; it ends
// itself when the peer sends nothing, or too slowly.
class CInstanceServer::CConnection : public QObject {
 public:
  CConnection(int fd, CInstanceServer& server) : QObject(&server), m_socket(fd), m_reading(fd, QSocketNotifier::Read) {
    QObject::connect(&m_reading, &QSocketNotifier::activated, this, [this, &server] { server.Serve(*this); });
    QObject::connect(&m_timeout, &QTimer::timeout, this, [this] { End(); });
    m_timeout.setSingleShot(true);
    m_timeout.start(kPeerTimeoutMs);
  }

  int Fd() const { return m_socket.Get(); }
  std::string& Received() { return m_received; }
  // Reading and the time-out stop: the request is complete, or the peer gone.
  void Stop() {
    m_reading.setEnabled(false);
    m_timeout.stop();
  }
  void End() {
    Stop();
    deleteLater();
  }

 private:
  CSocket m_socket;
  QSocketNotifier m_reading;
  QTimer m_timeout;
  std::string m_received;
};

CInstanceServer::CInstanceServer(std::string folder, IInstanceRequests& handler)
    : m_folder(std::move(folder)), m_handler(handler) {}

CInstanceServer::~CInstanceServer() {
  if (m_listener >= 0) {
    m_accepting.reset();
    ::close(m_listener);
    ::unlink(m_path.c_str());
  }
}

bool CInstanceServer::Listen() {
  if (m_folder.empty() || m_listener >= 0) return false;
  m_path = m_folder + "/" + kSocketPrefix + std::to_string(::getpid());
  sockaddr_un address;
  if (!SocketAddress(m_path, address)) return false;
  ::unlink(m_path.c_str()); // a socket left by a dead process of the same id
  CSocket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (listener.Get() < 0 || ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return false;
  // Only the user may connect (the folder is private as well).
  if (::chmod(m_path.c_str(), 0600) != 0 || ::listen(listener.Get(), 16) != 0) {
    ::unlink(m_path.c_str());
    return false;
  }
  m_listener = listener.Release();
  m_accepting = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
  QObject::connect(m_accepting.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

void CInstanceServer::Accept() {
  for (;;) {
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return; // none pending any more
    }
    if (!PeerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    new CConnection(fd, *this); // a child of the server; it ends itself
  }
}

void CInstanceServer::Serve(CConnection& connection) {
  std::string& received = connection.Received();
  for (;;) {
    char buffer[4096];
    const ssize_t got = ::recv(connection.Fd(), buffer, sizeof buffer, 0);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
      if (instance::Decode(received).status != instance::DecodeStatus::NeedMore) break;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // the rest comes later
    connection.End(); // the peer closed before its request was complete
    return;
  }
  // The request is complete: nothing more is read, and the time-out cannot
  // end the connection while a handler's dialog runs its own event loop.
  connection.Stop();
  const instance::Decoded decoded = instance::Decode(received);
  if (decoded.status == instance::DecodeStatus::Bad) {
    connection.End();
    return;
  }
  std::optional<std::string> reply;
  const std::string& payload = decoded.frame.payload;
  switch (decoded.frame.kind) {
    case instance::Kind::GetUserName: {
      CString name = m_handler.LoggedInUserName();
      if (name.GetLength() >= static_cast<int>(instance::kMaxUserNameUnits)) name = name.Left(255);
      reply = instance::EncodeText(name);
      break;
    }
    case instance::Kind::Activate:
      m_handler.ActivateMainWindow();
      reply = std::string();
      break;
    case instance::Kind::CopyData:
      if (std::optional<CDisplaySearchRequest> request = instance::DecodeCopyData(payload))
        reply = instance::EncodeNumber(m_handler.OnDisplayRequest(*request) ? 1 : 0);
      break;
    case instance::Kind::DdeCommand:
      if (std::optional<CString> command = instance::DecodeText(payload, instance::kMaxDdeCommandUnits))
        reply = instance::EncodeNumber(m_handler.OnDdeCommand(*command) ? 1 : 0);
      break;
    case instance::Kind::WidgetGeometry: {
      // Printable ASCII only: the name is matched, never interpreted further.
      const bool plain = std::all_of(payload.begin(), payload.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      reply = plain ? m_handler.WidgetGeometry(payload) : std::string();
      if (reply->size() > instance::kMaxReplyBytes) reply->resize(instance::kMaxReplyBytes);
      break;
    }
    case instance::Kind::PaneLayout:
      reply = m_handler.PaneLayout();
      if (reply->size() > instance::kMaxReplyBytes) reply->resize(instance::kMaxReplyBytes);
      break;
    case instance::Kind::Reply: break;
  }
  if (reply) {
    // A reply is a few kilobytes at most: it fits into the socket's
    // buffer, and a peer that reads nothing holds us up no longer than this.
    const int flags = ::fcntl(connection.Fd(), F_GETFL);
    if (flags >= 0) ::fcntl(connection.Fd(), F_SETFL, flags & ~O_NONBLOCK);
    const timeval timeout{1, 0};
    ::setsockopt(connection.Fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    (void)SendAll(connection.Fd(), instance::Encode(instance::Kind::Reply, *reply));
  }
  connection.End(); // closing after the reply: the peer still reads it
}

std::vector<std::string> FindRunningInstances(const std::string& folder) {
  struct Found {
    std::string path;
    timespec since;
  };
  std::vector<Found> found;
  if (folder.empty()) return {};
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (!name.starts_with(kSocketPrefix)) continue;
      const std::string path = folder + "/" + name;
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) continue;
      found.push_back({path, info.st_mtim});
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.since.tv_sec != b.since.tv_sec) return a.since.tv_sec < b.since.tv_sec;
    if (a.since.tv_nsec != b.since.tv_nsec) return a.since.tv_nsec < b.since.tv_nsec;
    return a.path < b.path;
  });
  std::vector<std::string> running;
  for (const Found& f : found) {
    int error = 0;
    if (ConnectTo(f.path, &error).Get() >= 0) running.push_back(f.path);
    else if (error == ECONNREFUSED) ::unlink(f.path.c_str()); // left by an instance that ended without tidying up
  }
  return running;
}

std::optional<CString> AskUserName(const std::string& socketPath) {
  std::optional<instance::Frame> reply = Exchange(socketPath, instance::Kind::GetUserName, {});
  if (!reply) return std::nullopt;
  return instance::DecodeText(reply->payload, instance::kMaxUserNameUnits);
}

bool SendDisplayRequest(const std::string& socketPath, const CDisplaySearchRequest& request) {
  std::optional<instance::Frame> reply =
      Exchange(socketPath, instance::Kind::CopyData, instance::EncodeCopyData(request));
  return reply && instance::DecodeNumber(reply->payload).has_value();
}

bool SendActivate(const std::string& socketPath) {
  std::optional<instance::Frame> reply = Exchange(socketPath, instance::Kind::Activate, {});
  return reply && reply->payload.empty();
}

std::optional<bool> SendDdeCommand(const std::string& socketPath, const CString& command) {
  if (command.GetLength() >= static_cast<int>(instance::kMaxDdeCommandUnits) || command.Find(u'\0') >= 0)
    return std::nullopt;
  std::optional<instance::Frame> reply =
      Exchange(socketPath, instance::Kind::DdeCommand, instance::EncodeText(command));
  if (!reply) return std::nullopt;
  std::optional<std::uint32_t> result = instance::DecodeNumber(reply->payload);
  if (!result) return std::nullopt;
  return *result != 0;
}

std::optional<std::string> AskWidgetGeometry(const std::string& socketPath, const std::string& name) {
  if (name.size() > instance::kMaxWidgetNameBytes) return std::nullopt;
  std::optional<instance::Frame> reply = Exchange(socketPath, instance::Kind::WidgetGeometry, name);
  if (!reply) return std::nullopt;
  return reply->payload;
}

std::optional<std::string> AskPaneLayout(const std::string& socketPath) {
  std::optional<instance::Frame> reply = Exchange(socketPath, instance::Kind::PaneLayout, {});
  if (!reply) return std::nullopt;
  return reply->payload;
}
