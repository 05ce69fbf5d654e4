#pragma once
// File names made from a hit's fields (a title, a message number, an
// attachment's description) before they reach a path or an FTP command:
// no folder separators, no "..", no control characters, no leading dots,
// so a name can neither leave its folder nor hide or inject a command.
#include <QString>

// The name with separators and control characters as '_', ".." runs cut to
// one dot, leading dots and blanks dropped and trailing dots and blanks too;
// the fallback when nothing is left.
QString SafeFileName(const QString& name, const QString& fallback = QStringLiteral("Bild"));
