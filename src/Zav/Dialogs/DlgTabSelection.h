#pragma once
// The choice of the open search tab in which a new search runs, asked when
// every tab of the search's kind is open. The names come in the caller's
// order; in German, French and Italian the list shows them sorted, in
// English as given. The chosen index is the one of the caller's array.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QStringList>

class QListWidget;

class CDlgTabSelection : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 701;
  static constexpr UINT IDC_TABS = 1377;

  CDlgTabSelection(const QStringList& tabNames, QWidget* parent = nullptr);

  // The index of the chosen name in the array, -1 until OK chose one.
  int ChosenIndex() const { return m_chosen; }
  QListWidget* List() const { return m_list; }

  // Closes only with a tab chosen; without one says so and stays open.
  void accept() override;

 private:
  QListWidget* m_list = nullptr; // a child of the dialog
  int m_chosen = -1;
};
