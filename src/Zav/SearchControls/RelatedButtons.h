#pragma once
// Caption buttons that name the current term: "related search terms for
// 'x'" and "synonyms for 'x'", sized to their caption up to a maximum
// width, enabled only with a term.
#include "Controls/buttons/Buttons.h"

class CTermButton : public CZavButton {
  Q_OBJECT
 public:
  void SetTerm(const QString& term);
  void SetMaxWidth(int pixels) { m_maxWidth = pixels; }
  const QString& Term() const { return m_term; }

 protected:
  CTermButton(UINT emptyCaption, UINT caption, UINT tip, QWidget* parent);

 private:
  UINT m_emptyCaption, m_caption, m_tip;
  QString m_term;
  bool m_set = false;
  int m_maxWidth = 100;
};

class CRelatedButton : public CTermButton {
  Q_OBJECT
 public:
  explicit CRelatedButton(QWidget* parent = nullptr);
};

class CSynonymsButton : public CTermButton {
  Q_OBJECT
 public:
  explicit CSynonymsButton(QWidget* parent = nullptr);
};
