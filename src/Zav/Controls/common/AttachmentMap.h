#pragma once
// The file extension of an attachment type code of the server (exact,
// case-sensitive codes; an unknown code is its own extension).
#include <QString>

class CAttachmentMap {
 public:
  static QString GetFileExtension(const QString& typeCode);
};
