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
// The monitoring station's options dialog over its window; nightModeAvailable:
// the station offers day and night mode.
void ShowProgramNevoOptions(QWidget* frame, bool nightModeAvailable);
