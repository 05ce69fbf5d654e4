// The search templates of the signed-in user: their names, loading, saving
// (with the alarm and digest filters), deletion and the default mark; the
// check of a search term; the expansion of a query from the synonym table.
// Names and terms are the user's input: stored and answered as data, bounded
// in length, never part of SQL text or a path.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/store/RecordBlob.h"
#include "server/store/SemanticTemplates.h"
#include "server/store/TemplateStore.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// Counted in UTF-16 units, not characters or bytes: a surrogate pair counts as two.
constexpr std::size_t kMaxNameUnits = 200;   // name, owner and group of a template
constexpr std::size_t kMaxTermUnits = 4000;  // a search term
// Bounds new templates only; Refusal still lets a user at the limit save over an existing one.
constexpr std::size_t kMaxTemplatesPerUser = 500;
constexpr std::size_t kMaxCompletions = 10;      // index terms proposed for a typed word

// A null text counts as length 0, so an absent name fails the same check as an empty one.
std::size_t Units(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

// Null means the status is already set. The handlers then return 0 without touching their
// out-arguments: a failure travels in the status, not in the return value.
CTemplateStore* Templates(CProcedureCall& call, CServerCore& core) {
  CTemplateStore* store = core.Templates();
  if (!store) SetStatus(call, kLevelShowUser, "Suchvorlagen werden auf diesem Server nicht gespeichert.");
  return store;
}

// One matching keyword is enough. The rights are looked up in the catalogue on each call and
// compared by exact spelling.
bool HasRight(CServerCore& core, const Session& session, std::initializer_list<const char*> keywords) {
  const CatalogueRights rights = core.Catalogue().Rights(session.user.name);
  return std::any_of(keywords.begin(), keywords.end(), [&](const char* keyword) {
    return std::find(rights.products.begin(), rights.products.end(), keyword) != rights.products.end();
  });
}

// The alarm kinds of a stored template as the name records carry them.
std::uint16_t TypeFlags(const StoredTemplate& stored, CMemPool& pool) {
  // The bits add up: 1 active, 2 any e-mail, 4 e-mail with the full text, 8 SMS, 16 digest, 32
  // push. An active alarm with EmailModus 2 plus a digest gives 1 + 2 + 4 + 16 = 23. The e-mail,
  // SMS and push bits do not depend on Aktiv, and an alarm record that cannot be read adds no
  // bits.
  std::uint16_t flags = 0;
  if (!stored.alarm.empty())
    if (const auto* alarm = RecordFromBlob<wire::_CAlarmfilter>(stored.alarm, pool)) {
      if (alarm->Aktiv) flags |= 1;
      if (alarm->EmailModus != 0) flags |= 2;
      if (alarm->EmailModus == 2) flags |= 4;
      if (alarm->SMSAktiv) flags |= 8;
      if (alarm->PushAktiv) flags |= 32;
    }
  // The digest counts by its presence alone; its record is not decoded here.
  if (!stored.digest.empty()) flags |= 16;
  return flags;
}

// Text2 carries the owner and Text3 the group. FindNamed and SaveTemplate read the fields by the
// same mapping, so a change here has to be made there too.
void NameRecord(CWireBuilder& b, const StoredTemplate& stored, CMemPool& pool, wire::_CSuchvorlageName& record) {
  record.Name = b.Text(stored.name);
  record.Flag1 = stored.general ? 1 : 0;
  record.Text2 = b.Text(stored.owner);
  record.Text3 = b.Text(stored.group);
  record.Flag2 = stored.isDefault ? 1 : 0;
  record.Number = TypeFlags(stored, pool);
}

// The stored body read back, or null after logging the damage.
template <class Body>
const Body* ReadBody(CProcedureCall& call, CServerCore& core, const Session& session, const StoredTemplate& stored) {
  // The blob is read as whatever Body the caller names, so that type has to fit stored.product. No
  // status is set here because callers differ: the name list drops the template and goes on, a
  // load ends with an error.
  const Body* body = RecordFromBlob<Body>(stored.body, call.Pool());
  if (!body)
    core.Log().Write(std::string(call.Procedure().name) + ": a stored template of \"" + session.user.name +
                     "\" cannot be read and is skipped");
  return body;
}

// 0 when the user has no active alarm left, otherwise the configured polling interval in seconds.
// Saving and deleting both answer with it, so it has to be asked for after the store has changed.
WORD AlarmInterval(CServerCore& core, CTemplateStore& store, const Session& session) {
  return store.AnyActiveAlarm(session.user.name) ? static_cast<WORD>(core.Settings().alarmPollingSeconds) : 0;
}

// --- names ------------------------------------------------------------------------------

// The product of the search the call names; 0 (every product) for none known.
char ProductOfSearch(Session& session, std::uint16_t id) {
  // The product is copied out while the lock is held, so no iterator into session.searches is used
  // after another call could change the map.
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(id);
  return it == session.searches.end() ? 0 : it->second.product;
}

LONG GetSuchvorlageNamen(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = Templates(call, core);
  if (!store) return 0;
  // An unknown research session is no error here: the product becomes 0 and the list covers every
  // product.
  const char product = ProductOfSearch(session, call.In(1).u16);
  CWireBuilder b(call.Pool());
  wire::_CSuchvorlageNameListe* head = nullptr;
  wire::_CSuchvorlageNameListe* tail = nullptr;
  // The body is decoded only to learn whether a later load could succeed; its content is not sent.
  // Any product other than 'C' and 'T' is read as an agency record.
  for (const StoredTemplate& stored : store->List(session.user.name, product, call.In(2).flag != 0)) {
    // A template whose record cannot be read is left out; the others are listed.
    const bool readable =
        stored.product == 'C'   ? ReadBody<wire::_CSuchvorlageCrossRe>(call, core, session, stored) != nullptr
        : stored.product == 'T' ? ReadBody<wire::_CSuchvorlageTermin>(call, core, session, stored) != nullptr
                                : ReadBody<wire::_CSuchvorlageAgentur>(call, core, session, stored) != nullptr;
    if (!readable) continue;
    auto* node = b.New<wire::_CSuchvorlageNameListe>();
    NameRecord(b, stored, call.Pool(), node->TemplateName);
    CWireBuilder::Append(head, tail, node);
  }
  // Without a readable template head is still null, and the client gets an empty list with no
  // status.
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// --- loading ----------------------------------------------------------------------------

// The stored template the name record of a load names, or null with the status set.
std::optional<StoredTemplate> FindNamed(CProcedureCall& call, CServerCore& core, Session& session, char product,
                                        bool favourite) {
  CTemplateStore* store = Templates(call, core);
  if (!store) return std::nullopt;
  // A load names its template by a list record, but only the first node is looked at; further
  // nodes are ignored.
  const auto* names = call.InRecord<wire::_CSuchvorlageNameListe>(2);
  if (!names || !names->TemplateName.Name) {
    SetStatus(call, kLevelShowUser, "Die Anfrage nennt keine Suchvorlage.");
    return std::nullopt;
  }
  // Name and owner together with product and favourite mark select the template, so two templates
  // may share a name under different owners.
  const std::string name = Utf8(names->TemplateName.Name);
  const std::string owner = Utf8(names->TemplateName.Text2);
  // The semantic descriptions of the service user serve every user.
  const bool semantic = owner == kSemanticOwner && product == 'C' && !favourite;
  // Only the user key changes for a semantic description; product, name and owner are matched as
  // usual. The same owner name with product 'A', or with the favourite mark, is looked up among
  // the user's own templates.
  auto stored = store->Find(semantic ? kSemanticUserKey : session.user.name, product, favourite, name, owner);
  if (!stored) SetStatus(call, kLevelShowUser, "Die Suchvorlage \"" + name + "\" ist nicht gespeichert.");
  return stored;
}

// Builds the answer node of a load for any product: List supplies TemplateName and Template, and
// Body must be the type of its Template. Null means the status is set. The filters are left to the
// callers, as the list types differ in which they have.
template <class List, class Body>
List* LoadedNode(CProcedureCall& call, CServerCore& core, Session& session, const StoredTemplate& stored) {
  const Body* body = ReadBody<Body>(call, core, session, stored);
  if (!body) {
    SetStatus(call, kLevelShowUser, "Die gespeicherte Suchvorlage \"" + stored.name + "\" ist beschädigt.");
    return nullptr;
  }
  CWireBuilder b(call.Pool());
  auto* node = b.New<List>();
  NameRecord(b, stored, call.Pool(), node->TemplateName);
  // This copies the record's own fields; what they point to stays where decoding put it. Body and
  // node therefore both come from the call's pool.
  node->Template = *body;
  return node;
}

LONG GetSuchvorlagenAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto stored = FindNamed(call, core, session, 'A', call.In(3).flag != 0);
  if (!stored) return 0;
  auto* node = LoadedNode<wire::_CSuchvorlageAgenturListe, wire::_CSuchvorlageAgentur>(call, core, session, *stored);
  if (!node) return 0;
  // A filter that cannot be decoded leaves the pointer null: the template is still answered, just
  // without its alarm.
  if (!stored->alarm.empty()) node->Alarmfilter = RecordFromBlob<wire::_CAlarmfilter>(stored->alarm, call.Pool());
  call.SetOut(OutArg(call, 0), node);
  return 0;
}

LONG GetSuchvorlagenCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto stored = FindNamed(call, core, session, 'C', call.In(3).flag != 0);
  if (!stored) return 0;
  auto* node = LoadedNode<wire::_CSuchvorlageCrossReListe, wire::_CSuchvorlageCrossRe>(call, core, session, *stored);
  if (!node) return 0;
  if (!stored->alarm.empty()) node->Alarmfilter = RecordFromBlob<wire::_CAlarmfilter>(stored->alarm, call.Pool());
  // This product can carry both filters, each decoded on its own, so damage to one does not cost
  // the client the other.
  if (!stored->digest.empty()) node->Digestfilter = RecordFromBlob<wire::_CDigestfilter>(stored->digest, call.Pool());
  call.SetOut(OutArg(call, 0), node);
  return 0;
}

LONG GetSuchvorlagenTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  // Event-calendar templates are looked up with the favourite mark fixed to false, matching
  // SaveSuchvorlageTermin, which stores them that way. They carry a digest but no alarm.
  const auto stored = FindNamed(call, core, session, 'T', false);
  if (!stored) return 0;
  auto* node = LoadedNode<wire::_CSuchvorlageTerminListe, wire::_CSuchvorlageTermin>(call, core, session, *stored);
  if (!node) return 0;
  if (!stored->digest.empty()) node->Digestfilter = RecordFromBlob<wire::_CDigestfilter>(stored->digest, call.Pool());
  call.SetOut(OutArg(call, 0), node);
  return 0;
}

// An external template: one of the signed-in user's stored templates, named
// by the name alone (any owner) for the real user name the login answered.
// Another user's name gets no template: the session's user reads only its own.
template <class Body>
LONG GetExtSuchvorlage(CProcedureCall& call, CServerCore& core, Session& session, char product) {
  CTemplateStore* store = Templates(call, core);
  if (!store) return 0;
  const std::string name = Utf8(call.In(2).text);
  const std::string realUser = Utf8(call.In(3).text);
  if (name.empty()) {
    SetStatus(call, kLevelShowUser, "Die Anfrage nennt keine Suchvorlage.");
    return 0;
  }
  // An empty real user name is taken as the signed-in user. Otherwise it must equal the session's
  // login name or real name exactly. The lookup below uses the session's name in any case, never
  // the one sent.
  if (!realUser.empty() && realUser != session.user.name && realUser != session.user.realName) {
    SetStatus(call, kLevelShowUser, "Sie haben keinen Zugriff auf die Suchvorlagen von \"" + realUser + "\".");
    return 0;
  }
  // The owner is not compared, so if several templates share the name, the first one the store
  // lists is answered.
  for (const StoredTemplate& stored : store->List(session.user.name, product, false)) {
    if (stored.name != name) continue;
    const Body* body = ReadBody<Body>(call, core, session, stored);
    // A damaged match ends the call; a later template of the same name is not tried in its place.
    if (!body) {
      SetStatus(call, kLevelShowUser, "Die gespeicherte Suchvorlage \"" + name + "\" ist beschädigt.");
      return 0;
    }
    // The answer is the bare template record, without the name record and filters that a normal
    // load adds.
    auto* node = CWireBuilder(call.Pool()).New<Body>();
    *node = *body;
    call.SetOut(OutArg(call, 0), node);
    return 0;
  }
  SetStatus(call, kLevelShowUser, "Die Suchvorlage \"" + name + "\" ist nicht gespeichert.");
  return 0;
}

// The product letter and the record type must be changed together: the letter selects what the
// store lists, the type decides how the body is decoded.
LONG GetExtSuchvorlageAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  return GetExtSuchvorlage<wire::_CSuchvorlageAgentur>(call, core, session, 'A');
}
LONG GetExtSuchvorlageCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  return GetExtSuchvorlage<wire::_CSuchvorlageCrossRe>(call, core, session, 'C');
}
LONG GetExtSuchvorlageTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  return GetExtSuchvorlage<wire::_CSuchvorlageTermin>(call, core, session, 'T');
}

// --- saving -----------------------------------------------------------------------------

// What the server refuses of a save, as the status text; empty when it takes it.
std::string Refusal(CServerCore& core, CTemplateStore& store, const Session& session,
                    const wire::_CSuchvorlageName& name, const char16_t* term, const wire::_CAlarmfilter* alarm,
                    char product, bool favourite) {
  // The checks run from cheap to costly: lengths and flags first, then the catalogue's rights, the
  // store last. The first that fails supplies the text.
  if (Units(name.Name) == 0) return "Eine Suchvorlage braucht einen Namen.";
  // Name, owner and group are each measured alone: 200 units pass, 201 are refused.
  if (Units(name.Name) > kMaxNameUnits || Units(name.Text2) > kMaxNameUnits || Units(name.Text3) > kMaxNameUnits)
    return "Der Name der Suchvorlage ist zu lang (höchstens " + std::to_string(kMaxNameUnits) + " Zeichen).";
  if (Units(term) > kMaxTermUnits)
    return "Der Suchbegriff ist zu lang (höchstens " + std::to_string(kMaxTermUnits) + " Zeichen).";
  // The general mark is refused for everyone, whatever their rights. SaveTemplate relies on this
  // and does not copy the mark.
  if (name.Flag1) return "Sie haben nicht das Recht, allgemeine Suchvorlagen zu speichern.";
  // Either right allows e-mail as such, since the full-text right includes the plain one. With
  // EMAIL_ALARM alone, EmailModus 1 passes here and below, while EmailModus 2 passes here and is
  // refused by the next check.
  if (alarm && alarm->EmailModus != 0 && !HasRight(core, session, {"EMAIL_ALARM", "EMAIL_VOLLTEXT"}))
    return "Sie haben nicht das Recht, Alarme per E-Mail zu erhalten.";
  if (alarm && alarm->EmailModus == 2 && !HasRight(core, session, {"EMAIL_VOLLTEXT"}))
    return "Sie haben nicht das Recht, Alarme mit dem vollen Text per E-Mail zu erhalten.";
  if (alarm && alarm->SMSAktiv && !HasRight(core, session, {"SMS_ALARM"}))
    return "Sie haben nicht das Recht, Alarme per SMS zu erhalten.";
  // At 500 templates a save is still taken if product, favourite mark, name and owner match a
  // stored one. Without the Find, a user at the limit could no longer edit anything.
  if (store.Count(session.user.name) >= kMaxTemplatesPerUser &&
      !store.Find(session.user.name, product, favourite, Utf8(name.Name), Utf8(name.Text2)))
    return "Es sind bereits " + std::to_string(kMaxTemplatesPerUser) + " Suchvorlagen gespeichert.";
  return {};
}

// Shared by the three save procedures. True means the template was put in the store; on false the
// status is set and nothing was stored. The caller passes term apart from body so that Refusal
// need not know the record type, and null for a filter its product lacks.
template <class Body>
bool SaveTemplate(CProcedureCall& call, CServerCore& core, Session& session, char product, const Body* body,
                  const char16_t* term, const wire::_CAlarmfilter* alarm, const wire::_CDigestfilter* digest,
                  bool favourite) {
  CTemplateStore* store = Templates(call, core);
  if (!store) return false;
  // A save sends a single name record in argument 2, where a load sends a name list in the same
  // place.
  const auto* name = call.InRecord<wire::_CSuchvorlageName>(2);
  if (!name || !body) {
    SetStatus(call, kLevelShowUser, "Die Anfrage enthält keine Suchvorlage.");
    return false;
  }
  // Nothing is built or stored before this passes. The log gets only the procedure and the user,
  // while the reason goes to the client.
  if (const std::string refused = Refusal(core, *store, session, *name, term, alarm, product, favourite);
      !refused.empty()) {
    core.Log().Write(std::string(call.Procedure().name) + ": refused for \"" + session.user.name + "\"");
    SetStatus(call, kLevelStopOp, refused);
    return false;
  }
  // Fields not set below keep their defaults; alarm and digest stay empty, which the loads and
  // TypeFlags read as "no filter".
  StoredTemplate stored;
  stored.product = product;
  stored.favourite = favourite;
  stored.name = Utf8(name->Name);
  stored.owner = Utf8(name->Text2);
  stored.group = Utf8(name->Text3);
  stored.isDefault = name->Flag2 != 0;
  stored.body = RecordToBlob(*body);
  // A template without a filter sends the empty form: no validity, nothing to keep.
  if (alarm && alarm->Gueltigkeit.From.Date) {
    // The start date of the validity decides, not Aktiv: a switched-off alarm with a date is kept
    // with its settings and can be loaded again.
    stored.alarm = RecordToBlob(*alarm);
    // The active mark is kept beside the blob as well as inside it, so it can be read without
    // decoding the record.
    stored.alarmActive = alarm->Aktiv != 0;
    // Its relative validity counts from now; it reports the messages that come after.
    stored.alarmSaved = core.Now();
    // The highest message number at this moment is the starting mark. If it is 5000, message 5000
    // counts as old and 5001 as new. Each save with an alarm takes both marks afresh.
    stored.alarmSince = core.Store().MaxNumber();
  }
  // Unlike the alarm, a digest has no empty form that is filtered out: any record sent is kept,
  // and only an absent one means no digest.
  if (digest) stored.digest = RecordToBlob(*digest);
  store->Put(session.user.name, stored);
  return true;
}

LONG SaveSuchvorlageAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageAgentur>(3);
  const auto* alarm = call.InRecord<wire::_CAlarmfilter>(4);
  // core.Templates() may be dereferenced here because SaveTemplate returns true only after finding
  // the store. After a failed save the out-argument is left alone.
  if (SaveTemplate(call, core, session, 'A', body, body ? body->Text1 : nullptr, alarm, nullptr, call.In(5).flag != 0))
    call.Arg(OutArg(call, 0)).u16 = AlarmInterval(core, *core.Templates(), session);
  return 0;
}

LONG SaveSuchvorlageCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageCrossRe>(3);
  // The digest comes before the alarm here, which moves the alarm to argument 5 and the favourite
  // flag to 6; the agency save has them at 4 and 5.
  const auto* digest = call.InRecord<wire::_CDigestfilter>(4);
  const auto* alarm = call.InRecord<wire::_CAlarmfilter>(5);
  if (SaveTemplate(call, core, session, 'C', body, body ? body->Text1 : nullptr, alarm, digest, call.In(6).flag != 0))
    call.Arg(OutArg(call, 0)).u16 = AlarmInterval(core, *core.Templates(), session);
  return 0;
}

LONG SaveSuchvorlageTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageTermin>(3);
  // The result can be ignored: a failure has already set the status, and without an alarm there is
  // no polling interval to answer.
  SaveTemplate(call, core, session, 'T', body, body ? body->Text1 : nullptr, nullptr,
               call.InRecord<wire::_CDigestfilter>(4), false);
  return 0;
}

// --- deleting ---------------------------------------------------------------------------

LONG DeleteSuchvorlage(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = Templates(call, core);
  if (!store) return 0;
  const std::string name = Utf8(call.In(2).text);
  const char product = ProductOfSearch(session, call.In(1).u16);
  // Delete returns how many templates it removed; 0 is reported as an unknown name. Product 0,
  // from a research session the server does not know, does not narrow the deletion to one product.
  if (store->Delete(session.user.name, product, call.In(4).flag != 0, name, Utf8(call.In(3).text)) == 0) {
    SetStatus(call, kLevelShowUser, "Die Suchvorlage \"" + name + "\" ist nicht gespeichert.");
    return 0;
  }
  // The alarm polling goes on only while an active alarm remains.
  call.Arg(OutArg(call, 0)).u16 = AlarmInterval(core, *store, session);
  return 0;
}

// --- the term and its expansion ---------------------------------------------------------

LONG CheckSuchbegriff(CProcedureCall& call, CServerCore& core, Session&) {
  SearchTemplate search;
  search.expression = Utf8(call.In(2).text);
  // The term is only translated, not run against the store. Sources and period stay empty, so an
  // error can only stem from the expression.
  const QueryResult result = TranslateSearch(search, core.Now());
  // The answer is the error's position, raised to at least 1: a fault at position 0 is sent as 1,
  // so that an error never looks like 0. A valid term leaves the out-argument untouched.
  if (const auto* error = std::get_if<QueryError>(&result))
    call.Arg(OutArg(call, 0)).u16 = std::max<std::uint16_t>(error->position, 1);
  return 0;
}

// What the search box proposes while the user types: the query with its last
// word completed to the store's index terms (those held by the most
// messages first), then the query with that word replaced by its related
// terms from the synonym table.
LONG ExpandQuery(CProcedureCall& call, CServerCore& core, Session& session) {
  // The synonym table belongs to the template store, so without that store there are no proposals
  // at all, not even the index completions.
  CTemplateStore* store = Templates(call, core);
  if (!store) return 0;
  CWireBuilder b(call.Pool());
  wire::_CQueryExpanderValues* head = nullptr;
  wire::_CQueryExpanderValues* tail = nullptr;
  // Proposals reach the client in the order of these calls. The fuzzy value has one byte on the
  // wire and is clamped rather than wrapped: 300 is sent as 255, not 44.
  auto add = [&](const std::string& text, int fuzzy) {
    auto* node = b.New<wire::_CQueryExpanderValues>();
    node->Text = b.Text(text);
    node->Flag = static_cast<std::uint8_t>(std::clamp(fuzzy, 0, 255));
    CWireBuilder::Append(head, tail, node);
  };
  const char16_t* text = call.In(1).text;
  // An overlong query gets an empty list instead of a status, since this runs while the user is
  // still typing.
  if (Units(text) <= kMaxTermUnits) {
    const std::string query = Utf8(text);
    // Only a blank separates words. "gas und oel" splits into "gas und " and "oel"; the blank
    // stays with the first part so the pieces can simply be joined. A query ending in a blank has
    // an empty last word and gets no proposals.
    const std::size_t blank = query.rfind(' ');
    const std::string before = blank == std::string::npos ? std::string() : query.substr(0, blank + 1);
    const std::string word = blank == std::string::npos ? query : query.substr(blank + 1);
    if (!word.empty()) {
      // With "Wah" typed, prefix "wah" and term "wahlen", the proposal ends in "Wah" + "len". A
      // term no longer than the prefix would add nothing and is skipped. The viewer check comes
      // after the limit of 10, so fewer may be proposed even if the index holds more.
      const CNewsStore::TermCompletions completions = core.Store().FrequentTermsWithPrefix(word, kMaxCompletions);
      // The typed word keeps its own spelling; the index's rest of the term follows it.
      for (const auto& [term, messages] : completions.terms)
        if (term.size() > completions.prefix.size() && ViewerFindsWord(core.Store(), session.user.name, term))
          add(before + word + term.substr(completions.prefix.size()), 0);
      // Synonyms replace the whole word and bring their own fuzzy value, where completions carry
      // 0. Neither the limit of 10 nor the viewer check applies to them.
      for (const auto& [variant, fuzzy] : store->Synonyms(word)) add(before + variant, fuzzy);
    }
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

// Each handler is wrapped by WithSession, which supplies its Session argument; CheckSuchbegriff
// takes one only to fit the common signature. A new procedure needs its id and handler in this
// table to be reachable.
void AddRecheTemplateHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_GetSuchvorlageNamen, GetSuchvorlageNamen},
      {ProcedureId::Reche_r_GetSuchvorlagenAgentur, GetSuchvorlagenAgentur},
      {ProcedureId::Reche_r_GetSuchvorlagenCrossRe, GetSuchvorlagenCrossRe},
      {ProcedureId::Reche_r_GetSuchvorlagenTermin, GetSuchvorlagenTermin},
      {ProcedureId::Reche_r_GetExtSuchvorlageAgentur, GetExtSuchvorlageAgentur},
      {ProcedureId::Reche_r_GetExtSuchvorlageCrossRe, GetExtSuchvorlageCrossRe},
      {ProcedureId::Reche_r_GetExtSuchvorlageTermin, GetExtSuchvorlageTermin},
      {ProcedureId::Reche_r_SaveSuchvorlageAgentur, SaveSuchvorlageAgentur},
      {ProcedureId::Reche_r_SaveSuchvorlageCrossRe, SaveSuchvorlageCrossRe},
      {ProcedureId::Reche_r_SaveSuchvorlageTermin, SaveSuchvorlageTermin},
      {ProcedureId::Reche_r_DeleteSuchvorlage, DeleteSuchvorlage},
      {ProcedureId::Reche_r_CheckSuchbegriff, CheckSuchbegriff},
      {ProcedureId::Reche_r_ExpandQuery, ExpandQuery},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
