#include "app/instance/InstanceChannel.h"

#include "app/instance/InstanceProtocol.h"
#include "platform/KnownFolders.h"
#include "utility/Paths.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

bool PeerIsSameUser(QLocalSocket& socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::geteuid();
}

// One request and its reply, blocking (the second instance has no window
// yet that could freeze).
std::optional<instance::Frame> Exchange(const std::string& socketPath, instance::Kind kind, std::string_view payload) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath));
  if (!socket.waitForConnected(kPeerTimeoutMs)) return std::nullopt;
  const std::string request = instance::Encode(kind, payload);
  socket.write(request.data(), static_cast<qint64>(request.size()));
  if (!socket.waitForBytesWritten(kPeerTimeoutMs)) return std::nullopt;
  std::string received;
  for (;;) {
    instance::Decoded decoded = instance::Decode(received);
    if (decoded.status == instance::DecodeStatus::Bad) return std::nullopt;
    if (decoded.status == instance::DecodeStatus::Complete) {
      if (decoded.frame.kind != instance::Kind::Reply) return std::nullopt;
      return decoded.frame;
    }
    if (!socket.waitForReadyRead(kPeerTimeoutMs)) return std::nullopt;
    received += socket.readAll().toStdString();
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

CInstanceServer::CInstanceServer(std::string folder, IInstanceRequests& handler)
    : m_folder(std::move(folder)), m_handler(handler) {}

CInstanceServer::~CInstanceServer() {
  if (m_server) {
    m_server->close();
    ::unlink(m_path.c_str());
  }
}

bool CInstanceServer::Listen() {
  if (m_folder.empty()) return false;
  m_path = m_folder + "/" + kSocketPrefix + std::to_string(::getpid());
  ::unlink(m_path.c_str()); // a socket left by a dead process of the same id
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(QString::fromStdString(m_path))) {
    m_server.reset();
    return false;
  }
  QObject::connect(m_server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
  return true;
}

void CInstanceServer::Accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    // A peer that sends nothing, or too slowly, is let go.
    QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
    auto received = std::make_shared<std::string>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] { Serve(socket, received); });
    if (socket->bytesAvailable() > 0) Serve(socket, received);
  }
}

void CInstanceServer::Serve(QLocalSocket* socket, const std::shared_ptr<std::string>& received) {
  *received += socket->readAll().toStdString();
  const instance::Decoded decoded = instance::Decode(*received);
  if (decoded.status == instance::DecodeStatus::NeedMore) return;
  if (decoded.status == instance::DecodeStatus::Bad) {
    socket->abort();
    return;
  }
  received->clear();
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
    case instance::Kind::Reply: break;
  }
  if (!reply) {
    socket->abort();
    return;
  }
  const std::string frame = instance::Encode(instance::Kind::Reply, *reply);
  socket->write(frame.data(), static_cast<qint64>(frame.size()));
  socket->disconnectFromServer(); // after the reply has been written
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
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(f.path));
    if (probe.waitForConnected(kPeerTimeoutMs)) {
      running.push_back(f.path);
      probe.abort();
    } else if (probe.error() == QLocalSocket::ConnectionRefusedError) {
      ::unlink(f.path.c_str()); // left by an instance that ended without tidying up
    }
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
