/*
 * Finds an extension by comparing the code with a small fixed table, so "SNAPS" gives "jpg".
 */
#include "Controls/common/AttachmentMap.h"

QString CAttachmentMap::GetFileExtension(const QString& typeCode) {
  struct Entry {
    const char* code;
    const char* extension;
  };
  static constexpr Entry kEntries[] = {{"RMINP", "jpg"}, {"SNAPS", "jpg"}, {"VOLLB", "jpg"}, {"GRAPH", "fh8"},
                                       {"ALOW", "mp3"},  {"AMID", "mp2"},  {"AHIGH", "mus"}, {"DALET", "snd"}};
  for (const Entry& e : kEntries)
    if (typeCode == QLatin1String(e.code)) return QString::fromLatin1(e.extension);
  // "snaps" matches no entry and comes back unchanged, as does an empty code.
  return typeCode;
}
