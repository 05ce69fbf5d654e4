#pragma once
// The modal options dialog: the thirteen option pages, those the user's
// entitlements and installation allow added in a fixed order, opened on the
// page used last. OK saves every page in a fixed order and closes only when
// the FTP page agrees; Cancel saves nothing.
#include "FrameSupport/OptionPages.h"
#include "uikit/WinDefs.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QListWidget;
class QStackedWidget;
class QDialogButtonBox;

class CZavPropertySheet : public QDialog {
  Q_OBJECT
 public:
  CZavPropertySheet(UINT captionId, QWidget* parent = nullptr, int firstPage = 0);
  CZavPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
  ~CZavPropertySheet() override;

  // Adds the pages and selects the one used last; false when that page does not exist.
  bool AddPages();
  void OnOK();
  bool ResetAllPages();
  void OnHelpCommand();

  // The added pages in their order, and the active one.
  std::vector<OptionPage> AddedPages() const { return m_added; }
  int GetActiveIndex() const;
  bool SetActivePage(int index);
  IOptionPage& Page(OptionPage page) { return *m_pages[static_cast<int>(page)]; }
  bool IsNevoEntitled() const { return m_nevoEntitled; }

  // A page checks something before the sheet may close: the buttons are
  // disabled and the text shows until EndWaiting; the sheet still paints.
  void BeginWaiting(const QString& text);
  void EndWaiting();
  bool IsWaiting() const { return m_waiting; }
  // Closes with OK after a page's check agreed.
  void FinishOK() { accept(); }
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build(const QString& caption);

  std::array<std::unique_ptr<IOptionPage>, static_cast<int>(OptionPage::Count)> m_pages;
  std::vector<OptionPage> m_added;
  bool m_nevoEntitled = false;
  QListWidget* m_list = nullptr;
  QStackedWidget* m_stack = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  class QLabel* m_waitText = nullptr;
  bool m_waiting = false;
};
