#pragma once
// The template dialogs as the panes open them, through the program that
// installs them (the dialogs sit beside the panes). Without them installed
// the panes' template commands say that they are not available.
#include "platform/com/Com.h"
#include "uikit/WinDefs.h"

#include <QString>

class QWidget;

class ITemplateDialogs {
 public:
  virtual ~ITemplateDialogs() = default;
  // Saves the search's template (kind: the recherche type of the pane;
  // command 0, or 180 default template / 181 alert on-off, which save at
  // once). True after a save; savedName is the name it was saved under.
  virtual bool SaveSearchAsTemplate(QWidget* parent, IUnknown* recherche, int kind, IUnknown* suchvorlage,
                                    const QString& name, const QString& owner, UINT command, QString& savedName) = 0;
  // The administration of all templates; true when it saved.
  virtual bool AdministerTemplates(QWidget* parent) = 0;
  // Deletes one of the user's templates of the session, the named one
  // chosen first; true when the user went through with it.
  virtual bool DeleteTemplate(QWidget* parent, IUnknown* recherche, const QString& name, const QString& owner) = 0;
};

ITemplateDialogs* TemplateDialogs();
void SetTemplateDialogs(ITemplateDialogs* dialogs);
