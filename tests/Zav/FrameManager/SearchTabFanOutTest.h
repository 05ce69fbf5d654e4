/*
 * Stands in for the panes of a search tab, recording calls instead of displaying anything. An
 * override passes its own name to Note, which counts the call and returns the entry where the
 * override leaves its arguments; a test then reads the entry from seen by that name. The slots of
 * Seen are shared by calls with different signatures, so what kind, parent or flag holds depends
 * on the call.
 */
#pragma once
// Panes of a search tab that note what the tab's fan-out tells them, under
// the class names the frame set's typed lookups check.
#include "FrameFixture.h"

#include "FrameManager/ProgramPanes.h"

#include <array>
#include <map>
#include <string>

namespace fanouttest {

// One kind of call a pane got: how often, and its arguments the last time.
struct Seen {
  int calls = 0;
  // Raw pointers without AddRef: tests compare them for identity, and the objects must outlive the
  // comparison.
  IUnknown* search = nullptr;
  IUnknown* parent = nullptr;
  // Starts at -1, so an entry whose call passes no number differs from one that received 0.
  int kind = -1;
  std::array<int, 4> values{};
  bool flag = false;
};

class NotingPane : public fmtest::TestPane {
  Q_OBJECT
 public:
  // Reading a name that was never noted inserts an entry with 0 calls, which leaves Total
  // unchanged. Map references survive later insertions, so a test may hold a Seen& while further
  // calls arrive.
  std::map<std::string, Seen> seen;
  Seen& Note(const std::string& what) {
    // An existing entry is reused, so the arguments of the latest call overwrite the earlier ones
    // while the count goes on.
    Seen& entry = seen[what];
    ++entry.calls;
    return entry;
  }
  int Total() const {
    int total = 0;
    for (const auto& [what, entry] : seen) total += entry.calls;
    return total;
  }
};

class CDlgSearchCenter : public NotingPane, public ISearchCenterTabPane {
  Q_OBJECT
 public:
  void UpdateSearchDescription(IUnknown* search, int kind) override {
    Seen& entry = Note("UpdateSearchDescription");
    entry.search = search;
    entry.kind = kind;
  }
};

class CDlgStatistics : public NotingPane, public IStatisticsPane {
  Q_OBJECT
 public:
  bool HasContent() override { return false; }
  void SetSuche(IUnknown* search) override { Note("SetSuche").search = search; }
  void Rebuild() override { Note("Rebuild"); }
  // The root is kept in the parent slot, apart from SetSuche, which notes only a search under its
  // own name.
  void SetListSuche(IUnknown* search, IUnknown* root, int kind) override {
    Seen& entry = Note("SetListSuche");
    entry.search = search;
    entry.parent = root;
    entry.kind = kind;
  }
};

// What the visualisation and the extra features share.
class ChartPane : public NotingPane, public virtual IChartPane {
  Q_OBJECT
 public:
  void RefreshPresentation() override { Note("RefreshPresentation"); }
  int GetDisplayValue() override { return 0; }
  void SetDisplayValue(int) override {}
  void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) override {
    Seen& entry = Note("SetSuche");
    entry.search = search;
    entry.parent = parent;
    entry.kind = mode;
    entry.values = values;
  }
  void SetClusterParent(IUnknown* search, IUnknown* parent) override {
    Seen& entry = Note("SetClusterParent");
    entry.search = search;
    entry.parent = parent;
  }
  // The number of arrivals goes into kind and the active-tab flag into flag: a call with 5 and
  // true reads back as kind 5, flag true.
  void OnNewTreffer(IUnknown* search, int count, bool activeTab) override {
    Seen& entry = Note("OnNewTreffer");
    entry.search = search;
    entry.kind = count;
    entry.flag = activeTab;
  }
};

class CDlgVisualisation : public ChartPane, public IVisualisationPane {
  Q_OBJECT
 public:
  void Refresh() override { Note("Refresh"); }
};

class CDlgExtraFeatures : public ChartPane, public IExtraFeaturesPane {
  Q_OBJECT
 public:
  // The empty overrides and fixed answers here leave no note, so calls to them do not show up in
  // Total.
  void SetHeightLock(bool) override {}
  void FixSizeLimits() override {}
  void SetEntityState(const QVariant&) override {}
  void RebuildStatistics() override { Note("RebuildStatistics"); }
  QWidget* GetTabControl() override { return nullptr; }
  int GetFirstTabValue() override { return 0; }
  bool HasHint() override { return false; }
  void EnablePictureProperties(bool enabled) override { Note("EnablePictureProperties").flag = enabled; }
};

class CDlgExternSearch : public NotingPane, public IExternSearchPane {
  Q_OBJECT
 public:
  void UpdateLabel(IUnknown* search) override { Note("UpdateLabel").search = search; }
};

class CDlgSimilarImageParameter : public NotingPane, public IImageParameterPane {
  Q_OBJECT
 public:
  // The source search lands in parent; null there means that none was passed.
  void SetSuche(IUnknown* search, IUnknown* sourceSearch) override {
    Seen& entry = Note("SetSuche");
    entry.search = search;
    entry.parent = sourceSearch;
  }
  void SetPicturesAvailable(bool available) override { Note("SetPicturesAvailable").flag = available; }
};

class CDlgPdfViewer : public NotingPane, public IPdfViewerPane {
  Q_OBJECT
 public:
  // Reports no open document, yet a call to RefreshNavigation is still counted.
  bool IsDocumentOpen() override { return false; }
  void RefreshNavigation() override { Note("RefreshNavigation"); }
};

} // namespace fanouttest
