#pragma once
// The main view's usage reports: each window gets the application's query
// object, the own user, the connection's cost centres and the INI's CSV
// separator, and runs modally.
class QWidget;

void ShowUsageWindow(QWidget* parent);
void ShowUsagePexWindow(QWidget* parent);
