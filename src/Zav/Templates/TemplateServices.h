#pragma once
// What the template dialogs need of the application: the connection and
// the signed-in user with his rights and groups, the options they read and
// write, new search times, the box with a check box against asking again,
// and telling the open search centers that the templates changed. The
// application's answers are the defaults; tests install their own.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavSuchzeit.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

constexpr int kOptionAlarmNamelesAutoClose = 31; // "Prefs\AlarmNamelesAutoClose": no question for a term-less alarm
constexpr int kStringOptionSmsAddress = 0;       // "Prefs\SMSAddress": the proposed SMS number

class ITemplateServices {
 public:
  virtual ~ITemplateServices() = default;
  virtual IZavConnection* Connection() = 0; // borrowed; null without one
  virtual bool HasUser() = 0;               // the application's user object exists
  virtual QString UserName() = 0;           // the signed-in user
  // What goes in front of the user name as the owner a template is saved
  // with: the session prefix in the Kiv edition, nothing in the others.
  // The middleware takes it off again when the owner is read.
  virtual QString OwnerPrefix() { return {}; }
  // Whether the user hid the product (0 news agencies, 1 all sources, 2 events).
  virtual bool IsProductHidden(int product) { (void)product; return false; }
  virtual bool SuperUser() = 0;             // may keep general templates
  virtual bool GroupTemplates() = 0;        // may share templates with a group
  virtual QString CostCentre() = 0;
  virtual DWORD GetOption(int id) = 0;
  virtual void PutOption(int id, DWORD value) = 0;
  virtual QString GetStringOption(int id) = 0;
  virtual void PutStringOption(int id, const QString& value) = 0;
  virtual HRESULT NewSuchzeit(IZavSuchzeit** out) = 0;
  // IDOK/IDCANCEL (IDYES/IDNO for questions); checked as the user left the box.
  virtual int MessageBoxCheck(QWidget* parent, const QString& text, UINT type, bool& checked) = 0;
  virtual void TemplatesChanged() = 0;
  // Runs a dialog's server call on a worker thread; false when none could start.
  virtual bool RunWorker(std::function<void()> work) = 0;
};

ITemplateServices& TemplateServices();
// Installs services (not owned); null returns to the application's.
void SetTemplateServices(ITemplateServices* services);
// What the application's services do when the templates changed.
void SetTemplatesChangedHandler(std::function<void()> handler);

// The connection's flags and the user's address, 0 and empty without a connection.
LONG ConnectionFlag(HRESULT (IZavConnection::*getter)(LONG*));
QString ConnectionEmail();
// The groups the user may share templates with, in the connection's order.
QStringList UserGroups();
