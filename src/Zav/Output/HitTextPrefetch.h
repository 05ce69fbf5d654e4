#pragma once
// The message texts of a print run fetched on a worker, a few hits ahead of
// the layout. Fetching a text may wait on the server; the layout waits for
// it with a look at Cancel every few milliseconds, so a run whose next text
// is still on its way answers Cancel all the same.
#include "Output/OutputHit.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CHitTextPrefetch {
 public:
  // meta: the texts with their metadata section; ahead: how many texts the
  // worker fetches before the layout has taken them.
  CHitTextPrefetch(std::vector<std::shared_ptr<IOutputHit>> hits, bool meta, std::size_t ahead = 8);
  // Stops the worker without waiting for it: a text still on its way is
  // abandoned, and the worker ends once it has come (the program waits for
  // such workers only when it ends).
  ~CHitTextPrefetch();
  CHitTextPrefetch(const CHitTextPrefetch&) = delete;
  CHitTextPrefetch& operator=(const CHitTextPrefetch&) = delete;

  // The text of hit i (in order, each once), asking cancelled while it is not
  // there yet; nullopt once cancelled answered true.
  std::optional<CString> Take(std::size_t i, const std::function<bool()>& cancelled);

  static constexpr int kCancelLookMs = 20;

  // Waits for the workers of abandoned runs (tests; the program's end does it).
  static void WaitForAbandoned();

 private:
  struct State;
  static void Run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> m_state;
  std::thread m_worker;
};

// A hit whose text was fetched already; everything else is the hit's own.
class CFetchedTextHit : public IOutputHit {
 public:
  CFetchedTextHit(IOutputHit& hit, CString text) : m_hit(hit), m_text(std::move(text)) {}
  CString Text(bool) override { return m_text; }
  CString Titel() override { return m_hit.Titel(); }
  CString SourceName() override { return m_hit.SourceName(); }
  std::optional<OutputTime> Time() override { return m_hit.Time(); }
  std::vector<CString> MutationNames() override { return m_hit.MutationNames(); }
  CString MeldungsKey() override { return m_hit.MeldungsKey(); }
  CString Meldungsnummer() override { return m_hit.Meldungsnummer(); }
  std::vector<std::shared_ptr<IOutputAttachment>> Attachments() override { return m_hit.Attachments(); }

 private:
  IOutputHit& m_hit;
  CString m_text;
};
