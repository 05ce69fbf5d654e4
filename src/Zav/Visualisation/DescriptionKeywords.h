#pragma once
// A cluster's description split into its keywords: the server joins a
// cluster's phrases with " / ", and the views label with the first few.
#include "app/helpers/StringLists.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string_view>
#include <vector>

class CDescriptionKeywords {
 public:
  explicit CDescriptionKeywords(const QString& description) : m_text(description) {
    // Empty keywords keep their place, so joining gives the description back.
    std::vector<CString> parts;
    SplitString(parts, CString(description.toStdU16String()), kSeparator);
    for (const CString& part : parts) m_keywords << QString::fromStdU16String(part.str());
  }
  const QString& Text() const { return m_text; }
  const QStringList& Keywords() const { return m_keywords; }
  // The first count keywords joined again; count -1: all of them.
  QString Join(int count) const {
    const qsizetype n = count < 0 ? m_keywords.size() : std::min<qsizetype>(count, m_keywords.size());
    return m_keywords.mid(0, n).join(QString::fromRawData(reinterpret_cast<const QChar*>(kSeparator.data()),
                                                          static_cast<qsizetype>(kSeparator.size())));
  }

 private:
  static constexpr std::u16string_view kSeparator = u" / ";
  QString m_text;
  QStringList m_keywords;
};
