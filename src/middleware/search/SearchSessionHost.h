#pragma once
// What a search session needs of the connection that made it: the base
// connection that carries its calls (operation bracket, error judgement,
// poll events, cancel flag), and the connection object's side: the session,
// value lists and template lists as its templates see them, the agency
// group names and the polling interval of the settings.
#include "middleware/connection/RecheProcedures.h"
#include "middleware/session/SessionObjects.h"
#include "middleware/session/ValueListState.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavThema.h"
#include "middleware/templates/TemplateHost.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CConnection;
class CRechercheCore;
struct IZavThema;
class CThema;
class ITrefferHost;
class IZorbTaskHost;

// A session held for the time of a call: its counted face and its core.
struct HeldDefinition {
  CComPtr<IZavRecherche> held;
  CRechercheCore* core = nullptr;
};

class ISearchSessionHost {
 public:
  virtual ~ISearchSessionHost() = default;

  virtual CConnection& Connection() = 0;
  virtual ITemplateHost& Templates() = 0;
  // The lock of the value lists whose sources the session was handed: a
  // sign-out on another thread empties them only under it.
  virtual std::unique_lock<std::recursive_mutex> HoldValueLists() { return {}; }
  // The agency product's meta-section and service-message group names.
  virtual CString MetaressortGruppenName() = 0;
  virtual CString ServiceMeldungGruppenName() = 0;
  // [NETWORK] POLLINGINTERVALL, 180 when missing.
  virtual USHORT PollingIntervalSetting() = 0;
  // [RPC] ANZMELDUNG: a block of a display list holds one term more.
  virtual USHORT DisplayBlockSize() { return 200; }
  // The connection's alarm-definition session, which sessions and lists
  // without sources ask for theirs, held while it is used (none: null).
  virtual HeldDefinition DefinitionAlarm() { return {}; }
  // An alarm-definition session goes: the connection forgets it when it is the
  // one it names.
  virtual void ForgetDefinitionAlarm(CRechercheCore*) {}
  // Hits were written into the storage folder of that name: every open list
  // of it on the connection takes `count` new hits at its end.
  virtual void NotifyAblageTreffer(const CString&, ULONG) {}
  // The topic of the lookup searches, loaded at its first use in the login (null: none).
  virtual IZavThema* LookupThema() { return nullptr; }
  // A permission of the signed-in user.
  virtual bool Permitted(PermissionFlag) { return false; }

  // --- what the cross searches and the term analysis read -----------------------------
  // The server's name of a concept context (0 related terms, 1 synonyms).
  virtual CString ConceptContextName(int index) { return index == 1 ? CString(u"SYN") : CString(u"UVO"); }
  // The templates of the semantic searches, kept while the session lasts.
  virtual CSuchvorlagenListe* SemanticSuchvorlagen() { return nullptr; }
  // The source topics of the top-terms and the external searches (null: none).
  virtual CComPtr<IZavThema> TopBegriffeThema() { return nullptr; }
  virtual CComPtr<IZavThema> ExterneSucheThema() { return nullptr; }
  // The slot of the cross topic tree, which holds the image-similarity
  // sources from the first call on (null: none).
  virtual CComPtr<CComObject<CThema>>* ImageSourceThema() { return nullptr; }
  // The cross products the login may search (agencies, newspapers, companies).
  virtual bool CrossPermitted() { return false; }
  // The connection's list of cross sessions (null: none), which the cross
  // sessions of other kinds' follow-up searches name as theirs.
  virtual RechercheList* CrossRecherchen() { return nullptr; }
  // The sources every cross search offers (agencies, newspapers, companies),
  // loaded with a cross session of the cost centre when still empty (null: none).
  virtual const QuellenVector* CrossQuellen(const CString& /*kostenstelle*/) { return nullptr; }
  // The external providers of the login, shared: providers fetched later show in it (null: none).
  virtual const QuellenVector* ExternProviders() { return nullptr; }
  // True only for the monitoring connection: its storages keep fixed places
  // in its session list (inbox 0, inbox storage 1, complete list 2).
  virtual bool IsNevoConnection() { return false; }
  // The monitoring connection's choice that a message arriving again within
  // the station's window goes on into the completed folder.
  virtual bool DuplicatesMove2Complete() { return false; }
  // The Kiv edition's session type ([USERTYPE] SESSIONTYPE "KIV").
  virtual bool KivSession() { return false; }
  // The monitoring connection as its folders' task lists see it (null on any other).
  virtual IZorbTaskHost* ZorbTasks() { return nullptr; }
  // A research client for a call of the caller's own (null: none can be made).
  virtual std::unique_ptr<IRecheProcedures> NewRecheClient() { return nullptr; }
  // The source is one of the picture-chain sources ("Bilderkette Quellen").
  virtual bool IsImageChainSource(const CString&) { return false; }
  // The main connection's next event number (its counter, raised modulo
  // 100,000 and 0 again at every sign-in); none without a main connection.
  virtual std::optional<ULONG> NextEventId() { return std::nullopt; }
  // The connection was lost and waits for its repair: its sessions are gone on the server.
  virtual bool RepairPending() { return false; }
  // The connection as the hits of the sessions' lists see it (null: none).
  virtual ITrefferHost* TrefferHost() { return nullptr; }
  // The connection's Information and Yielding events.
  virtual void Information(LONG, UINT) {}
  virtual void Yielding(LONG) {}
};
