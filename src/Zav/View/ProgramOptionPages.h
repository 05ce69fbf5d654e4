#pragma once
// The option pages that are built, handed to the options dialog with what
// they need of the application and its connection.
#include <functional>

// updateSearchCenters: after the active template group changed.
void InstallProgramOptionPages(std::function<void()> updateSearchCenters = {});
// Whether a page asked for a new login (a changed interface language the
// user agreed to apply); asking clears the request.
bool TakeOptionsReLoginRequest();

class QWidget;
// Fetches what the option pages show of the connection on a worker, then
// runs open on the user-interface thread (not when a newer call came first,
// nor once anchor is gone). The pages' writes at OK go to the same worker.
void OpenProgramOptions(QWidget* anchor, std::function<void()> open);
// Whether an answer is still awaited.
bool OptionsFetchWaiting();
// The monitoring station's options dialog over its window; nightModeAvailable:
// the station offers day and night mode; applied runs after OK, the settings stored.
void ShowProgramNevoOptions(QWidget* frame, bool nightModeAvailable, std::function<void()> applied = {});
