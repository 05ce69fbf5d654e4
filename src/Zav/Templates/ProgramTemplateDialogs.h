#pragma once
// The template dialogs behind the panes' interface: the save-as-template
// dialog and the administration, opened modally over the pane.
#include "FrameManager/TemplateDialogs.h"

#include <functional>

class CProgramTemplateDialogs : public ITemplateDialogs {
 public:
  bool SaveSearchAsTemplate(QWidget* parent, IUnknown* recherche, int kind, IUnknown* suchvorlage,
                            const QString& name, const QString& owner, UINT command, QString& savedName) override;
  bool AdministerTemplates(QWidget* parent) override;
  bool DeleteTemplate(QWidget* parent, IUnknown* recherche, const QString& name, const QString& owner) override;
};

// Installs them for the panes (the program does it once at start-up);
// templatesChanged refreshes the open search centers after a save.
void InstallTemplateDialogs(std::function<void()> templatesChanged);
