#pragma once
// A cluster's description split into its keywords: the server joins a
// cluster's phrases with " / ", and the views label with the first few.
#include <QString>
#include <QStringList>

class CDescriptionKeywords {
 public:
  explicit CDescriptionKeywords(const QString& description)
      : m_text(description), m_keywords(description.split(QStringLiteral(" / "))) {}
  const QString& Text() const { return m_text; }
  const QStringList& Keywords() const { return m_keywords; }
  // The first count keywords joined again; count -1: all of them.
  QString Join(int count) const {
    return count < 0 ? m_keywords.join(QStringLiteral(" / ")) : m_keywords.mid(0, count).join(QStringLiteral(" / "));
  }

 private:
  QString m_text;
  QStringList m_keywords;
};
