#pragma once
// The Go command of the search center as a decision over its host: build
// the template, warn about a search without a term over many sources, run
// the search (or the digest of a pending request), then hand the result over
// or say that nothing was found and offer the server's suggestion. Accepting
// the suggestion runs the command once more from the start, in a loop.
// The host is the pane; tests give scripted hosts.
#include <QString>

#include <memory>

class QWidget;

// What a built template says about itself.
struct GoTemplateFacts {
  QString term;
  long sources = 0;
  bool openEnded = false; // its end is the relative time "ZULET"
};

// A search that ran: its hit count (ran false when none exists).
struct GoSearchOutcome {
  bool ran = false;
  long hits = 0;
};

class IGoHost {
 public:
  virtual ~IGoHost() = default;
  virtual bool HasSession() = 0;
  virtual void FocusGoButton() = 0;
  // A pending e-mail digest of the all-sources product (searched without a template).
  virtual bool DigestRequestPending() = 0;
  // Builds the template from the inputs; false when none could be built.
  // displayOnly: the term asks only for the index terms ("?").
  virtual bool BuildTemplate(bool& displayOnly) = 0;
  virtual GoTemplateFacts TemplateFacts() = 0;
  virtual void ShowDisplaySearch() = 0;
  virtual void StopAttachmentPane() = 0;
  virtual void EnsureSession() = 0;
  virtual GoSearchOutcome RunSearch() = 0;
  virtual GoSearchOutcome RunDigestSearch() = 0;
  // The earlier search enters the entry's list with its hit count.
  virtual void AddToHistory(long hits) = 0;
  // The server's suggestion for the template just searched, as plain text.
  virtual QString SuggestedQuery() = 0;
  virtual void ShowResult() = 0;
  virtual void SetSuchbegriff(const QString& term) = 0;
  virtual void NavigateHistory(int code) = 0;
  virtual void SetStatusInfo(const QString& text) = 0;
  virtual void Beep() = 0;
  virtual void ResetInactivityTimer() = 0;
  // Drops a pending display request (posted to the main window).
  virtual void PostDropDisplayRequest() = 0;
  // The end of a run: the tab's digest-reuse flag becomes digestReuse; the template is released.
  virtual void EndRun(bool digestReuse) = 0;
  // A display request (a digest link, a request file, the start page) asked for this search.
  virtual bool DisplayRequestPending() = 0;
  // The search was asked for from outside the pane, to open its product's
  // tab (with option 139: empty open-ended results are shown).
  virtual bool StartPageFlag() = 0;
  virtual QWidget* Owner() = 0;
  // The suggestion was taken: the round's term asks the server first (the
  // expert pane's step on a worker), and the pane runs the next round with
  // its answer. False when nothing needs asking: the next round runs now.
  virtual bool StartNextRoundLater() { return false; }
  // Whether this run is such a later round (asked once per run).
  virtual bool TakeLaterRound() { return false; }
};

// The option values one run reads.
struct GoOptions {
  bool searchWarning = true;    // 68 "Prefs\SearchWarning " (the name ends with a blank)
  long warningSourceCount = 10; // 69 "Prefs\SearchWarningSourceCount"
  bool msgNoResult = true;      // 43 "Prefs\MsgNoResult"
  bool showEmptySearches = false; // 139 "Prefs\ShowEmptySearches"
  bool digestReuseTab = true;     // 128 "Prefs\DigestReuseTab"
};

class CGoCommand {
 public:
  // alive: false once the pane is gone (checked after every modal step).
  CGoCommand(IGoHost& host, std::shared_ptr<const bool> alive) : m_host(host), m_alive(std::move(alive)) {}

  // One Go: the loop of runs. Returns false when the pane went away meanwhile.
  // running is the pane's flag (a Go while it is set is ignored); showEmpty
  // the pane's one-shot request to show an empty list, taken here.
  bool Run(bool& running, int& showEmpty, int displayMode);

 private:
  enum class Outcome { Done, Again, Gone };
  Outcome RunOnce(bool& running, int showEmpty, int displayMode);
  Outcome NoResult(bool built);
  bool Alive() const { return !m_alive || *m_alive; }

  IGoHost& m_host;
  std::shared_ptr<const bool> m_alive;
};

// Reads the options from the settings store (switching 68 off is done there too).
GoOptions ReadGoOptions();
void SwitchOffSearchWarning();
