#pragma once
// The display-search window (dialog 186): the index terms that match a
// search term, each with the number of messages that hold it. The user
// picks terms; "Übernehmen" joins them with " ODER ", each with the field
// prefix of the displayed term ("TI=" of "TI=wirt*"), and the caller puts
// the text into the search term. The sort order (column and direction) is
// shared by every such window of the program run.
#include "Controls/dialogs/DialogX.h"
#include "middleware/interfaces/IZavDisplay.h"
#include "platform/com/ComPtr.h"

#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

class CDisplaySearchWnd : public CDialogX {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 186;
  static constexpr UINT IDC_COUNT = 1351, IDC_TOTAL = 1352, IDC_LIST = 1163, IDC_COPY = 1254, IDC_HELP = 57670;
  static constexpr int kHelpContext = 0x2101C;

  // display: the index terms (a reference is kept); term: the displayed term.
  CDisplaySearchWnd(IZavDisplay* display, const QString& term, QWidget* parent = nullptr);

  // The joined terms; empty until "Übernehmen".
  QString GetResult() const { return m_result; }
  static QString FieldPrefix(const QString& term);

  // The shared order: column 0 the term, 1 the count.
  static int SortColumn();
  static bool SortAscending();
  static void ResetSortOrder();

  QTreeWidget* List() const { return m_list; }
  QPushButton* ApplyButton() const { return m_apply; }
  QLabel* CountLabel() const { return m_count; }
  QLabel* TotalLabel() const { return m_total; }
  // The text "Kopieren" puts on the clipboard.
  QString CopyText() const;

  void accept() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void SortBy(int column, bool ascending);
  void FitColumns(double termShare);
  void UpdateApply();
  void Copy();

  CComPtr<IZavDisplay> m_display;
  QString m_prefix;
  QString m_result;
  QLabel* m_count = nullptr;
  QLabel* m_total = nullptr;
  QTreeWidget* m_list = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_help = nullptr;
  QPushButton* m_cancel = nullptr;
  double m_termShare = 0.8;
};
