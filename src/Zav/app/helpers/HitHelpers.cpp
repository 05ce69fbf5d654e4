#include "app/helpers/HitHelpers.h"

#include "Output/TripStringFormatter.h"
#include "platform/com/ComError.h"
#include "uikit/Strings.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr ULONG kDefaultAutoClusterLimit = 3000;

// A null interface is a failed call to the caller, as with the smart pointers.
template <class T>
T* Required(T* p) {
  if (!p) _com_issue_error(E_POINTER);
  return p;
}

CString ReadText(IZavTreffer* treffer, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR text;
  zav::com::Check((Required(treffer)->*getter)(&text));
  return BstrText(text);
}

// The letter a key line starts with: agency letters as "A", newspaper letters as "Z".
char16_t KeyLetter(char typ) {
  switch (typ) {
    case 'D': case 'E': case 'I': case 'O': return u'A';
    case 'A': case 'F': case 'K': case 'S': return u'Z';
    default: return static_cast<char16_t>(static_cast<unsigned char>(typ));
  }
}

CString KeyLine(IZavTreffer* hit, bool sourceLetter) {
  if (!sourceLetter) return ReadText(hit, &IZavTreffer::get_m_UniKey);
  CComPtr<IZavQuelle> quelle;
  zav::com::Check(Required(hit)->get_m_Quelle(&quelle));
  // A hit whose source is not known gives its key alone.
  char typ = 0;
  if (quelle) zav::com::Check(quelle->get_m_Typ(&typ));
  CString line;
  if (typ != 0) line = CString(KeyLetter(typ));
  return line + ReadText(hit, &IZavTreffer::get_m_MeldungsKey);
}

} // namespace

bool CanAutoCluster(IZavConnection* connection, IZavSuche* suche) {
  ULONG limit = kDefaultAutoClusterLimit;
  if (connection) zav::com::Check(connection->get_m_MaxTrefferAutoClustering(&limit));
  if (!suche) return false;
  LONG clusters = 0, hits = 0;
  ClusterStateType state = NotClustered;
  zav::com::Check(suche->get_m_NrOfClusters(&clusters));
  zav::com::Check(suche->get_m_NrOfTreffer(&hits));
  zav::com::Check(suche->get_m_ClusterState(&state));
  return clusters <= 0 && hits >= 1 && static_cast<ULONG>(hits) < limit && state == NotClustered;
}

CString GetMutationNames(IZavTreffer* treffer) {
  LONG count = 0;
  zav::com::Check(Required(treffer)->get_m_NrOfMutationNames(&count));
  CString names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    zav::com::Check(treffer->get_m_MutationName(i, &name));
    const CString text = BstrText(name);
    if (!names.IsEmpty() && !text.IsEmpty()) names += u", ";
    names += text;
  }
  return names.IsEmpty() ? zui::loadCString(199) : names;
}

CString GetTrefferPlainText(IZavTreffer* treffer) {
  if (!treffer) return {};
  CTripString parsed;
  CTripStringFormatter plain;
  parsed.Parse(ReadText(treffer, &IZavTreffer::get_m_Text), &plain);
  return parsed.ToPlainText(TRIP_PLAIN_LF);
}

bool HasLotusNotesUrl(IZavTreffer* treffer) {
  return !ReadText(treffer, &IZavTreffer::get_m_EMailLotusNotesUrl).IsEmpty();
}

CString HitKeysText(const std::vector<IZavTreffer*>& hits, bool sourceLetter) {
  CString text;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += KeyLine(hits[i], sourceLetter);
  }
  return text;
}

// The program's own text goes on the clipboard: Qt offers it as UTF-8 plain
// text, so keys outside any one code page arrive unchanged.
void CopyHitKeysToClipboard(const std::vector<IZavTreffer*>& hits, bool sourceLetter) {
  const CString text = HitKeysText(hits, sourceLetter);
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromUtf16(text.c_str(), text.GetLength()));
}

void CopyHitKeysToClipboard(IZavTreffer* hit, bool sourceLetter) {
  CopyHitKeysToClipboard(std::vector<IZavTreffer*>{hit}, sourceLetter);
}
