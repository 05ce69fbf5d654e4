#pragma once
// The in-process zavserver of the middleware benchmarks: a store in a folder
// of the benchmark with a generated corpus and the user demo (password
// geheim), and signing a connection object in as that user.
#include "middleware/session/ZavConnection.h"
#include "server/ZavServer.h"
#include "server/auth/PasswordHash.h"

#include <filesystem>
#include <string>

namespace zavbench {

// Options for a store of `messages` generated messages under root, with the demo user's file written.
inline zav::server::ServerOptions DemoServerOptions(const std::filesystem::path& root, int messages) {
  using namespace zav::server;
  ServerOptions options;
  options.storePath = (root / "news.db").string();
  options.usersPath = (root / "users.txt").string();
  options.mainPort = 0;
  options.researchPort = 0;
  options.generate = messages;
  CUserDirectory users;
  users.Put(UserRecord{"demo", HashPassword("geheim", 1000), "", "Demo", "4711", "Redaktion"});
  users.Save(options.usersPath);
  return options;
}

// Signs the connection in as demo; true when it is connected.
inline bool SignInDemo(CZavConnection& connection, CComPtr<IZavUser>& signedIn) {
  CComBSTR user(u"demo"), password(u"geheim"), info(u""), version(u"6.8.2.0"), language(u"de");
  LONG doUpdate = 0;
  BSTR url = nullptr;
  ErrorLevel level = None;
  connection.Connect(user, password, info, 1, 0, version, language, &doUpdate, &url, &signedIn, &level);
  SysFreeString(url);
  ConnectionState s = NotConnected;
  connection.get_m_State(&s);
  return s == Connected;
}

} // namespace zavbench
