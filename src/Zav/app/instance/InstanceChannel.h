#pragma once
// How the instances of one user find and talk to each other: a private
// folder of the user (<XDG_RUNTIME_DIR>/zav, else <cache home>/zav-instance,
// never the shared temporary folder), the single-instance lock in it and one
// local socket per running instance. Other users never share the folder, and
// a running instance answers only peers of its own user.
#include "app/instance/DisplaySearchRequest.h"
#include "platform/CString.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

// The folder, created 0700 when missing; empty when it is not safely ours
// (another owner, a link, group or other access), and *problem then names
// the folder and the reason, for the user.
std::string InstanceFolder(std::string* problem = nullptr);

// The single-instance marker: an exclusive lock on <folder>/instance.lock,
// held for the whole run. Held() is false when another instance has it.
class CInstanceLock {
 public:
  explicit CInstanceLock(const std::string& folder);
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// What a running instance answers to the others.
class IInstanceRequests {
 public:
  virtual ~IInstanceRequests() = default;
  virtual CString LoggedInUserName() = 0;
  virtual void ActivateMainWindow() = 0;
  virtual bool OnDisplayRequest(const CDisplaySearchRequest& request) = 0;
  virtual bool OnDdeCommand(const CString& command) = 0;
  // Where the panes of the main view are, for tests and support (empty
  // without a main view).
  virtual std::string PaneLayout() { return {}; }
  // Where a shown control is on the screen, for tests and support (see
  // instance::Kind::WidgetGeometry; empty when none is shown).
  virtual std::string WidgetGeometry(const std::string& name) {
    (void)name;
    return {};
  }
};

// The running instance's end: a Unix socket <folder>/instance-<pid>.
// Requests are read without blocking the event loop and handled on its
// thread. Plain sockets with notifiers of the event loop, not Qt's network
// module: that module and the libraries it brings would be bound at every
// start for these few bytes.
class CInstanceServer : public QObject {
 public:
  CInstanceServer(std::string folder, IInstanceRequests& handler);
  ~CInstanceServer() override;
  bool Listen();
  std::string SocketPath() const { return m_path; }

 private:
  class CConnection;
  void Accept();
  void Serve(CConnection& connection);

  std::string m_folder;
  std::string m_path;
  IInstanceRequests& m_handler;
  int m_listener = -1;
  std::unique_ptr<QSocketNotifier> m_accepting;
};

// The second instance's end. Sockets of running instances, oldest first;
// sockets that nobody answers any more are removed.
std::vector<std::string> FindRunningInstances(const std::string& folder);
std::optional<CString> AskUserName(const std::string& socketPath);
bool SendDisplayRequest(const std::string& socketPath, const CDisplaySearchRequest& request);
bool SendActivate(const std::string& socketPath);
std::optional<bool> SendDdeCommand(const std::string& socketPath, const CString& command);
std::optional<std::string> AskPaneLayout(const std::string& socketPath);
std::optional<std::string> AskWidgetGeometry(const std::string& socketPath, const std::string& name);
