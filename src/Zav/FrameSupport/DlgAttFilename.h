#pragma once
// The attachment file-name dialog: which parts of a hit (title, full-text
// file name, source, date, time, message number, format) make up the name
// of a saved or dropped attachment, in which order, and how long the title
// part may be. It edits the file-name fields of an output-options record in
// place on OK; the caller stores them.
#include <QDialog>

struct COutputOptions;
class CCheckListCtrl;
class QLineEdit;
class QPushButton;

class CDlgAttFilename : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxTitleLength = 999;

  explicit CDlgAttFilename(COutputOptions* options, QWidget* parent = nullptr);

  void OnUp();
  void OnDown();
  void accept() override;

  CCheckListCtrl* List() const { return m_list; }
  QLineEdit* TitleLength() const { return m_length; }

 private:
  COutputOptions* m_options;
  CCheckListCtrl* m_list = nullptr;
  QLineEdit* m_length = nullptr;
  QPushButton *m_up = nullptr, *m_down = nullptr;
};
