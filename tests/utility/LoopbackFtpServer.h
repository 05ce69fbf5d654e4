#pragma once
// A tiny FTP server on 127.0.0.1 for the transfer tests: one control
// connection at a time, passive mode only, files served from a map and
// uploads kept in another.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackFtpServer {
 public:
  // A silent server accepts connections but never answers. A login starts in
  // the `home` directory.
  explicit LoopbackFtpServer(std::map<std::string, std::string> files, bool silent = false,
                             std::string home = "/")
      : m_files(std::move(files)), m_silent(silent), m_home(std::move(home)) {
    m_listener = Listen(&m_port);
    m_thread = std::thread([this] { Run(); });
  }
  ~LoopbackFtpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
  }
  unsigned short Port() const { return m_port; }
  // Every command line received, "USER x", "PASS y", ...
  std::vector<std::string> Commands() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
  }

  // Every file stored by an upload, by its full path.
  std::map<std::string, std::string> Uploads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploads;
  }

  // A port on which nothing listens.
  static unsigned short ClosedPort() {
    unsigned short port = 0;
    const int fd = Listen(&port);
    ::close(fd);
    return port;
  }

 private:
  static int Listen(unsigned short* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 4);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    *port = ntohs(addr.sin_port);
    return fd;
  }
  // Waits for a connection while the server runs; -1 when stopped.
  int Accept(int listener) {
    while (!m_stop) {
      pollfd pfd{listener, POLLIN, 0};
      if (::poll(&pfd, 1, 50) > 0) return ::accept(listener, nullptr, nullptr);
    }
    return -1;
  }
  static void Send(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (!m_stop) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      if (::recv(fd, &c, 1, 0) != 1) return false;
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line += c;
    }
    return false;
  }
  std::string Resolve(const std::string& cwd, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return cwd == "/" ? "/" + name : cwd + "/" + name;
  }
  bool IsDirectory(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back(); // "CWD /pub/" names /pub
    if (path == "/") return true;
    for (const auto& [file, _] : m_files)
      if (file.rfind(path + "/", 0) == 0) return true;
    return false;
  }

  void Run() {
    while (!m_stop) {
      const int control = Accept(m_listener);
      if (control < 0) return;
      Serve(control);
      ::close(control);
    }
  }

  void Serve(int control) {
    if (m_silent) {
      std::string ignored;
      while (ReadLine(control, ignored)) {
      }
      return;
    }
    Send(control, "220 loopback ready\r\n");
    std::string cwd = m_home;
    int passive = -1;
    std::string line;
    while (ReadLine(control, line)) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(line);
      }
      const std::string verb = line.substr(0, line.find(' '));
      const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
      if (verb == "USER") {
        Send(control, "331 password please\r\n");
      } else if (verb == "PASS") {
        Send(control, "230 logged in\r\n");
      } else if (verb == "PWD") {
        Send(control, "257 \"" + cwd + "\"\r\n");
      } else if (verb == "CWD") {
        const std::string target = Resolve(cwd, arg);
        if (IsDirectory(target)) {
          cwd = target.size() > 1 && target.back() == '/' ? target.substr(0, target.size() - 1) : target;
          Send(control, "250 ok\r\n");
        } else {
          Send(control, "550 no such directory\r\n");
        }
      } else if (verb == "TYPE") {
        Send(control, "200 type set\r\n");
      } else if (verb == "PASV") {
        if (passive >= 0) ::close(passive);
        unsigned short port = 0;
        passive = Listen(&port);
        Send(control, "227 Entering Passive Mode (127,0,0,1," + std::to_string(port >> 8) + "," +
                          std::to_string(port & 0xFF) + ")\r\n");
      } else if (verb == "SIZE") {
        const auto file = m_files.find(Resolve(cwd, arg));
        Send(control, file == m_files.end() ? "550 not found\r\n" : "213 " + std::to_string(file->second.size()) + "\r\n");
      } else if (verb == "RETR") {
        const auto file = m_files.find(Resolve(cwd, arg));
        if (file == m_files.end() || passive < 0) {
          Send(control, "550 not found\r\n");
          continue;
        }
        Send(control, "150 opening binary connection\r\n");
        const int data = Accept(passive);
        if (data >= 0) {
          Send(data, file->second);
          ::close(data);
        }
        ::close(passive);
        passive = -1;
        Send(control, "226 done\r\n");
      } else if (verb == "STOR") {
        if (passive < 0) {
          Send(control, "425 no data connection\r\n");
          continue;
        }
        Send(control, "150 ready for data\r\n");
        std::string received;
        const int data = Accept(passive);
        if (data >= 0) {
          char buffer[4096];
          ssize_t n = 0;
          while ((n = ::recv(data, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<size_t>(n));
          ::close(data);
        }
        ::close(passive);
        passive = -1;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_uploads[Resolve(cwd, arg)] = received;
        }
        Send(control, "226 stored\r\n");
      } else if (verb == "QUIT") {
        Send(control, "221 bye\r\n");
        break;
      } else {
        Send(control, "502 not implemented\r\n");
      }
    }
    if (passive >= 0) ::close(passive);
  }

  std::map<std::string, std::string> m_files;
  bool m_silent = false;
  std::string m_home;
  int m_listener = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<std::string> m_commands;
  std::map<std::string, std::string> m_uploads;
  std::thread m_thread;
};
