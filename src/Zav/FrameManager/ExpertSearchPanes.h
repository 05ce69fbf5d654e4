#pragma once
// What the expert search pane (frame 140) and the search center (frame 139)
// ask of each other: the pane composes its rows into the center's term
// before a search and splits a loaded term into its rows, always with the
// server's part on workers; it reads and writes the center's term, its
// session, the chosen sources and time band.
// Middleware objects travel as IUnknown: each side asks for its interface.
#include "platform/com/ComPtr.h"

#include <QString>

#include <functional>
#include <vector>

struct IUnknown;
class CZavTextInputCtrl;

class IExpertSearchPane {
 public:
  virtual ~IExpertSearchPane() = default;
  // The session (IZavRecherche) and the display mode of the tab.
  virtual void SetRecherche(IUnknown* session, int mode) = 0;
  // The open pane has made its rows (before, a term stands as it is typed).
  virtual bool HasRows() = 0;
  // The moves of a term between the center and the rows, their server calls
  // on workers: done runs later on the user interface's thread with the term and
  // flag to take (changed false: the term stays as it was, or for a search
  // the pane has said why it cannot run), never for a step a newer one
  // replaced or when the pane is gone. NotNeeded: nothing to ask the server
  // (done is not called); NotStarted: no worker took the step.
  enum class TermStep { NotNeeded, Started, NotStarted };
  using TermStepDone = std::function<void(bool changed, const QString& term, int fuzzy)>;
  // A loaded template's term: split into the open pane's rows, or its fuzzy
  // operator taken into the flag while the pane is closed.
  virtual TermStep StartTemplateTerm(const QString& term, bool open, TermStepDone done) = 0;
  // Before a search: the open pane's rows composed into the term, or the
  // closed pane's flag put back into it.
  virtual TermStep StartSearchTerm(const QString& term, int fuzzy, bool open, TermStepDone done) = 0;
  virtual bool IsTermStepRunning() = 0;
  // The rows emptied, each keeping its field.
  virtual void ResetRows() = 0;
  virtual int GetFuzzy() = 0;
  virtual void SetFuzzy(int fuzzy) = 0;
  virtual int GetRelevance() = 0;
  virtual void SetRelevance(int relevance) = 0;
};

class IExpertSearchHost {
 public:
  virtual ~IExpertSearchHost() = default;
  virtual QString GetExpertTerm() = 0;
  virtual void SetExpertTerm(const QString& term) = 0;
  // Expands references to earlier results ("#1" …) in a term.
  virtual void ResolveExpertReferences(QString& term) = 0;
  // The session (IZavRecherche, counted), null when none is bound.
  virtual CComPtr<IUnknown> ExpertSession() = 0;
  // The connection (IZavConnection) whose field calculation the pane asks.
  virtual CComPtr<IUnknown> ExpertConnection() = 0;
  // The chosen sources (IZavQuelle each).
  virtual std::vector<CComPtr<IUnknown>> ExpertSources() = 0;
  // The time band's start and end (IZavSuchzeit), null without a band.
  virtual CComPtr<IUnknown> ExpertBandFrom() = 0;
  virtual CComPtr<IUnknown> ExpertBandTo() = 0;
  // Enter in the expert pane: the search starts.
  virtual void StartExpertSearch() = 0;
  // A step the pane started on its own (switched on or off, a title link)
  // begins or ends: the search waits for its term meanwhile.
  virtual void ExpertPaneStepRunning(bool running) { (void)running; }
  // The related-terms balloon of the search center, which the pane's rows
  // share: the word at the caret of the focused text input (empty, null and
  // -1 without one), the balloon shown for a word as related terms or as
  // synonyms, closed, and given the keyboard when it has entries.
  virtual QString ExpertCaretWord(CZavTextInputCtrl*& control, int& start, int& end) = 0;
  virtual void ShowExpertRelated(const QString& word, CZavTextInputCtrl* control, int start, int end, bool synonyms) = 0;
  virtual void CloseExpertRelated() = 0;
  virtual void FocusExpertRelated() = 0;
  virtual bool ExpertRelatedHasFocus() = 0;
};
