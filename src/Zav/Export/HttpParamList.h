#pragma once
// CHttpParamList: the name/value pairs the server prepares for a hit's web
// service call, read from the hit's text in the custom format. Names and
// values stand between "^¿BR" markers; a lone "¿BR" is a line break that
// separates nothing. The list is bounded so a hostile text cannot make a
// request of unbounded size.
#include "platform/com/ComPtr.h"

#include <QString>

#include <utility>
#include <vector>

struct IZavHttpService;

class CHttpParamList {
 public:
  // At most this many pairs are kept; further ones are dropped.
  static constexpr std::size_t kMaxPairs = 64;

  explicit CHttpParamList(QString text = {});

  // Rebuilds the pairs from the stored text; always true.
  bool Parse();
  // Appends a pair; false (and nothing added) for an empty name or a full list.
  bool AddParam(const QString& name, const QString& value);
  // Sets every pair on the service in order, then lets go of the reference.
  // False without a service; a failing SetParam throws _com_error.
  bool ApplyTo(CComPtr<IZavHttpService> service) const;

  const std::vector<std::pair<QString, QString>>& Pairs() const { return m_pairs; }

 private:
  QString m_text;
  std::vector<std::pair<QString, QString>> m_pairs;
};
