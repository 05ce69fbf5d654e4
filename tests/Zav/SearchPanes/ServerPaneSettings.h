#pragma once
// The search-tab panes' settings with a connection of the test, installed
// while alive.
#include "SearchPanes/SearchPaneSettings.h"

class ServerPaneSettings : public ISearchPaneSettings {
 public:
  explicit ServerPaneSettings(IZavConnection* connection) : m_connection(connection) { SetSearchPaneSettings(this); }
  ~ServerPaneSettings() override { SetSearchPaneSettings(nullptr); }
  IZavConnection* Connection() override { return m_connection; }
  QString CostCentre() override { return QStringLiteral("4711"); }
  int GetHeight(int) override { return 0; }
  void PutHeight(int, int) override {}
  int GetTab(int) override { return 0; }
  void PutTab(int, int) override {}
  QString GetListLayout() override { return {}; }
  void PutListLayout(const QString&) override {}
  QString GetDefaultProvider() override { return defaultProvider; }
  void PutDefaultProvider(const QString& code) override { defaultProvider = code; }
  QString defaultProvider;

 private:
  IZavConnection* m_connection;
};
