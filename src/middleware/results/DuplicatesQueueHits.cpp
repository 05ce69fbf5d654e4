// What the duplicates queue reads of a newly arrived hit.
#include "middleware/results/DuplicatesQueue.h"

#include <ctime>

DuplicateKey CDuplicatesQueue::KeyOf(IZavTreffer* hit) const {
  const auto read = [&](HRESULT (IZavTreffer::*getter)(BSTR*)) {
    CComBSTR value;
    (hit->*getter)(&value);
    return CString(std::u16string(value.view()));
  };
  trefferTyp typ = trefferTyp::text; // a hit that cannot tell its type counts as a text
  hit->get_m_Typ(&typ);
  LONG noted = 1; // and one that cannot tell whether it has a note as noted
  hit->get_m_NevoNoteExist(&noted);
  const CString note = noted ? read(&IZavTreffer::get_m_NevoNote) : CString();
  bool kiv = false;
  {
    std::lock_guard lock(m_Mutex);
    kiv = m_KivMode;
  }
  DuplicateKey key;
  if (typ == EMail) {
    key.mail = true;
    key.first = kiv ? read(&IZavTreffer::get_m_Author) : CString();
    key.second = kiv ? read(&IZavTreffer::get_m_MailSubject) : read(&IZavTreffer::get_m_Titel);
    key.third = note;
  } else {
    key.first = read(&IZavTreffer::get_m_MeldungsKey);
    key.second = note;
    key.third = read(&IZavTreffer::get_m_NevoCurrStat);
  }
  return key;
}

bool CDuplicatesQueue::CheckTreffer(IZavTreffer* hit) {
  if (!hit) return false;
  const DuplicateKey key = KeyOf(hit);
  // A message whose key could not be read (its load failed) is no one's
  // repeat: keyed by nothing, different messages would be taken for one.
  if (!key.mail && key.first.IsEmpty()) return false;
  return Check(key, static_cast<std::int64_t>(std::time(nullptr)));
}
