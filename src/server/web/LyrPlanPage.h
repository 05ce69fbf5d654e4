#pragma once
// The broadcaster's plan page the hit list hands its selected hits to, with
// one plan per user. The page asks for the user's name and password once
// (its session a cookie of a random id, HttpOnly, SameSite=Lax, under
// /lyrplan/), then shows the two key lists of its address (hits without and
// with a charge) and the user's plan so far; its button adds the keys to
// that plan, and the page after it has a button that tells the program the
// import is done (the close message, or closing the window where no program
// listens). A plan is only ever shown to, and added to by, its own user.
// Bounded: a list holds at most kMaxKeys keys of kMaxKeyBytes each, a plan
// kMaxPlanKeys (the oldest make room); plans are kept in memory.
#include "server/http/HttpListener.h"
#include "server/protocol/ServerCore.h"
#include "server/web/SecretTable.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

inline constexpr char kLyrPlanImportPath[] = "/lyrplan/import";
inline constexpr char kLyrPlanLoginPath[] = "/lyrplan/login";
inline constexpr char kLyrPlanAddPath[] = "/lyrplan/add";
inline constexpr std::size_t kMaxKeys = 500;
inline constexpr std::size_t kMaxKeyBytes = 128;
inline constexpr std::size_t kMaxPlanKeys = 5000;
inline constexpr std::size_t kLyrPlanFormBytes = 8 * 1024;

class CLyrPlanPages {
 public:
  static constexpr std::int64_t kSessionSeconds = 8 * 3600;
  static constexpr std::int64_t kFormSeconds = 10 * 60;

  explicit CLyrPlanPages(CServerCore& core);

  static bool Serves(const std::string& path);
  // The answer to a request for one of the plan's paths; none for any other.
  std::optional<HttpResponse> Serve(const HttpRequest& request);
  // The user's plan, oldest key first.
  std::vector<std::string> PlanOf(const std::string& user) const;

 private:
  struct KeyLists {
    std::vector<std::string> free, charged;
  };
  struct Form {
    KeyLists keys;
    std::string user; // empty on the sign-in form
  };
  struct Session {
    std::string user;
  };

  HttpResponse Import(const HttpRequest& request);
  HttpResponse SignIn(const HttpRequest& request);
  HttpResponse Add(const HttpRequest& request);
  HttpResponse SignInForm(const KeyLists& keys, const std::string& peer, const std::string& message);
  HttpResponse ImportPage(const KeyLists& keys, const std::string& user, const std::string& peer);
  std::optional<std::string> SessionUser(const HttpRequest& request);
  std::string PlanHtml(const std::string& user) const;
  void Log(const std::string& line, const std::string& peer);

  CServerCore& m_core;
  CSecretTable<Session> m_sessions{kSessionSeconds, 1000, 50};
  CSecretTable<Form> m_forms{kFormSeconds, 1000, 20};
  mutable std::mutex m_mutex; // guards m_plans
  std::map<std::string, std::vector<std::string>> m_plans;
};

} // namespace zav::server
