#pragma once
// Whether a file may be handed to the desktop's handler at all: the one rule
// for every file the program opens that came from the server (an
// attachment, a mail's attached file).
#include <QString>
#include <QStringList>

// Whether a file whose content and name say these MIME types (each with its
// ancestors) may be opened with the desktop's handler: programs, scripts,
// launchers and installers never are, whatever the server called them.
bool MayOpenWithDesktop(const QStringList& contentTypes, const QStringList& nameTypes);
// The same for a downloaded file, its types read from its bytes and its name.
bool MayOpenFileWithDesktop(const QString& path);
