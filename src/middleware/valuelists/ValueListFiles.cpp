// The value-list cache files: six small files, one per product group, that
// keep the lists and their stamps between logins. A file is put together in
// memory and written to a new file that then replaces the old one (an
// unchanged file is left alone), and read whole into memory; a file that is
// cut short, damaged, or of another session type or version is not used.
#include "middleware/persist/ComPersistence.h"
#include "middleware/persist/MemoryReadStream.h"
#include "middleware/persist/MemoryWriteStream.h"
#include "middleware/persist/ZavStream.h"
#include "platform/AtomicFile.h"
#include "middleware/resources/StringTable.h"
#include "middleware/valuelists/ValueLists.h"
#include "utility/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace zavnet::persist;

namespace {

// The version takes up exactly four characters of the header: ReadHeader compares four at offset 2
// and takes what follows as the session type. Change it whenever the records or their order
// change; files with the old value are then refused and the lists count as not loaded.
constexpr const char* kVersion = "0011";

// Thrown by the helpers below and caught as std::exception in LoadListFile and SaveFile, which log
// the text and return E_FAIL, so it does not reach the callers of CValueLists.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The code has to be two characters long, because the version is looked for right behind it. The
// list name is only put into the log texts for failures.
struct FileKind {
  const char* fileName;
  const char* code;
  const char16_t* listName;
};
constexpr FileKind kAgentur{"ZAV_AG.zav", "AG", u"Agentur"};
constexpr FileKind kZeitung{"ZAV_ZTG.zav", "ZT", u"Zeitungs"};
constexpr FileKind kFirmen{"ZAV_FA.zav", "FA", u"Firmen"};
constexpr FileKind kTermin{"ZAV_TE.zav", "TE", u"Termin"};
constexpr FileKind kCross{"ZAV_CR.zav", "CR", u"CrossRe"};
constexpr FileKind kAlarm{"ZAV_AL.zav", "AL", u"Alarm"};

// Code, version and session type, cut to 16 characters and padded with blanks.
std::string HeaderText(const char* code, const CString& sessionType) {
  // For "AG" and session type "KIV" this gives "AG0011KIV" and seven blanks. Code and version use
  // six bytes, which leaves ten for the session type in UTF-8; it has to fit there, since
  // ReadHeader compares the stored part with the full session type.
  std::string header = std::string(code) + kVersion + sessionType.ToUtf8();
  header.resize(16, ' ');
  return header.substr(0, 16);
}

// Checks product, version and session type in that order and throws at the first mismatch. On
// success the stream stands at byte 16, where the first record begins.
void ReadHeader(IStream* stream, const char* code, const CString& sessionType) {
  char bytes[16];
  ULONG got = 0;
  if (FAILED(stream->Read(bytes, 16, &got)) || got < 16) throw FileError("Fehler beim Lesen des Headers");
  const std::string header(bytes, 16);
  if (header.compare(0, 2, code) != 0) throw FileError("Ungültiges Produkt");
  if (header.compare(2, 4, kVersion) != 0) throw FileError("Ungültige Version");
  // The ten bytes behind the version still carry the padding, so "KIV" and seven blanks must be
  // trimmed before the comparison.
  CString type = CString::FromUtf8(header.substr(6));
  if (type.Trim() != sessionType) throw FileError("Ungültige SessionType");
}

// Stamps are held unsigned but stored as signed numbers; this undoes the cast made in WriteList
// and WriteTree.
ULONG ToStamp(LONG value) { return static_cast<ULONG>(value); }

// Reads one list record. With a stamp pointer the stored stamp is handed back through it; a null
// pointer is for lists written without one, so it must match what WriteList was given for the same
// record.
template <class T>
void ReadList(IStream* stream, CPersistVector<T>& list, ULONG* stamp) {
  LONG value = stamp ? static_cast<LONG>(*stamp) : 0;
  try {
    list.LoadWithTimestamp(stream, stamp ? &value : nullptr);
  } catch (...) {
    // A list that broke off halfway must not keep a stamp that makes it look current. The
    // exception goes on to LoadListFile, which drops the rest of what the file had filled.
    if (stamp) *stamp = 0;
    throw;
  }
  if (stamp) *stamp = ToStamp(value);
}

// The record is the stamp followed by the tree. The old tree is let go first, so nothing of it
// mixes with the stored one. The stamp is already set when the tree is read; if that throws,
// LoadListFile sets it back to 0.
void ReadTree(IStream* stream, ThemaRef& tree, ULONG& stamp) {
  tree = nullptr;
  std::int32_t value = 0;
  if (FAILED(ReadI32(stream, value))) throw FileError("Fehler beim Laden des Timestamps");
  stamp = ToStamp(value);
  zavnet::LoadComObject(stream, tree, nullptr);
}

// Reads a text stored as its length and then its units, the counterpart of WriteText in
// SaveAgenturWertelistenFile. A length of 0 means no caption was stored, and the default from the
// string table is used.
void ReadCaption(IStream* stream, CString& caption, UINT defaultId) {
  std::uint32_t count = 0;
  if (FAILED(ReadU32(stream, count))) throw FileError("Fehler beim Laden der Werte");
  if (count < 1) {
    caption = zavnet::LoadResString(defaultId);
    return;
  }
  // Read into a local first, so a failed read leaves the caption as it was.
  CString text;
  if (FAILED(ReadTextUnits(stream, count, text))) throw FileError("Fehler beim Laden der Werte");
  caption = text;
}

// A stored source list is taken over only into an empty list in memory;
// otherwise it is read and dropped, so the records behind it stand where they should.
bool ReadSources(IStream* stream, QuellenVector& sources, ULONG& stamp) {
  // The dropped list is still read with a stamp, because the record was written with one. The
  // caller's stamp is left alone here, and the false result keeps the caller from logging the
  // sources as loaded.
  if (!sources.empty()) {
    QuellenVector passedOver;
    ULONG ignored = 0;
    ReadList(stream, passedOver, &ignored);
    return false;
  }
  ReadList(stream, sources, &stamp);
  return true;
}

// Writes one list record in the form ReadList expects. Whether a stamp is passed is part of the
// file format: the "from" times have one, the "to" times do not.
template <class T>
void WriteList(IStream* stream, CPersistVector<T>& list, const ULONG* stamp) {
  const LONG value = stamp ? static_cast<LONG>(*stamp) : 0;
  list.SaveWithTimestamp(stream, stamp ? &value : nullptr);
}

// Writes the stamp before the tree, the order in which ReadTree takes them.
void WriteTree(IStream* stream, const ThemaRef& tree, ULONG stamp) {
  const LONG value = static_cast<LONG>(stamp);
  if (FAILED(WriteI32(stream, value))) throw FileError("Fehler beim Speichern des Timestamps");
  zavnet::SaveComObject(stream, tree, nullptr);
}

// A cache file read whole into memory, checked whole at the end.
class CReadFile {
 public:
  // A file that is missing or cannot be read throws here, just like one with a wrong header, so a
  // first login without cache files takes the same path as one with a damaged file.
  CReadFile(const std::string& path, const FileKind& kind, const CString& sessionType) {
    auto bytes = zav::ReadFileBytes(path);
    if (!bytes || FAILED(zav::com::MakeObject(m_stream))) throw FileError("Fehler beim Öffnen des Wertelisten-Files");
    m_stream->SetBytes(std::move(*bytes));
    ReadHeader(m_stream, kind.code, sessionType);
  }
  // The pointer is only lent: the stream belongs to this object and must not be used after it is
  // gone.
  IStream* operator*() { return m_stream; }
  // Every record was read in full and nothing follows the last one.
  void CheckWhole() {
    // The count of short reads also catches a read past the end that a record's own loader let
    // pass. The test for the end catches bytes left over, as when a file holds more records than
    // the reader knows. It has to run after the last record.
    if (m_stream->ShortReads() != 0 || !m_stream->AtEnd()) throw FileError("Das Wertelisten-File ist unvollständig");
  }

 private:
  CComPtr<CComObject<CMemoryReadStream>> m_stream;
};

// A new cache file, put together in memory and put in the old one's place on
// Commit (a new file beside it, then renamed). It is not synced: the lists come
// from the server again whenever a file cannot be read, so a sign-in need not
// wait for the disk. A file whose bytes did not change stays as it is: a login
// that brings no news writes nothing.
class CWriteFile {
 public:
  // Only the header goes into the memory stream here. The file on disk is not touched before
  // Commit, so an exception while the records are being written leaves the old file as it was.
  CWriteFile(const std::string& folder, const FileKind& kind, const CString& sessionType)
      : m_path(CatPath(folder, kind.fileName)) {
    zav::CreateDirectories(folder, 0700); // a failure shows at the file itself
    if (FAILED(zav::com::MakeObject(m_stream))) throw FileError("Fehler beim Öffnen/Erstellen des Wertelisten-Files");
    const std::string header = HeaderText(kind.code, sessionType);
    if (FAILED(WriteAll(m_stream, header.data(), 16))) throw FileError("Fehler beim Schreiben des Headers");
  }
  IStream* operator*() { return m_stream; }
  // Call this once, after the last record: whatever is in the stream at that moment becomes the
  // whole file.
  void Commit() {
    const std::string& bytes = m_stream->Bytes();
    if (Unchanged(bytes)) return;
    if (zav::WriteFileAtomically(m_path, bytes, 0600, zav::FileDurability::RebuildableCache) != 0)
      throw FileError("Fehler beim Speichern der Werte");
  }

 private:
  // Type and size are compared first, so the old file is read only if its size equals that of the
  // new bytes. A file that is missing or cannot be read counts as changed and is written.
  bool Unchanged(const std::string& bytes) const {
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != bytes.size())
      return false;
    const auto current = zav::ReadFileBytes(m_path);
    return current && *current == bytes;
  }

  std::string m_path;
  CComPtr<CComObject<CMemoryWriteStream>> m_stream;
};

// The messages are held as UTF-8, while the log takes 16-bit text.
CString ErrorText(const std::exception& e) { return CString::FromUtf8(e.what()); }

// The relative times "from" and "to", stamped by the first.
void ReadRelZeiten(IStream* stream, RelZeitLists& times, CFuncPtr& log) {
  // The "from" list comes first and brings the stamp for both lists; the "to" list is read with
  // null because it was written without one. The save methods write the pair in the same way.
  ReadList(stream, times.von, &times.stand.stamp);
  log.WertelistenLog(u"%ld Relzeiten-Von geladen", static_cast<long>(times.von.size()));
  ReadList(stream, times.bis, nullptr);
  log.WertelistenLog(u"%ld Relzeiten-Bis geladen", static_cast<long>(times.bis.size()));
}

// The frame every cache file is read in: its stands count as not fetched;
// the file is read whole or not at all, and a failure logs the reason, zeroes
// the stands and lets `reset` empty what the file fills.
template <class Read, class Reset>
HRESULT LoadListFile(CFuncPtr& log, const std::string& folder, const CString& sessionType, const FileKind& kind,
                     std::initializer_list<WertelistenStand*> stands, const char16_t* startText,
                     const char16_t* doneText, Read&& read, Reset&& reset) {
  // The stands' fetched flag makes loaders such as LoadAgenturVerkettungen and LoadBundle return
  // at once. Clearing it lets them ask the server again in this login, whether or not the file can
  // be read.
  for (WertelistenStand* stand : stands) stand->fetched = false;
  try {
    // The agency loader passes null here and logs its own start line, which depends on whether its
    // sources are still empty.
    if (startText) log.WertelistenLog(startText);
    CReadFile file(CatPath(folder, kind.fileName), kind, sessionType);
    read(*file);
    // Checked only after all records were read, when the lists are already filled. If it throws,
    // the handler below empties them again, so a file that is cut short leaves no partial lists
    // behind.
    file.CheckWhole();
    log.WertelistenLog(doneText);
  } catch (const std::exception& e) {
    log.WertelistenLog(u"Fehler beim Laden der %s-Werteliste: %s", kind.listName, ErrorText(e).c_str());
    // With every stamp at 0 the caller sees that nothing is held, and the next call of the same
    // load method tries the file again.
    for (WertelistenStand* stand : stands) stand->stamp = 0;
    reset();
    return E_FAIL;
  }
  return S_OK;
}

} // namespace

// --- loading -----------------------------------------------------------------------------

HRESULT CValueLists::LoadAgenturWertelistenFile(AgenturStamps& stamps) {
  // The lock is held until the file is read, so other methods that take it do not see half-filled
  // lists.
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  // Copies the held stamps out, once for the early return and once after reading. The values go in
  // by position, so their order must match the members of the stamps type.
  auto handOut = [&] {
    stamps = {s.m_StandAgenturQuellen.stamp, s.m_RelZeitAgentur.stand.stamp, s.m_StandAgenturThemen.stamp,
              s.m_StandVerkettungen.stamp};
  };
  handOut();
  // Done before the early return, so the agency tree exists on either way out.
  if (!s.m_AgenturThemen) s.m_AgenturThemen = CThema::Make(u"ROOT");
  // One stamp other than 0 is enough to show that lists are already held: with 0, 7, 0, 0 the
  // method returns S_OK and does not open the file.
  if (stamps.quellen || stamps.relZeit || stamps.themen || stamps.verkettungen) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kAgentur,
      {&s.m_StandAgenturQuellen, &s.m_RelZeitAgentur.stand, &s.m_StandAgenturThemen, &s.m_StandVerkettungen},
      nullptr, u"Agentur-Werteliste geladen",
      [&](IStream* file) {
        if (s.m_AgenturQuellen.empty()) log.WertelistenLog(u"Lade Agentur-Werteliste");
        // From here on the records are told apart by their position alone. The order must be the
        // same as in SaveAgenturWertelistenFile: sources, times, topics, chains, then the two
        // captions with their lists.
        if (ReadSources(file, s.m_AgenturQuellen, s.m_StandAgenturQuellen.stamp))
          log.WertelistenLog(u"AgenturQuellen geladen : %ld", static_cast<long>(s.m_StandAgenturQuellen.stamp));
        ReadRelZeiten(file, s.m_RelZeitAgentur, log);
        ReadTree(file, s.m_AgenturThemen, s.m_StandAgenturThemen.stamp);
        log.WertelistenLog(u"Themen geladen: ts=%ld", static_cast<long>(s.m_StandAgenturThemen.stamp));
        ReadTree(file, s.m_AgenturVerkettungen, s.m_StandVerkettungen.stamp);
        log.WertelistenLog(u"Verkettungsagenturen geladen: ts=%ld", static_cast<long>(s.m_StandVerkettungen.stamp));
        ReadCaption(file, s.m_MetaRessortGruppenName, 396);
        // This list and the one after the next caption have no stamp of their own. Both were saved
        // with the stamp of the agency sources, so reading them sets that same stamp again.
        ReadList(file, s.m_MetaRessorts, &s.m_StandAgenturQuellen.stamp);
        ReadCaption(file, s.m_ServiceMeldungGruppenName, 397);
        ReadList(file, s.m_ServiceMeldungRessorts, &s.m_StandAgenturQuellen.stamp);
      },
      [&] {
        s.m_AgenturQuellen.clear();
        s.m_RelZeitAgentur.von.clear();
        s.m_RelZeitAgentur.bis.clear();
        // The trees are replaced by fresh empty roots, so a failed load still leaves a tree to
        // merge fetched groups into.
        s.m_AgenturThemen = CThema::Make(u"ROOT");
        s.m_AgenturVerkettungen = CThema::Make(u"ROOT");
      });
  handOut();
  return hr;
}

// Works like the agency loader, with three stamps and a file of sources, times and topic tree. On
// failure the stamps handed out are all 0.
HRESULT CValueLists::LoadZeitungWertelistenFile(ZeitungStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  auto handOut = [&] {
    stamps = {s.m_StandZeitungQuellen.stamp, s.m_RelZeitZeitung.stand.stamp, s.m_StandZeitungThemen.stamp};
  };
  handOut();
  if (stamps.quellen || stamps.relZeit || stamps.themen) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kZeitung,
      {&s.m_StandZeitungQuellen, &s.m_RelZeitZeitung.stand, &s.m_StandZeitungThemen}, u"Lade Zeitungs-Werteliste",
      u"Zeitungs-Werteliste geladen",
      [&](IStream* file) {
        // The sources are skipped in the file if some are already in memory; the times and the
        // topic tree behind them are taken over either way.
        if (ReadSources(file, s.m_ZeitungQuellen, s.m_StandZeitungQuellen.stamp))
          log.WertelistenLog(u"ZeitungsQuellen geladen: %ld", static_cast<long>(s.m_ZeitungQuellen.size()));
        ReadRelZeiten(file, s.m_RelZeitZeitung, log);
        ReadTree(file, s.m_ZeitungThemen, s.m_StandZeitungThemen.stamp);
        log.WertelistenLog(u"Themen geladen: ts=%ld", static_cast<long>(s.m_StandZeitungThemen.stamp));
      },
      [&] {
        s.m_ZeitungQuellen.clear();
        s.m_RelZeitZeitung.von.clear();
        s.m_RelZeitZeitung.bis.clear();
        s.m_ZeitungThemen = CThema::Make(u"ROOT");
      });
  handOut();
  return hr;
}

// This file holds a single list, so one stamp decides: other than 0 means the list is already in
// memory, and 0 on return means nothing usable was found.
HRESULT CValueLists::LoadFirmenWertelistenFile(ULONG& stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  stamp = s.m_StandFirmenQuellen.stamp;
  if (stamp) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kFirmen, {&s.m_StandFirmenQuellen},
      u"Lade Firmen-Werteliste", u"Firmen-Werteliste geladen",
      [&](IStream* file) {
        if (ReadSources(file, s.m_FirmenQuellen, s.m_StandFirmenQuellen.stamp))
          log.WertelistenLog(u"FirmenQuellen geladen: %ld", static_cast<long>(s.m_FirmenQuellen.size()));
      },
      [&] { s.m_FirmenQuellen.clear(); });
  stamp = s.m_StandFirmenQuellen.stamp;
  return hr;
}

// Holds sources and times but no topic tree, so the reset has only lists to empty.
HRESULT CValueLists::LoadTerminWertelistenFile(TerminStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  auto handOut = [&] { stamps = {s.m_StandTerminQuellen.stamp, s.m_RelZeitTermin.stand.stamp}; };
  handOut();
  if (stamps.quellen || stamps.relZeit) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kTermin,
      {&s.m_StandTerminQuellen, &s.m_RelZeitTermin.stand}, u"Lade Termin-Werteliste", u"Termin-Werteliste geladen",
      [&](IStream* file) {
        if (ReadSources(file, s.m_TerminQuellen, s.m_StandTerminQuellen.stamp))
          log.WertelistenLog(u"FirmenQuellen geladen: %ld", static_cast<long>(s.m_TerminQuellen.size()));
        ReadRelZeiten(file, s.m_RelZeitTermin, log);
      },
      [&] {
        s.m_TerminQuellen.clear();
        s.m_RelZeitTermin.von.clear();
        s.m_RelZeitTermin.bis.clear();
      });
  handOut();
  return hr;
}

// This file has no source list. It holds the times, the cross topic tree and, last, a stamp for
// the new sources.
HRESULT CValueLists::LoadCrossWertelistenFile(CrossStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  auto handOut = [&] { stamps = {s.m_RelZeitCross.stand.stamp, s.m_StandCrossThemen.stamp, s.m_StandNeueQuellen.stamp}; };
  handOut();
  if (stamps.relZeit || stamps.themen || stamps.neueQuellen) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kCross,
      {&s.m_RelZeitCross.stand, &s.m_StandCrossThemen, &s.m_StandNeueQuellen}, u"Lade CrossRe-Werteliste",
      u"CrossRe-Werteliste geladen",
      [&](IStream* file) {
        ReadRelZeiten(file, s.m_RelZeitCross, log);
        ReadTree(file, s.m_CrossThemen, s.m_StandCrossThemen.stamp);
        log.WertelistenLog(u"Themen geladen: ts=%ld", static_cast<long>(s.m_StandCrossThemen.stamp));
        // Only a number is stored for the new sources, because LoadNeueQuellen merges them into
        // the cross tree, which was read just above.
        std::int32_t neue = 0;
        if (FAILED(ReadI32(file, neue))) throw FileError("Fehler beim Laden des Timestamps");
        s.m_StandNeueQuellen.stamp = ToStamp(neue);
      },
      [&] {
        s.m_RelZeitCross.von.clear();
        s.m_RelZeitCross.bis.clear();
        s.m_CrossThemen = CThema::Make(u"ROOT");
      });
  // The special groups start empty in every login that reads this file.
  s.m_BildaehnlichkeitsQuellen = CThema::Make();
  s.m_TopBegriffeQuellen = CThema::Make();
  s.m_ExterneSucheQuellen = CThema::Make();
  // LoadSpecialGroup merges only into a tree that exists, so each special group needs an empty
  // one, also after a failed read. This one is kept if it is already there, while the three above
  // are replaced. The early return further up skips all four.
  if (!s.m_BilderketteQuellen) s.m_BilderketteQuellen = CThema::Make();
  handOut();
  return hr;
}

// Holds nothing but the two time lists; the stamp of the "from" times stands for the whole file.
HRESULT CValueLists::LoadAlarmWertelistenFile(ULONG& stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  stamp = s.m_RelZeitAlarm.stand.stamp;
  if (stamp) return S_OK;
  CFuncPtr& log = m_Host.Log();
  const HRESULT hr = LoadListFile(
      log, m_Host.CacheFolder(), m_Host.Identity().sessionType, kAlarm, {&s.m_RelZeitAlarm.stand},
      u"Lade Alarm-Werteliste", u"Alarm-Werteliste geladen",
      [&](IStream* file) { ReadRelZeiten(file, s.m_RelZeitAlarm, log); },
      [&] {
        s.m_RelZeitAlarm.von.clear();
        s.m_RelZeitAlarm.bis.clear();
      });
  stamp = s.m_RelZeitAlarm.stand.stamp;
  return hr;
}

// --- saving ------------------------------------------------------------------------------

namespace {

// Given stamps that equal the ones held (or are 0) leave the file as it is;
// the others are taken over.
bool TakeStamps(std::initializer_list<std::pair<ULONG, WertelistenStand*>> stamps) {
  // With 5 and 7 held and 0 and 9 given, the 0 is passed over, the 9 replaces the 7 and the result
  // is true. The loop does not stop at the first change, so every new stamp is taken over before
  // the file is written.
  bool changed = false;
  for (const auto& [given, stand] : stamps) {
    if (given == 0 || given == stand->stamp) continue;
    stand->stamp = given;
    changed = true;
  }
  return changed;
}

} // namespace

// The frame for all save methods: the body writes the records into memory, and the file is
// replaced only if it comes through without an exception. The stamps must be in the store before
// this call, because the bodies write them from there.
template <class Body>
static HRESULT SaveFile(IValueListHost& host, CValueListStore& s, const FileKind& kind, Body&& body) {
  CFuncPtr& log = host.Log();
  // The flag is shared by all product groups. Once a save has failed, later ones return E_FAIL
  // here without trying the disk again.
  if (!s.m_ValueListCacheEnabled) return E_FAIL;
  try {
    const std::string folder = host.CacheFolder();
    // An empty folder name counts as a failed save and so switches the cache off too.
    if (folder.empty()) throw FileError("Fehler beim Öffnen/Erstellen des Wertelisten-Files");
    CWriteFile file(folder, kind, host.Identity().sessionType);
    body(*file, log);
    file.Commit();
  } catch (const std::exception& e) {
    log.WertelistenLog(u"Fehler beim Speichern der %s-Werteliste: %s", kind.listName, ErrorText(e).c_str());
    s.m_ValueListCacheEnabled = false;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CValueLists::SaveAgenturWertelistenFile(const AgenturStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  // Every one of the four stamps counts here, 0 included.
  if (stamps.quellen == s.m_StandAgenturQuellen.stamp && stamps.relZeit == s.m_RelZeitAgentur.stand.stamp &&
      stamps.themen == s.m_StandAgenturThemen.stamp && stamps.verkettungen == s.m_StandVerkettungen.stamp)
    return S_OK;
  // Unlike TakeStamps, this takes over a 0 as well: with 5 held and 0 given, the stored stamp
  // becomes 0 and the file is put together again.
  s.m_StandAgenturQuellen.stamp = stamps.quellen;
  s.m_RelZeitAgentur.stand.stamp = stamps.relZeit;
  s.m_StandAgenturThemen.stamp = stamps.themen;
  s.m_StandVerkettungen.stamp = stamps.verkettungen;
  // Both trees are made if absent, so that the tree records have an object to write.
  if (!s.m_AgenturThemen) s.m_AgenturThemen = CThema::Make(u"ROOT");
  if (!s.m_AgenturVerkettungen) s.m_AgenturVerkettungen = CThema::Make(u"ROOT");
  return SaveFile(m_Host, s, kAgentur, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere Agentur-Werteliste");
    WriteList(f, s.m_AgenturQuellen, &s.m_StandAgenturQuellen.stamp);
    log.WertelistenLog(u"Agentur-Quellen gespeichert");
    WriteList(f, s.m_RelZeitAgentur.von, &s.m_RelZeitAgentur.stand.stamp);
    WriteList(f, s.m_RelZeitAgentur.bis, nullptr);
    log.WertelistenLog(u"Suchzeiten gespeichert");
    WriteTree(f, s.m_AgenturThemen, s.m_StandAgenturThemen.stamp);
    log.WertelistenLog(u"Themen gespeichert");
    WriteTree(f, s.m_AgenturVerkettungen, s.m_StandVerkettungen.stamp);
    log.WertelistenLog(u"Verkettete Agenturen gespeichert");
    // The caption goes directly before its list, where ReadCaption looks for it. An empty one is
    // replaced by the default text at the next load.
    WriteText(f, s.m_MetaRessortGruppenName);
    WriteList(f, s.m_MetaRessorts, &s.m_StandAgenturQuellen.stamp);
    log.WertelistenLog(u"Metaressorts Agenturen gespeichert");
    WriteText(f, s.m_ServiceMeldungGruppenName);
    WriteList(f, s.m_ServiceMeldungRessorts, &s.m_StandAgenturQuellen.stamp);
    log.WertelistenLog(u"ServiceMeldungen Agenturen gespeichert");
    log.WertelistenLog(u"Agentur-Werteliste gespeichert");
  });
}

// If no given stamp is new, this returns S_OK before SaveFile is reached, even while the cache is
// switched off.
HRESULT CValueLists::SaveZeitungWertelistenFile(const ZeitungStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!TakeStamps({{stamps.quellen, &s.m_StandZeitungQuellen}, {stamps.relZeit, &s.m_RelZeitZeitung.stand},
                   {stamps.themen, &s.m_StandZeitungThemen}}))
    return S_OK;
  if (!s.m_ZeitungThemen) s.m_ZeitungThemen = CThema::Make(u"ROOT");
  return SaveFile(m_Host, s, kZeitung, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere Zeitungs-Werteliste");
    WriteList(f, s.m_ZeitungQuellen, &s.m_StandZeitungQuellen.stamp);
    log.WertelistenLog(u"ZeitungsQuellen gespeichert");
    WriteList(f, s.m_RelZeitZeitung.von, &s.m_RelZeitZeitung.stand.stamp);
    log.WertelistenLog(u"%ld Relzeiten-Von gespeichert", static_cast<long>(s.m_RelZeitZeitung.von.size()));
    WriteList(f, s.m_RelZeitZeitung.bis, nullptr);
    log.WertelistenLog(u"%ld Relzeiten-Bis gespeichert", static_cast<long>(s.m_RelZeitZeitung.bis.size()));
    // The tree has to stay the last record, as LoadZeitungWertelistenFile reads it after the
    // times.
    WriteTree(f, s.m_ZeitungThemen, s.m_StandZeitungThemen.stamp);
    log.WertelistenLog(u"Themen gespeichert");
    log.WertelistenLog(u"Zeitungs-Werteliste gespeichert");
  });
}

HRESULT CValueLists::SaveFirmenWertelistenFile(ULONG stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  // A stamp of 0 brings no news here: the held stamp and the file both stay as they are.
  if (!TakeStamps({{stamp, &s.m_StandFirmenQuellen}})) return S_OK;
  return SaveFile(m_Host, s, kFirmen, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere Firmen-Werteliste");
    WriteList(f, s.m_FirmenQuellen, &s.m_StandFirmenQuellen.stamp);
    log.WertelistenLog(u"FirmenQuellen gespeichert");
    log.WertelistenLog(u"Firmen-Werteliste gespeichert");
  });
}

// One new stamp is enough to write the whole file again, with both the sources and the times as
// they are in memory.
HRESULT CValueLists::SaveTerminWertelistenFile(const TerminStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!TakeStamps({{stamps.quellen, &s.m_StandTerminQuellen}, {stamps.relZeit, &s.m_RelZeitTermin.stand}}))
    return S_OK;
  return SaveFile(m_Host, s, kTermin, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere Termin-Werteliste");
    WriteList(f, s.m_TerminQuellen, &s.m_StandTerminQuellen.stamp);
    log.WertelistenLog(u"FirmenQuellen gespeichert");
    WriteList(f, s.m_RelZeitTermin.von, &s.m_RelZeitTermin.stand.stamp);
    log.WertelistenLog(u"%ld Relzeiten-Von gespeichert", static_cast<long>(s.m_RelZeitTermin.von.size()));
    WriteList(f, s.m_RelZeitTermin.bis, nullptr);
    log.WertelistenLog(u"Relzeiten-Bis gespeichert");
    log.WertelistenLog(u"Termin-Werteliste gespeichert");
  });
}

// The special groups are not written, since they are fetched anew; the file holds the times, the
// cross tree and the stamp of the new sources.
HRESULT CValueLists::SaveCrossWertelistenFile(const CrossStamps& stamps) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!TakeStamps({{stamps.relZeit, &s.m_RelZeitCross.stand}, {stamps.themen, &s.m_StandCrossThemen},
                   {stamps.neueQuellen, &s.m_StandNeueQuellen}}))
    return S_OK;
  if (!s.m_CrossThemen) s.m_CrossThemen = CThema::Make(u"ROOT");
  return SaveFile(m_Host, s, kCross, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere CrossRe-Werteliste");
    WriteList(f, s.m_RelZeitCross.von, &s.m_RelZeitCross.stand.stamp);
    log.WertelistenLog(u"Relzeiten-Von gespeichert");
    WriteList(f, s.m_RelZeitCross.bis, nullptr);
    log.WertelistenLog(u"Relzeiten-Bis gespeichert");
    WriteTree(f, s.m_CrossThemen, s.m_StandCrossThemen.stamp);
    log.WertelistenLog(u"Themen gespeichert");
    // This bare number closes the file. LoadCrossWertelistenFile reads it last, and its check for
    // the end fails if anything is added behind it without being read there.
    WriteI32(f, static_cast<LONG>(s.m_StandNeueQuellen.stamp));
    log.WertelistenLog(u"CrossRe-Werteliste gespeichert");
  });
}

HRESULT CValueLists::SaveAlarmWertelistenFile(ULONG stamp) {
  const std::lock_guard guard(m_Lock);
  CValueListStore& s = m_Store;
  if (!TakeStamps({{stamp, &s.m_RelZeitAlarm.stand}})) return S_OK;
  return SaveFile(m_Host, s, kAlarm, [&](IStream* f, CFuncPtr& log) {
    log.WertelistenLog(u"Speichere Alarm-Werteliste");
    // The stamp goes with the "from" times only, as ReadRelZeiten expects; the "to" times follow
    // without one.
    WriteList(f, s.m_RelZeitAlarm.von, &s.m_RelZeitAlarm.stand.stamp);
    log.WertelistenLog(u"Relzeiten-Von gespeichert");
    WriteList(f, s.m_RelZeitAlarm.bis, nullptr);
    log.WertelistenLog(u"Relzeiten-Bis gespeichert");
    log.WertelistenLog(u"Alarm-Werteliste gespeichert");
  });
}
