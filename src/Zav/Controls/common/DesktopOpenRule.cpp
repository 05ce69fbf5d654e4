/*
 * Decides from MIME types whether a file may go to the desktop's handler. A file's content and its
 * name are typed separately, each type is widened to its relatives, and one refused entry in
 * either list is enough to say no.
 */
#include "Controls/common/DesktopOpenRule.h"

#include <QMimeDatabase>

bool MayOpenWithDesktop(const QStringList& contentTypes, const QStringList& nameTypes) {
  static const QStringList refused = {
      u"application/x-executable"_qs, u"application/x-sharedlib"_qs, u"application/x-pie-executable"_qs,
      u"application/x-shellscript"_qs, u"application/x-desktop"_qs, u"application/x-msdownload"_qs,
      u"application/x-ms-dos-executable"_qs, u"application/x-msi"_qs, u"application/vnd.microsoft.portable-executable"_qs,
      u"application/java-archive"_qs, u"application/x-java-archive"_qs, u"application/x-perl"_qs,
      u"application/x-python"_qs, u"text/x-python"_qs, u"text/x-python3"_qs, u"application/x-ruby"_qs,
      u"application/javascript"_qs, u"text/javascript"_qs, u"application/x-csh"_qs, u"application/x-deb"_qs,
      u"application/x-rpm"_qs, u"application/vnd.appimage"_qs, u"application/x-bat"_qs,
      u"application/x-ms-shortcut"_qs, u"application/x-trash"_qs};
  // A side without any type counts as undecided and is refused.
  if (contentTypes.isEmpty() || nameTypes.isEmpty()) return false;
  for (const QStringList* types : {&contentTypes, &nameTypes})
    for (const QString& type : *types)
      if (refused.contains(type) || type.startsWith(u"text/x-script"_qs)) return false;
  return true;
}

namespace {
// The types a MIME type stands for, with what it derives from.
QStringList WithAncestors(const QMimeType& type) {
  // An invalid type gives an empty list, which the rule refuses.
  if (!type.isValid()) return {};
  QStringList names{type.name()};
  // Ancestors catch types that merely derive from a refused one, and aliases catch other names of
  // the same type.
  names << type.allAncestors() << type.aliases();
  return names;
}
} // namespace

// Matching content and extension apart keeps one from hiding the other: a shell script named
// photo.jpg is refused for its content although its name says image.
bool MayOpenFileWithDesktop(const QString& path) {
  QMimeDatabase types;
  return MayOpenWithDesktop(WithAncestors(types.mimeTypeForFile(path, QMimeDatabase::MatchContent)),
                            WithAncestors(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension)));
}
