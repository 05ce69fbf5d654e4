#pragma once
// An SMTP server on loopback for the mail tests: it offers STARTTLS with a
// fresh self-signed certificate (or, to test refusal, no TLS at all), takes
// AUTH PLAIN for one account, and records each mail's envelope and data.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

struct ReceivedMail {
  std::string mailFrom;
  std::vector<std::string> rcptTo;
  std::string data;
  bool overTls = false;
  bool authenticated = false;
};

class LoopbackSmtpServer {
 public:
  LoopbackSmtpServer(std::string user, std::string password, bool offerStartTls = true);
  ~LoopbackSmtpServer();
  LoopbackSmtpServer(const LoopbackSmtpServer&) = delete;
  LoopbackSmtpServer& operator=(const LoopbackSmtpServer&) = delete;

  int Port() const { return m_port; }
  // From now on the server takes only that many bytes of a mail's data and
  // then hangs up, while the client is still writing.
  void HangUpDuringData(std::size_t bytes);
  // From now on the server keeps a received mail's answer back until
  // Release: a slow server the client waits on. HoldsMail: one is held.
  void HoldAnswers();
  bool HoldsMail();
  void Release();
  // The certificate as a CA file for the client, written into the folder.
  std::string WriteCaFile(const std::string& folder) const;
  std::vector<ReceivedMail> Mails();
  // The commands the server saw, in order (AUTH lines without their secret).
  std::vector<std::string> Commands();

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
  int m_port = 0;
};

} // namespace mailtest
