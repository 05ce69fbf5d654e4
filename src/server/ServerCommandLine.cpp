/*
 * Turns the argument list of zavserver into a CommandLine, or throws CommandLineError with a text
 * fit to print. ParseCommandLine walks the list once from left to right, writing server settings
 * into line.options and one-off commands into fields of their own; Number, FeedRate and
 * ReadPackage convert and check single values on the way. Rules that span several options are
 * tested after the loop, so they do not depend on the order of the options. HelpText is a fixed
 * text that has to be kept in step with the parser by hand.
 */
#include "server/ServerCommandLine.h"

#include "server/auth/UserDirectory.h"
#include "server/protocol/UpdatePackage.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace zav::server {
namespace {

// Accepts text only when all of it is one number from low to high, both included. std::stoll stops
// at the first character it cannot use and reports in used how far it came: "80x" gives 80 with
// used 2, but the size is 3, so it is refused. Leading spaces and a plus sign pass, since
// std::stoll accepts them.
long long Number(const std::string& option, const std::string& text, long long low, long long high) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size() && value >= low && value <= high) return value;
  } catch (const std::exception&) {
  }
  // Text that is no number, a number too large for long long and one outside the range all end
  // here, because the handler above swallows what std::stoll throws. The throw must stay outside
  // the try: CommandLineError is a std::exception too and would be swallowed with the rest.
  throw CommandLineError(option + " expects a number from " + std::to_string(low) + " to " + std::to_string(high));
}

// "N/MIN": N messages every MIN minutes (a plain N: every minute).
FeedOptions FeedRate(const std::string& option, const std::string& text, FeedOptions feed) {
  // For "20/5" slash is 2, so the count comes from "20" and the minutes from "5". Without a slash,
  // substr(0, npos) is the whole text. "20/" leaves nothing for the minutes, which Number refuses.
  // The upper limit of 10080 minutes is seven days.
  const std::size_t slash = text.find('/');
  feed.count = Number(option, text.substr(0, slash), 1, 100000);
  feed.minutes = slash == std::string::npos ? 1 : Number(option, text.substr(slash + 1), 1, 10080);
  // The other fields are handed back as they came in, so a file named earlier by --feed-from is
  // kept.
  return feed;
}

// The update package, read whole (at most what a client takes).
std::string ReadPackage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) {
    // 256 shifted left by 20 bits is 268435456 bytes; a package of exactly this size is still
    // accepted.
    constexpr std::size_t kMax = std::size_t{256} << 20;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.bad() && bytes.size() <= kMax) return bytes;
  }
  throw CommandLineError("--update-package: cannot read " + path + " (or it is larger than 256 MiB)");
}

} // namespace

std::string HelpText() {
  // In a raw string literal, line breaks and quotes come out as typed, and a closing parenthesis
  // directly followed by a double quote ends it, so the text must not contain that pair. Defaults
  // and limits are typed in here: when a bound in ParseCommandLine changes, such as the 600
  // seconds of --alarm-polling-interval, this text must change too.
  return R"(Usage: zavserver [options]

A server of the Zav protocol with a searchable news store.
Login and Globals answer on the main port, Reche on the research port that
the login names in its binding. Ctrl-C stops the server.

Store and users (files in ~/.local/share/zavserver unless given):
  --store PATH               SQLite store file (default zavserver.db there)
  --generate N               fill an empty store with N generated demo messages
                             of the 30 days up to now and the demo stories of
                             the message display
  --import FILE              load messages from a .json or plain text file
  --feed N/MIN               add N messages every MIN minutes while running
                             (generated ones, or those of --feed-from)
  --feed-from FILE           the messages the feed adds, in order (.json or text)
                             (repeatable; the format is below)
  --users PATH               user file (default zavserver-users.txt there;
                             created with a demo user on the first run)
  --demo-user NAME           name of that demo user (default demo)
  --demo-password TEXT       its first password (default demo)
  --demo-inbox               the demo user also receives its station's folders
                             in the program's inbox tab (product EMO_ZAVINB)
  --extern-provider CODE=NAME  an external source of the external search
                             (repeatable); its messages are the store's
                             messages of source CODE (import them)
  --mail-dir [USER=]DIR      the .eml files of DIR become e-mail hits (repeatable);
                             with --tls-cert and --tls-key, USER (default the
                             demo user) reads them over IMAPS on loopback with
                             that user's password, read-only, as INBOX
  --imap-port N              port of that IMAPS service (default 9993; 0 = any)
  --set-password NAME        set NAME's password from standard input and exit
  --add-user NAME            add the user NAME with a password from standard
                             input and exit (a running server sees it at once)
  --set-inactive NAME DATE   list NAME as inactive from DATE (YYYYMMDD, 1970 on;
                             - for active again) in the usage reports and exit
  --orders NAME              print the attachment orders NAME sent (kept in the
                             store file) and exit

Single sign-on (a demonstration identity provider on the main port):
  --idp                      serve the provider under /idp/: /idp/auth (the
                             authorisation-code flow with PKCE S256 for the
                             client zav-win, redirect https://localhost),
                             /idp/token, /idp/logout (back to
                             https://localhost/logout) and /idp/password; its
                             sign-in takes the user file's passwords, and
                             r_DoLogin takes its tokens (accesstoken)
  --idp-key FILE             its token signing key (default zavserver-idp.key
                             in the data folder; made, owner-only, when missing)

Network:
  --address IP               main-port address (repeatable; default 127.0.0.1)
  --port N                   main port, Login and Globals (default 8080; 0 = any)
  --research-address IP      research-port address (repeatable; default 127.0.0.1)
  --research-port N          research port, Reche (default 8081; 0 = any)
  --research-host HOST       host named in the research binding (default: the
                             first research address)
  --tls-cert FILE            PEM certificate; with --tls-key every port speaks HTTPS
  --tls-key FILE             PEM private key
  --threads N                connection threads per main-port address (default 4)
  --max-connections N        open connections per address (default 256)
  --max-connections-per-peer N  per client address (default 64)
  --max-head BYTES           memory per connection for the request head (default 32768)
  --max-body BYTES           largest request body (default 16777216)
  --timeout SECONDS          idle time-out of a kept-alive connection (default 90;
                             always above the polling interval)
  --request-timeout SECONDS  a request must arrive, and its answer leave, within
                             this (default 30)
  --search-threads N         threads for searches and hit pages (default: half
                             the usable processors, one left free at least);
                             while all are busy, a user with no search running
                             gets one more, up to 4 N (16 at least)
  --search-budget MS         a search or hit page that takes more CPU time
                             than this is stopped (default 2000; time spent
                             waiting is not counted)

Sessions and protocol:
  --max-sessions N           live sessions at most (default 1000)
  --session-idle SECONDS     a session ends after this idle time (default 3600)
  --session-address same|any a session serves only the address it signed in
                             from (same, the default) or any address
  --polling-interval SECONDS recommended polling interval (default 60)
  --alarm-polling-interval SECONDS  how often clients ask for alarm hits
                             (default 60, at most 600)
  --user-status-polling-interval SECONDS  how often stations ask whether the
                             users on their buttons are signed in (default:
                             none sent, the client keeps its 30)
  --load IP=N                load that the main address IP reports (default 10)
  --min-client-version V     refuse older clients in r_CheckUpdate
  --current-client-version V offer older (not refused) clients an update
  --update-url URL           where refused and offered clients find the update
  --update-package FILE      serve FILE at the update URL's path; offers carry its SHA-256
  --update-tampered          (tests) serve the package with one byte changed

Faults for tests (repeatable):
  --fault status:PROC:CODE:TEXT   answer PROC with this error status
  --fault http500[:PROC]          answer with HTTP 500
  --fault close[:PROC]            close the connection without an answer
  --fault short[:PROC]            cut the reply in half
  --fault swap[:PROC]             reply in the opposite byte order
  --fault pointerids[:PROC]       reply with pointer ids
  --fault after:N:status:PROC:CODE:TEXT  the same status from the N+1st call of PROC on
  --fault slow:MS[:PROC]          answer after MS milliseconds
  --fault hold[:PROC]             answer only once the faults are cleared
  --fault nostatus[:PROC]         answer without an error status (a failure without a report)
  --fault wrongstate:idp          the provider's redirect carries another state
  --fault notoken:idp             the provider's token answer has no access_token
  --fault slow:MS:idp             the provider's token answer comes after MS milliseconds
  --fault hold:idp                the provider's pages answer only once the faults are cleared

  --help                     show this text

Import format:
  A .json file (any case of the extension) holds one message object or an
  array of them. Members: "title" and/or "text" (one is required), "number"
  (positive integer; missing: the next free one), "time" (seconds since 1970,
  or "2026-02-03T04:05:06Z" or with an offset such as "+01:00"; years 1970 to
  2999; missing: now), "source" (default IMP), "section" (default VM),
  "language" (default de), "preview" (default: the text's first line),
  "preview2", "attributes" (array of texts such as "ORT=Bonn"), "pictures"
  (array of {"file": "bilder/a.png", "caption": "..."}: PNG, JPEG, GIF, PDF or
  HTML files inside the JSON file's folder; {"video": "https://..."} for a
  video and {"url": "https://..."} for a picture kept on another server, each
  with its caption). Example:
    [{"number": 1, "time": "2026-02-03T04:05:06+01:00", "source": "DPA",
      "title": "Titel", "text": "Erster Absatz.

Zweiter."}]
  Any other file is one message of plain UTF-8 text: the first non-empty line
  is the title, the rest the text, its first paragraph the preview, and the
  file's modification time the time. A file with a fault adds nothing; the
  error names the file, the message and the reason.
)";
}

// Nothing is carried out here: the caller has to act on help and on the command fields. An option
// that holds one value keeps the last one given, while repeatable ones such as --import append.
// Parsing goes on after --help, so a fault further along the line still throws.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  ServerOptions& o = line.options;
  // These tell whether an address list still holds its defaults. The first address given must drop
  // the defaults, but the second must not drop the first.
  bool mainAddressGiven = false;
  bool researchAddressGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Options without a value come first and skip the rest of the loop body. A new one belongs in
    // this group: below the line that fetches the value it would swallow the option after it.
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (option == "--update-tampered") {
      o.protocol.updateTampered = true;
      continue;
    }
    if (option == "--demo-inbox") {
      o.demoInbox = true;
      continue;
    }
    if (option == "--idp") {
      o.identityProvider = true;
      continue;
    }
    // From here on an option needs a value, so one in last place is refused. It has not been
    // compared with the known names yet, which is why the message leaves open whether it is
    // unknown or lacks its value.
    if (i + 1 >= arguments.size()) throw CommandLineError(option == "" ? "empty option" : "unknown option or missing value: " + option);
    // The increment steps over the value, so the loop goes on with the next option. The value is
    // taken as it stands, even with leading dashes: "--store --idp" names a store file "--idp" and
    // does not switch on the provider.
    const std::string& value = arguments[++i];
    // One chain, of which a single branch runs for each option. Where a number is cast to a
    // narrower type, Number has checked it first against bounds that fit that type: a port is at
    // most 65535, the largest std::uint16_t, so the cast cannot change it.
    if (option == "--store") o.storePath = value;
    else if (option == "--generate") {
      o.generate = Number(option, value, 0, 100000000);
      // Set whatever the count is, 0 included.
      o.demoStories = true;
    }
    else if (option == "--import") o.imports.push_back(value);
    else if (option == "--feed") o.feed = FeedRate(option, value, o.feed);
    else if (option == "--feed-from") o.feed.from = value;
    else if (option == "--users") o.usersPath = value;
    else if (option == "--demo-user") o.demoUser = value;
    else if (option == "--demo-password") o.demoPassword = value;
    else if (option == "--idp-key") o.providerKeyPath = value;
    else if (option == "--extern-provider") {
      const std::size_t equals = value.find('=');
      // Both sides must hold text: "=X" has equals 0, and "A=" has equals 1 with size 2. The split
      // is at the first '=', so the name may hold more of them: "A=B=C" gives the code "A" and the
      // name "B=C".
      if (equals == 0 || equals == std::string::npos || equals + 1 == value.size())
        throw CommandLineError("--extern-provider wants CODE=NAME: " + value);
      o.protocol.externProviders.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
    else if (option == "--mail-dir") {
      // USER=DIR when the text before the first '=' could be a user name.
      const std::size_t equals = value.find('=');
      // A slash before the '=' marks a path, not a user: "anna=mails" is the folder "mails" of
      // user "anna", while "/srv/a=b" is one folder with no user named. A relative folder with '='
      // in its own name, such as "mails=old", would be split; written as "./mails=old" it stays
      // whole.
      const bool named = equals != std::string::npos && equals > 0 && value.substr(0, equals).find('/') == std::string::npos;
      if (named && equals + 1 == value.size()) throw CommandLineError("--mail-dir wants [USER=]DIR: " + value);
      o.mailFolders.push_back(named ? MailFolderOption{value.substr(0, equals), value.substr(equals + 1)}
                                    : MailFolderOption{"", value});
    } else if (option == "--imap-port") o.imapPort = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
    else if (option == "--set-password") line.setPasswordFor = value;
    else if (option == "--add-user") line.addUser = value;
    else if (option == "--orders") line.ordersOf = value;
    else if (option == "--set-inactive") {
      // This option takes two values, and the test further up vouches only for the first.
      if (i + 1 >= arguments.size()) throw CommandLineError("--set-inactive wants NAME DATE");
      line.setInactiveFor = value;
      line.inactiveSince = arguments[++i];
      // The dash has to be let through before the date check, as it is no date; SetInactiveCommand
      // later turns it into an empty one. Other text must pass IsInactivityDate, so a wrong date
      // is refused before the user file is touched.
      if (line.inactiveSince != "-" && !IsInactivityDate(line.inactiveSince))
        throw CommandLineError("--set-inactive: the date must be YYYYMMDD from 1970 on, or -: " + line.inactiveSince);
    }
    else if (option == "--address") {
      if (!mainAddressGiven) o.mainAddresses.clear();
      mainAddressGiven = true;
      o.mainAddresses.push_back(value);
    } else if (option == "--research-address") {
      // The research list has its own flag, so --address alone leaves the research default in
      // place.
      if (!researchAddressGiven) o.researchAddresses.clear();
      researchAddressGiven = true;
      o.researchAddresses.push_back(value);
    } else if (option == "--port") o.mainPort = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
    else if (option == "--research-port") o.researchPort = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
    else if (option == "--research-host") o.researchHost = value;
    else if (option == "--tls-cert") line.certificateFile = value;
    else if (option == "--tls-key") line.keyFile = value;
    else if (option == "--threads") o.limits.threads = static_cast<unsigned>(Number(option, value, 1, 256));
    else if (option == "--max-connections") o.limits.maxConnections = static_cast<unsigned>(Number(option, value, 1, 100000));
    else if (option == "--max-connections-per-peer")
      o.limits.maxConnectionsPerPeer = static_cast<unsigned>(Number(option, value, 1, 100000));
    else if (option == "--max-head") o.limits.maxHeadBytes = static_cast<size_t>(Number(option, value, 4096, 1 << 24));
    else if (option == "--max-body") o.limits.maxBodyBytes = static_cast<size_t>(Number(option, value, 1024, 1LL << 31));
    else if (option == "--timeout") o.limits.idleTimeoutSeconds = static_cast<unsigned>(Number(option, value, 1, 86400));
    else if (option == "--request-timeout")
      o.limits.requestTimeoutSeconds = static_cast<unsigned>(Number(option, value, 1, 86400));
    else if (option == "--search-threads") o.searchThreads = static_cast<unsigned>(Number(option, value, 1, 256));
    else if (option == "--search-budget")
      o.protocol.searchBudgetMilliseconds = static_cast<int>(Number(option, value, 1, 3600000));
    else if (option == "--max-sessions") o.sessions.maxSessions = static_cast<size_t>(Number(option, value, 1, 1000000));
    else if (option == "--session-idle") o.sessions.idleSeconds = Number(option, value, 1, 30LL * 86400);
    else if (option == "--session-address") {
      // Without this test a misspelt value such as "Same" would count as "any", because the next
      // line compares only with "same".
      if (value != "same" && value != "any") throw CommandLineError("--session-address expects same or any");
      o.security.sessionsKeepAddress = value == "same";
    }
    else if (option == "--polling-interval")
      o.protocol.pollingIntervalSeconds = static_cast<int>(Number(option, value, 1, 65535));
    else if (option == "--user-status-polling-interval")
      o.protocol.userStatusPollingSeconds = static_cast<int>(Number(option, value, 1, 3600));
    else if (option == "--alarm-polling-interval")
      o.protocol.alarmPollingSeconds = static_cast<int>(Number(option, value, 1, 600));
    else if (option == "--min-client-version") o.protocol.minimumClientVersion = value;
    else if (option == "--current-client-version") o.protocol.currentClientVersion = value;
    else if (option == "--update-url") o.protocol.updateUrl = value;
    else if (option == "--update-package") AttachUpdatePackage(o.protocol, ReadPackage(value));
    else if (option == "--load") {
      const size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) throw CommandLineError("--load expects IP=N");
      // Number refuses an empty figure, so "IP=" throws. The lowest figure taken is -1, and the
      // upper bound is the largest int, so the cast fits. An address given again replaces its
      // earlier figure.
      o.protocol.loadByAddress[value.substr(0, equals)] =
          static_cast<int>(Number(option, value.substr(equals + 1), -1, std::numeric_limits<int>::max()));
    } else if (option == "--fault") {
      const auto fault = CFaultSwitches::Parse(value);
      // The result is empty for text that Parse cannot read, so it must be tested before it is
      // dereferenced below.
      if (!fault) throw CommandLineError("--fault: cannot read \"" + value + "\" (see --help)");
      o.faults.push_back(*fault);
    } else {
      throw CommandLineError("unknown option: " + option);
    }
  }
  // The two tests differ when exactly one of the files was given; both or neither pass. This has
  // to wait for the end of the loop, since the two options may come in either order.
  if (line.certificateFile.empty() != line.keyFile.empty())
    throw CommandLineError("--tls-cert and --tls-key go together");
  // Each test adds 0 or 1: --add-user together with --orders makes 2 and is refused, while no
  // command at all makes 0 and passes. The same command given twice still counts once, with the
  // last name kept. A further command needs its own term here.
  const int commands = !line.setPasswordFor.empty() + !line.addUser.empty() + !line.setInactiveFor.empty() +
                       !line.ordersOf.empty();
  if (commands > 1) throw CommandLineError("--set-password, --add-user, --set-inactive and --orders go one at a time");
  return line;
}

} // namespace zav::server
