#pragma once
// The interval choices of the "Time period" menu: which intervals fit the
// shown search's period and the view's width, and the menu's checkable
// entries, made afresh each time the menu opens. Its archived form is the
// choice count, the (choice, interval) pairs and the finest interval, each
// a 32-bit integer.
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Archive.h"

#include <map>

class QMenu;

class CZavVisualisationAbstractDlg;

class CControlInterval {
 public:
  void SetOwner(CZavVisualisationAbstractDlg* owner) { m_owner = owner; }
  CZavVisualisationAbstractDlg* GetOwner() const { return m_owner; }
  // current -1: the interval of the search's first slice. Empty without a
  // search or without slices; a failed read of the search throws _com_error.
  void FillChoices(IZavSuche* search, int capacity, int current, int finest);
  int GetChoiceCount() const { return static_cast<int>(m_choices.size()); }
  // -1 for an index that is no choice.
  int GetIntervalOfChoice(int choice) const;
  int GetFinestInterval() const { return m_finest; }
  const std::map<int, int>& Choices() const { return m_choices; }
  // Puts one checkable entry per choice into menu (ids from 32831 on, the
  // owner's current interval checked), in place of the ones made before.
  void FillMenu(QMenu& menu) const;
  void Serialize(CArchive& ar);
  // Reads a stored selector's data and keeps none of it.
  static void SkipStored(CArchive& ar);

 private:
  CZavVisualisationAbstractDlg* m_owner = nullptr;
  std::map<int, int> m_choices;
  int m_finest = -1;
};
