/*
 * Stands in for a real chart window, keeping a log of the calls that set its colours. Each colour
 * setter first notes a short name and the value, then passes the call on to the base, so the
 * base's own handling still runs. Tests read the public fields directly: the log in call order,
 * the number of resets, and the data state they set beforehand.
 */
#pragma once
// A bare view for the window base's tests: it records which colour setters
// ran in which order and answers the data state it is given.
#include <QWidget>

#include "Visualisation/GenericVisualisationWnd.h"

#include <string>
#include <utility>
#include <vector>

class CProbeView : public QWidget, public IGenericVisualisationWnd {
 public:
  CProbeView() { m_pWnd = this; }
  void ResetData() override { ++resets; }
  int GetDataState() override { return dataState; }
  void DrawToDC(zui::Dc*, CTripStringFormatter*, const zui::Rect*) override {}
  void SetBackColor(COLORREF c) override { Note("back", c); IGenericVisualisationWnd::SetBackColor(c); }
  void SetSelBackColor(COLORREF c) override { Note("selBack", c); IGenericVisualisationWnd::SetSelBackColor(c); }
  void SetForeColor(COLORREF c) override { Note("fore", c); IGenericVisualisationWnd::SetForeColor(c); }
  void SetHoverLabelColor(COLORREF c) override { Note("hover", c); IGenericVisualisationWnd::SetHoverLabelColor(c); }
  // The log holds one colour per entry, so selectedBack stands for the whole struct there; the
  // other colours reach only the base.
  void SetSelectionColors(const SelectionColors& s) override {
    Note("selection", s.selectedBack);
    IGenericVisualisationWnd::SetSelectionColors(s);
  }
  void SetFillColor(COLORREF c) override { Note("fill", c); IGenericVisualisationWnd::SetFillColor(c); }
  void SetFillColorNoFocus(COLORREF c) override { Note("fillNoFocus", c); IGenericVisualisationWnd::SetFillColorNoFocus(c); }
  void SetLineColor(COLORREF c) override { Note("line", c); IGenericVisualisationWnd::SetLineColor(c); }
  void SetSolidColor(COLORREF c) override { Note("solid", c); IGenericVisualisationWnd::SetSolidColor(c); }

  int dataState = 0;
  int resets = 0;
  std::vector<std::pair<std::string, COLORREF>> setters;

 private:
  void Note(const char* name, COLORREF c) { setters.emplace_back(name, c); }
};
