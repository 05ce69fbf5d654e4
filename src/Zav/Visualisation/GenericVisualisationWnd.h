#pragma once
// The one interface through which a host drives any of its views: the
// search shown and what of it the view last built from, the host, the text
// formatter, and the archived appearance (colours, availability and the
// hint texts the host fills). It is mixed into each view's QWidget.
#include "Output/TripStringFormatter.h"
#include "Visualisation/VisualisationPicture.h"
#include "Visualisation/VisualisationTypes.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Archive.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class CKCBusyProgressCtrl;
class CToolTipHandler;
class CZavVisualisationAbstractDlg;
class QWidget;

// What UpdateSearchState reads of a search and compares with the last build.
struct SearchCounts {
  LONG hitCount = -1;
  LONG rechercheId = -1;
  ClusterStateType clusterState = NotClustered;
  LONG timeSliceCount = -1; // of cluster 0, -1 while there are no clusters
  // The recherche id tells nothing about the content: it is not compared.
  bool SameContent(const SearchCounts& other) const {
    return hitCount == other.hitCount && timeSliceCount == other.timeSliceCount &&
           clusterState == other.clusterState;
  }
};
// Reads the counts of search (null: the defaults); a failed read throws _com_error.
SearchCounts ReadSearchCounts(IZavSuche* search);
// The cluster views' data state from a search's counts and its cluster count.
int ClusterDataState(IZavSuche* search);

class IGenericVisualisationWnd {
 public:
  class State {
   public:
    State();
    // Colours, then the texts in key order; loading overwrites by key and keeps the others.
    void Serialize(CArchive& ar);

    bool m_bAvailable = true;
    COLORREF m_crBack = 0;
    COLORREF m_crSelBack = 0;
    COLORREF m_crFore = 0;
    COLORREF m_crHoverLabel = 0;
    SelectionColors m_selColors;
    COLORREF m_crFill = 0;
    COLORREF m_crFillNoFocus = 0;
    COLORREF m_crLine = 0;
    COLORREF m_crSolid = 0;
    std::map<int, QString> m_texts;
  };

  IGenericVisualisationWnd();
  virtual ~IGenericVisualisationWnd();
  IGenericVisualisationWnd(const IGenericVisualisationWnd&) = delete;
  IGenericVisualisationWnd& operator=(const IGenericVisualisationWnd&) = delete;

  // Archives the appearance; after loading every colour goes through its setter.
  virtual void Serialize(CArchive& ar);
  // Keeps the search, then ResetData.
  virtual void SetSearch(IZavSuche* search);
  virtual void ResetData() = 0;
  // The client size of the window; a height of 0 reads as 200.
  virtual zui::Size GetPictureSize() const;

  virtual void SetBackColor(COLORREF c) { m_visState.m_crBack = c; }
  COLORREF GetBackColor() const { return m_visState.m_crBack; }
  virtual void SetSelBackColor(COLORREF c) { m_visState.m_crSelBack = c; }
  COLORREF GetSelBackColor() const { return m_visState.m_crSelBack; }
  COLORREF GetMixedBackColor() const { return zvis::MixBackColor(m_visState.m_crBack, m_visState.m_crSelBack); }
  virtual void SetForeColor(COLORREF c) { m_visState.m_crFore = c; }
  COLORREF GetForeColor() const { return m_visState.m_crFore; }
  virtual void SetHoverLabelColor(COLORREF c) { m_visState.m_crHoverLabel = c; }
  COLORREF GetHoverLabelColor() const { return m_visState.m_crHoverLabel; }
  virtual void SetSelectionColors(const SelectionColors& colors) { m_visState.m_selColors = colors; }
  const SelectionColors* GetSelectionColors() const { return &m_visState.m_selColors; }
  virtual void SetFillColor(COLORREF c) { m_visState.m_crFill = c; }
  COLORREF GetFillColor() const { return m_visState.m_crFill; }
  virtual void SetFillColorNoFocus(COLORREF c) { m_visState.m_crFillNoFocus = c; }
  COLORREF GetFillColorNoFocus() const { return m_visState.m_crFillNoFocus; }
  virtual void SetLineColor(COLORREF c) { m_visState.m_crLine = c; }
  COLORREF GetLineColor() const { return m_visState.m_crLine; }
  virtual void SetSolidColor(COLORREF c) { m_visState.m_crSolid = c; }
  COLORREF GetSolidColor() const { return m_visState.m_crSolid; }

  bool IsAvailable() const { return m_visState.m_bAvailable; }
  void SetAvailable(bool available) { m_visState.m_bAvailable = available; }
  // One of zvis::DataState.
  virtual int GetDataState() = 0;
  // Paints the current picture into dc (null rect: the client rectangle).
  virtual void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) = 0;
  // What DrawToDC paints now at size (the window's size) on the back colour,
  // kept apart from the view for a later paste (title: its SVG's); null for
  // an empty size. By default painted now; a view whose drawing data copies
  // cheaply gives that copy, drawn at the paste.
  virtual std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title);

  void SetText(int key, const QString& text) { m_visState.m_texts[key] = text; }
  QString GetText(int key) const;
  // Text 0 while unavailable, else the text of the data state (none when ready).
  QString GetHintText();
  // Takes up the search's counts; m_dirty 1 when the search or its content changed.
  void UpdateSearchState(IZavSuche* search);

  IZavSuche* GetSearch() const { return m_search.get(); }
  int GetDirty() const { return m_dirty; }
  void SetDirty(int dirty) { m_dirty = dirty; }
  const State& GetVisState() const { return m_visState; }

  QWidget* m_pWnd = nullptr;
  CKCBusyProgressCtrl* m_pBusyIndicator = nullptr;
  std::unique_ptr<CToolTipHandler> m_tipHandler;
  CZavVisualisationAbstractDlg* m_pHost = nullptr;
  CTripStringFormatter m_formatter;

 protected:
  CComPtr<IZavSuche> m_search;
  SearchCounts m_counts;
  int m_dirty = 0; // 0 never built, 1 changed since the last build, 2 built and current
  State m_visState;
};

// Writes text (with a blank either side) centred and word-wrapped in rect on
// an opaque back, and returns its box; nothing and an empty box for an empty
// text or one that needs the whole height. measureOnly: the box only.
zui::Rect DrawHintText(zui::Dc* dc, const QString& text, const zui::Rect& rect, const QFont* font, COLORREF back,
                       bool measureOnly);
// The height DrawHintText's text takes in a rect of that width: one line or,
// wrapped where the rect is narrow, more.
int HintTextHeight(const QFont& font, const QString& text, int width);

// The hosts' appearance pass: the nine colours from the colour options
// (option reads the settings store; -1 in a selection colour is the system's).
void ApplyVisualisationColours(IGenericVisualisationWnd& view, const std::function<COLORREF(int option)>& option);
