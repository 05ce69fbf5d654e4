#pragma once
// The condition of one expert row, and the row as the expert search's term
// moves see it: a field list to offer, a condition to show or read back.
#include "middleware/interfaces/IZavDBEntry.h"
#include "platform/com/ComPtr.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

struct ExpertCondition {
  QString op;    // a comparison, "RANGE" (bounds joined by "|"), "CHOICE" (codes joined by "|") or empty
  QString value;
  CComPtr<IZavDBEntry> field;
  bool fuzzy = false;
  QStringList values; // carried for the owner, never looked at by a row
  int extra = -1;
};

using FieldList = std::vector<CComPtr<IZavDBEntry>>;

// A row that cannot take a condition (its field's type cannot show it).
class CExpertRowRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IExpertRow {
 public:
  virtual ~IExpertRow() = default;
  virtual bool RowExists() const = 0;
  virtual void SetFields(const FieldList& fields) = 0;
  // Throws CExpertRowRefused; the row then keeps what it showed.
  virtual void SetCondition(const ExpertCondition& condition) = 0;
  virtual ExpertCondition GetCondition() = 0;
  // The code of the current field, empty without one.
  virtual QString GetFieldCode() = 0;
};
