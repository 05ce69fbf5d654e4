#pragma once
// The option pages that are built, handed to the options dialog with what
// they need of the application and its connection.
#include <functional>

// updateSearchCenters: after the active template group changed.
void InstallProgramOptionPages(std::function<void()> updateSearchCenters = {});
// Whether a page asked for a new login (a changed interface language the
// user agreed to apply); asking clears the request.
bool TakeOptionsReLoginRequest();

class QString;
class QWidget;
// Fetches what the option pages show of the connection on a worker, then
// runs open on the user-interface thread (not when a newer call came first,
// nor once anchor is gone). The pages' writes at OK go to the same worker.
void OpenProgramOptions(QWidget* anchor, std::function<void()> open);
// Whether an answer is still awaited.
bool OptionsFetchWaiting();
// Edits the station's similar-documents search: its sources ("#"-joined
// codes), its period's end and start; false when nothing was taken.
using NevoSimilarEditor = std::function<bool(QString& sources, QString& to, QString& from, QWidget* parent)>;
// The monitoring station's options dialog over its window; nightModeAvailable:
// the station offers day and night mode; applied runs after OK, the settings
// stored; editSimilar behind the general page's similar-documents button.
void ShowProgramNevoOptions(QWidget* frame, bool nightModeAvailable, std::function<void()> applied = {},
                            NevoSimilarEditor editSimilar = {});
