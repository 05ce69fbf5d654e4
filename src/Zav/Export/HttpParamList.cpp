#include "Export/HttpParamList.h"
#include "Export/BstrText.h"

#include "middleware/interfaces/IZavHttpService.h"
#include "platform/com/ComError.h"

using exporttext::Bstr;

namespace {

const QString kPairMarker = QStringLiteral(u"^\u00BFBR");
const QString kLineBreak = QStringLiteral(u"\u00BFBR");

} // namespace

CHttpParamList::CHttpParamList(QString text) : m_text(std::move(text)) { Parse(); }

bool CHttpParamList::Parse() {
  m_pairs.clear();
  // Positions instead of a shrinking copy: the text is walked once.
  const qsizetype size = m_text.size();
  qsizetype at = 0;
  while (at < size) {
    const qsizetype marker = m_text.indexOf(kPairMarker, at);
    if (marker < 0 || marker == at) {
      // No name here: skip to after the next line break, or stop.
      const qsizetype lineBreak = m_text.indexOf(kLineBreak, at);
      if (lineBreak < 0) break;
      at = lineBreak + kLineBreak.size();
      continue;
    }
    const QString name = m_text.mid(at, marker - at);
    at = marker + kPairMarker.size();
    const qsizetype next = m_text.indexOf(kPairMarker, at);
    if (next >= 0) {
      AddParam(name, m_text.mid(at, next - at));
      at = next + kPairMarker.size();
    } else {
      if (at < size) AddParam(name, m_text.mid(at)); // a name without value at the end is dropped
      break;
    }
  }
  return true;
}

bool CHttpParamList::AddParam(const QString& name, const QString& value) {
  if (name.isEmpty() || m_pairs.size() >= kMaxPairs) return false;
  m_pairs.emplace_back(name, value);
  return true;
}

bool CHttpParamList::ApplyTo(CComPtr<IZavHttpService> service) const {
  if (!service) return false;
  for (const auto& [name, value] : m_pairs) zav::com::Check(service->SetParam(Bstr(name), Bstr(value)));
  return true;
}
