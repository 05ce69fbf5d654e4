#pragma once
// The file name a mail's attachment (or a saved mail) is written under: the
// name the mail gives, "Unknown" without one, at most 259 characters, and
// every character that a shell, a path or another desktop would read as
// something other than a letter of the name replaced by "_", as are
// leading dots (a hidden file, a folder).
#include <QString>

QString AttachmentFileName(const QString& name);
