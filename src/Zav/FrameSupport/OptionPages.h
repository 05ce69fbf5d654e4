#pragma once
// The option pages of the options dialog as the sheet sees them: each saves
// and resets its own values. The pages come with the options area; until a
// page's class is installed, a placeholder stands in that saves nothing.
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

enum class OptionPage {
  General, Start, Trefferliste, TrefferlisteDisplay, Message, Alarm, Ablage, Colors, Fonts, DragDrop, Ftp, Design, Nevo,
  Count
};

class IOptionPage {
 public:
  virtual ~IOptionPage() = default;
  virtual QWidget* Widget() = 0;
  virtual QString Title() = 0;
  // Saves the page's values; the FTP page answers whether the sheet may close.
  virtual bool Save() = 0;
  // Puts the page's values back to their defaults.
  virtual bool Reset(int flag) = 0;
  // The page's range checks before OK; false (after telling the user) keeps the sheet open on it.
  virtual bool Validate() { return true; }
};

using OptionPageFactory = std::function<std::unique_ptr<IOptionPage>(OptionPage)>;
// Installs the pages' factory (an empty function restores the placeholders).
OptionPageFactory SetOptionPageFactory(OptionPageFactory factory);
std::unique_ptr<IOptionPage> CreateOptionPage(OptionPage page);

// The help id of a page (the sheet adds 0x20000).
int OptionPageHelpId(OptionPage page);
