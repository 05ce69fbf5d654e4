#pragma once
// The monitoring station's options dialog: nine pages in tabs, opened on the
// page used last. OK checks every shown page, remembers the active tab and
// saves the pages; Cancel saves nothing. The general page's reset button puts
// every page back to its defaults, asking first whether the source groups'
// colours go back too (not asked while they are the defaults already).
#include "Options/NevoOptionPages.h"

#include <QDialog>

#include <memory>
#include <vector>

class QTabWidget;

class CNevoPropertySheet : public QDialog {
  Q_OBJECT
 public:
  enum class Tab { General, Email, Trefferliste, Completed, Fonts, Colors, Alarm, Mode, BtnList };
  // The pages of the sheet; tests give their own colour chooser and sources editor.
  struct Pages {
    COptNevoColors::Chooser chooser = COptColors::ChooseWithDialog;
    COptNevoColors::SourcesEditor sources = COptNevoColors::EditSourcesWithDialog;
  };
  explicit CNevoPropertySheet(const COptionsContext& context, QWidget* parent = nullptr);
  CNevoPropertySheet(const COptionsContext& context, QWidget* parent, Pages pages);
  ~CNevoPropertySheet() override;

  // Adds the pages and opens the one used last.
  void AddPages();
  void OnOK();
  bool AskResetSourceColours();
  void ResetAllPages(bool resetSourceColours);
  // The help id of the active page, with the common offset.
  int HelpId() const;
  // Opens the active page's help (F1).
  void OnHelp();

  int PageCount() const;
  int GetActiveIndex() const;
  void SetActivePage(int index);
  COptionPageBase* PageAt(Tab tab) const;
  template <class Page>
  Page* Get(Tab tab) const { return static_cast<Page*>(PageAt(tab)); }

 private:
  const COptionsContext& m_context;
  Pages m_make;
  QTabWidget* m_tabs = nullptr;
  std::vector<COptionPageBase*> m_pages; // tab order
};
