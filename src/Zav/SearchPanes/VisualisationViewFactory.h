#pragma once
// Makes the visualisation dialog's view of a view kind, with the hint texts
// of its states: every view comes from here, so a view that is added later
// takes its tab without the dialog's tab set-up changing.
#include <QWidget>

class CZavVisualisationAbstractDlg;
class IGenericVisualisationWnd;

struct VisViewSlot {
  QWidget* widget = nullptr; // owned by the parent given
  IGenericVisualisationWnd* view = nullptr;
};

// None for a kind that has no view (yet): its tab shows a notice instead.
VisViewSlot MakeVisualisationView(int kind, QWidget* parent, CZavVisualisationAbstractDlg* host);
