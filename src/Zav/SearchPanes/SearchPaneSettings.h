#pragma once
// What the search-tab panes keep and read: the extra-features pane's
// expanded height and last tab per recherche type, the visualisation's last
// view tab per recherche type, the layout of the cluster list, the default external provider, and the connection (the
// automatic clustering's limit, the external providers). The application's
// store answers; without an application (the tests) the values live in memory.
#include "middleware/interfaces/IZavConnection.h"

#include <QString>

class ISearchPaneSettings {
 public:
  virtual ~ISearchPaneSettings() = default;
  virtual IZavConnection* Connection() = 0;
  // The user's current cost centre, which every search carries.
  virtual QString CostCentre() { return {}; }
  // The expanded height; 0 when none is stored.
  virtual int GetHeight(int rechercheType) = 0;
  virtual void PutHeight(int rechercheType, int height) = 0;
  // Tab and sub-tab packed (tab + 256 × sub-tab); 0 deletes the value.
  virtual int GetTab(int rechercheType) = 0;
  virtual void PutTab(int rechercheType, int packed) = 0;
  // The visualisation's view tab last shown for the recherche type; 0 deletes the value.
  virtual int GetVisType(int rechercheType) = 0;
  virtual void PutVisType(int rechercheType, int tab) = 0;
  virtual QString GetListLayout() = 0;
  virtual void PutListLayout(const QString& layout) = 0;
  // The code of the external provider offered first ("Save\ExternSearchDefaultProvider").
  virtual QString GetDefaultProvider() = 0;
  virtual void PutDefaultProvider(const QString& code) = 0;
};

ISearchPaneSettings& SearchPaneSettings();
// Installs settings (not owned); null returns to the application's.
void SetSearchPaneSettings(ISearchPaneSettings* settings);
