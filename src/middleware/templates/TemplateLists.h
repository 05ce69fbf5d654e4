#pragma once
// The connection's list of a product's stored templates: kept in the
// collation order of the lower-cased names, one entry per name and owner,
// with its default template and whether the server's names were loaded.
//
// The program's threads share one list (a template saved on one, the list
// read on another, the sign-out emptying it on a third): every use takes the
// list's own lock, which is never held across a server call or a callback,
// and the list hands out counted references and copies, never a reference
// into itself. A reference it lets go is released after the lock, as the
// template it frees may call out.
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "platform/CString.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class CSuchvorlageCore;

class CSuchvorlagenListe {
 public:
  using Entry = CComPtr<IZavSuchvorlage>;

  // A template of the server's list, made by a load, in the server's order.
  struct LoadedName {
    Entry entry;
    bool def = false;     // marked as the default on the server
    bool general = false; // shared with the customer's other users
  };

  CSuchvorlagenListe() = default;
  CSuchvorlagenListe(const CSuchvorlagenListe&) = delete;
  CSuchvorlagenListe& operator=(const CSuchvorlagenListe&) = delete;

  // --- reading ---------------------------------------------------------------------------------
  std::size_t Size() const;
  // The entry at index (null beyond the end).
  Entry At(std::size_t index) const;
  // The entries as they are now.
  std::vector<Entry> Entries() const;
  Entry Current() const;
  bool Loaded() const;
  // Whether the server's names are still to be loaded: neither loaded nor
  // anything saved into the list before (a save keeps the list as it is).
  bool WantsLoad() const;
  // The first entry that `match` accepts, or null. match runs under the
  // list's lock: it reads the entry and calls nothing else.
  Entry Find(const std::function<bool(const CSuchvorlageCore&)>& match) const;

  // --- changes ---------------------------------------------------------------------------------
  // Registers a saved template: an entry of the same name and owner leaves the
  // list, the template goes before the first entry whose name collates at or
  // after its own; with def it takes the default slot.
  void Add(CSuchvorlageCore& suchvorlage, bool def);
  // A save's registration: the default slot as SetDefault(def) leaves it,
  // then Add, as one change.
  void AddSaved(CSuchvorlageCore& suchvorlage, bool def);
  // Appends `made` unless `match` accepts an entry already listed (one another
  // thread added meanwhile); the entry listed in the end.
  Entry AddUnless(const std::function<bool(const CSuchvorlageCore&)>& match, const Entry& made);
  // Takes the entry out of the list and of the default slot; false when it was not listed.
  bool Remove(IZavSuchvorlage* entry);
  // The default mark of a template and the list's default slot. Marked, it
  // takes the slot; unmarked, the slot passes to the first entry marked on the
  // server, else to the first other entry of another name, else stays empty.
  void SetDefault(CSuchvorlageCore& suchvorlage, bool def);
  // A load's result: each name in its collation place, a marked one the
  // default unless it is general and a default is there. complete marks the
  // list loaded; a load that stopped part-way keeps what it made. False (and
  // nothing taken) when another load or a save filled the list meanwhile.
  bool Fill(std::vector<LoadedName> names, bool complete);
  // Empties the list and its default slot; the names load again.
  void Clear();

 private:
  // The work of SetDefault with the lock held; what leaves the slot goes to dropped.
  void SetDefaultHeld(CSuchvorlageCore& suchvorlage, bool def, std::vector<Entry>& dropped);
  void AddHeld(CSuchvorlageCore& suchvorlage, bool def, std::vector<Entry>& dropped);

  mutable std::mutex m_Lock;
  std::vector<Entry> m_Entries;
  Entry m_Current;
  bool m_Loaded = false;
};
