#pragma once
// One instantiated layout seen as panes addressed by frame id, and the record
// of a search tab's exchangeable panes that its history moves in and out.
#include "FrameManager/FMFrameInfo.h"

#include <QString>

#include <array>

class CFMDialogBase;
class CFMSplitterBase;
class CFMFrameInfoDialog;
class CFMFrameInfoSplitter;

// True when the object's class, or a base of it, has that name (the part
// after the last "::"): panes are checked by class without including them.
bool FrameIsOf(const QObject* object, const char* className);

class CFrameSetInfo {
 public:
  explicit CFrameSetInfo(CFMFrameInfo* root = nullptr) : m_root(root) {}
  virtual ~CFrameSetInfo() = default;

  CFMFrameInfo* GetRoot() const { return m_root; }
  CFMDialogBase* GetDialog(int frameId) const;
  CFMSplitterBase* GetSplitter(int frameId) const;
  CFMFrameInfoDialog* GetDialogNode(int frameId) const;
  CFMFrameInfoSplitter* GetSplitterNode(int frameId) const;
  CFMFrameInfo* FindNode(int nodeId) const;
  bool ContainsWnd(const QWidget* window) const;

 protected:
  CFMFrameInfo* m_root;
};

// What the panes of a tab do when their set is captured or moved back.
class ITabPaneHooks {
 public:
  virtual ~ITabPaneHooks() = default;
  // Visualisation and extra features: keep the current tab choice in the settings.
  virtual void StoreTabChoice() {}
  // List, text and attachment panes: refresh after being moved into a layout.
  virtual void RefreshAfterRebind() {}
};

class CTabPaneSet {
 public:
  // The places, in record order.
  enum Place {
    Statistics, List, Text, Attachment, Entity, Visualisation, ExtraFeatures, SearchSettings,
    SimilarImageParameter, GeocodingTreffer, SimilarTreffer, PlaceCount
  };
  struct PlaceInfo {
    const char* className;
    int frameId;
  };
  static const PlaceInfo& Info(Place place);

  CTabPaneSet() { Clear(); }
  explicit CTabPaneSet(CFMFrameInfo* root) : CTabPaneSet() { Capture(root); }

  void Clear() { m_panes.fill(nullptr); }
  void Capture(CFMFrameInfo* root);
  void EnableAll(bool enable);
  void CaptureFresh(CFMFrameInfo* root);
  void Rebind(CFMFrameInfo* root);
  bool UpdateAppearance();
  CFMDialogBase* Get(Place place) const { return m_panes[place]; }

 private:
  std::array<CFMDialogBase*, PlaceCount> m_panes;
};

// One step of a search tab's history: its panes and what it showed.
class CHistoryEntry {
 public:
  CHistoryEntry(const CTabPaneSet& panes, const QString& text, int kind)
      : m_panes(panes), m_heading(text), m_caption(text), m_kind(kind) {}
  CHistoryEntry(const CHistoryEntry&) = default;
  CHistoryEntry& operator=(const CHistoryEntry&) = default;
  virtual ~CHistoryEntry() = default;
  // Hooks with the layout root; nothing in the framework.
  virtual void Save(CFMFrameInfo*) {}
  virtual void Restore(CFMFrameInfo*) {}

  CTabPaneSet m_panes;
  QString m_heading;
  QString m_caption;
  std::array<int, 4> m_values{-1, -1, -1, -1};
  int m_kind;
};
