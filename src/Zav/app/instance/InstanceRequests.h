#pragma once
// The running instance's answers to another instance of the same user.
#include "app/instance/InstanceChannel.h"

class CZavApp;

class CInstanceRequests : public IInstanceRequests {
 public:
  explicit CInstanceRequests(CZavApp& app) : m_app(app) {}
  CString LoggedInUserName() override;
  void ActivateMainWindow() override;
  bool OnDisplayRequest(const CDisplaySearchRequest& request) override;
  bool OnDdeCommand(const CString& command) override;
  std::string PaneLayout() override;
  std::string WidgetGeometry(const std::string& name) override;

 private:
  CZavApp& m_app;
};
