// Saving the mail behind an e-mail hit as a mail file: a 5 MB mail fetched
// from zavserver's read-only IMAPS service on loopback (the program's way:
// the Message-ID search and BODY.PEEK[] on one connection, a private file)
// beside a plain libcurl IMAPS fetch of the same message into a file. Both
// run in this process against the same server.
#include "OffscreenBenchMain.h"

#include "Mail/ZavImap.h"
#include "server/mail/ImapListener.h"
#include "server/mail/MailFolder.h"
#include "server/mail/UserMailboxes.h"
#include "support/SelfSignedCertificate.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// The member order matters at the end of the program: listener is destroyed first, while boxes,
// which its login callback uses, still exists, and dir, which holds the mail and certificate
// files, goes last.
struct MailServer {
  QTemporaryDir dir;
  zavtest::SelfSignedCertificate identity;
  std::string caFile;
  std::unique_ptr<zav::server::CUserMailboxes> boxes;
  std::unique_ptr<zav::server::CImapListener> listener;

  MailServer() {
    const std::string folder = dir.filePath(QStringLiteral("mails")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    std::string mail = "Message-ID: <gross@example.org>\r\nFrom: a@example.org\r\nTo: b@example.org\r\n"
                       "Subject: Bericht\r\nContent-Type: text/plain\r\n\r\n";
    // Each line adds 78 bytes with its line end, so the loop stops at the first size from
    // 5,000,000 up, at most 77 bytes over it.
    const std::string line(76, 'x');
    while (mail.size() < 5 * 1000 * 1000) mail += line + "\r\n";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // ReadMailFolder reads it.
    std::ofstream(folder + "/1.eml", std::ios::binary) << mail;
    std::map<std::string, std::vector<zav::server::FolderMail>> mails;
    mails["station"] = zav::server::ReadMailFolder(folder, {}, [](const std::string&) {});
    boxes = std::make_unique<zav::server::CUserMailboxes>(
        std::move(mails), [](const std::string&, const std::string& p) { return p == "geheim"; },
        [] { return std::int64_t{0}; });
    // Port 0 lets the system pick a free port, which the benchmarks then ask for with Port(). The
    // callback captures this, so the object must stay at its address, as the static in Server()
    // does.
    listener = std::make_unique<zav::server::CImapListener>(
        "127.0.0.1", 0, identity.CertificatePem(), identity.PrivateKeyPem(),
        [this](const std::string& u, const std::string& p) { return boxes->Login(u, p); });
    caFile = identity.WriteCertificateFile(dir.path().toStdString());
  }
};

MailServer& Server() {
  static MailServer server;
  return server;
}

void BM_SaveHitToMsg(benchmark::State& state) {
  MailServer& server = Server();
  CZavImap imap(MailAccount{QStringLiteral("127.0.0.1"), QStringLiteral("station"), QStringLiteral("geheim"),
                            QStringLiteral("station@example.org"), QStringLiteral("INBOX")});
  imap.SetImapPort(server.listener->Port(), true);
  imap.SetCaFile(QString::fromStdString(server.caFile));
  for (auto _ : state) {
    const QString path = imap.SaveHitToMsg(QStringLiteral("<gross@example.org>"), QStringLiteral("INBOX"));
    if (path.isEmpty()) {
      state.SkipWithError(imap.LastError().toStdString().c_str());
      return;
    }
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * 5000000);
}

// libcurl expects the number of bytes taken and ends the transfer with a write error on any other
// count. fwrite returns whole items, hence the factor: size 1 and count 16384 give 16384.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_PlainCurlFetch(benchmark::State& state) {
  MailServer& server = Server();
  const std::string url = "imaps://127.0.0.1:" + std::to_string(server.listener->Port()) + "/INBOX;UID=1";
  const std::string path = server.dir.filePath(QStringLiteral("peer.eml")).toStdString();
  for (auto _ : state) {
    // A handle made and cleaned up in each round keeps no connection for the next, so the time
    // includes connecting, the TLS handshake and signing in.
    CURL* curl = curl_easy_init();
    FILE* file = std::fopen(path.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, "station");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "geheim");
    curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    const CURLcode result = curl_easy_perform(curl);
    // Closing writes the buffered rest to the file, so it belongs in the timed part. File and
    // handle are released before the error check, which can return early.
    std::fclose(file);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
      state.SkipWithError(curl_easy_strerror(result));
      return;
    }
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * 5000000);
}

// Wall time, because part of a fetch is spent waiting for the server, which this thread's CPU time
// would leave out.
BENCHMARK(BM_SaveHitToMsg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCurlFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  return RunOffscreenBenchmarks(argc, argv);
}
