/*
 * Keeps the vis types, list layout and default provider in public members, so a test can preset or
 * inspect what the panes read and write, while heights and tabs are dropped and read back as 0.
 */
#pragma once
// The search-tab panes' settings with a connection of the test, installed
// while alive.
#include "SearchPanes/SearchPaneSettings.h"

#include <map>

class ServerPaneSettings : public ISearchPaneSettings {
 public:
  explicit ServerPaneSettings(IZavConnection* connection) : m_connection(connection) { SetSearchPaneSettings(this); }
  // Puts back null, not an earlier instance, so two of these must not overlap in lifetime.
  ~ServerPaneSettings() override { SetSearchPaneSettings(nullptr); }
  IZavConnection* Connection() override { return m_connection; }
  QString CostCentre() override { return QStringLiteral("4711"); }
  int GetHeight(int) override { return 0; }
  void PutHeight(int, int) override {}
  int GetTab(int) override { return 0; }
  void PutTab(int, int) override {}
  // Looks before indexing, as operator[] would insert an entry for an unset type.
  int GetVisType(int type) override { return visTypes.count(type) ? visTypes[type] : 0; }
  void PutVisType(int type, int tab) override {
    // Tab 0 is stored as absence: after (3, 2) then (3, 0) the map has no key 3 and GetVisType(3)
    // gives 0.
    if (tab == 0) visTypes.erase(type);
    else visTypes[type] = tab;
  }
  QString GetListLayout() override { return listLayout; }
  void PutListLayout(const QString& layout) override { listLayout = layout; }
  QString GetDefaultProvider() override { return defaultProvider; }
  void PutDefaultProvider(const QString& code) override { defaultProvider = code; }
  QString defaultProvider;
  std::map<int, int> visTypes;
  QString listLayout;

 private:
  // Not deleted here; the test keeps ownership.
  IZavConnection* m_connection;
};
