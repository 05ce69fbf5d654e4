// The value lists from the store's catalogue: sources of every product,
// relative times, availability, source groups, fields, consumption data, and
// the permissions of the signed-in user. A stamped list goes out only when the
// client's stamp differs from the catalogue's.
#include "middleware/rpc/wire/SearchTimeKeywords.h"
#include "server/auth/UserDirectory.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/WireBuilder.h"

#include <algorithm>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

using Content = std::shared_ptr<const CatalogueContent>;

// The stamp the client holds is its last in-argument.
bool ClientIsCurrent(CProcedureCall& call, std::uint32_t stamp) {
  const auto params = call.Procedure().Params();
  // Searches from the end, so that an earlier I32 argument is not taken for the stamp. The index
  // is tested before it is decremented, which lets the unsigned counter reach 0 and end there,
  // also for a procedure without parameters.
  for (std::size_t i = params.size(); i-- > 0;)
    if (params[i].direction == zav::rpc::ParamDirection::In && params[i].kind == zav::rpc::ParamKind::I32)
      return static_cast<std::uint32_t>(call.In(i).i32) == stamp;
  // Without such an argument the client counts as not current and gets the list.
  return false;
}

// Answers the stamp; true when the list must go out.
bool Stamped(CProcedureCall& call, CServerCore& core, CatalogueList list) {
  const std::uint32_t stamp = core.Catalogue().Stamp(list);
  // Written before the comparison, so that a client that is current gets the stamp too. On false
  // the handler returns at once and leaves its other out-arguments untouched; only lists that
  // really go out are counted as delivered.
  call.Arg(OutArg(call, 0)).i32 = static_cast<std::int32_t>(stamp);
  if (ClientIsCurrent(call, stamp)) return false;
  core.Counters().Delivered(call.Procedure().name);
  return true;
}

// Builds a wire list of count nodes in index order, or null for a count of 0. The fill function
// gets the index rather than an item, so that it can read from whatever container the caller
// holds.
template <class T, class Fill>
T* ListOf(CWireBuilder& b, std::size_t count, Fill fill) {
  T* head = nullptr;
  T* tail = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    auto* node = b.New<T>();
    fill(*node, i);
    CWireBuilder::Append(head, tail, node);
  }
  return head;
}

// Keeps the catalogue's order. The pointers lead into the content, so the caller must hold its
// Content for as long as it uses them; the handlers do so with a local variable.
std::vector<const CatalogueSource*> Sources(const Content& content, char product) {
  std::vector<const CatalogueSource*> sources;
  for (const CatalogueSource& s : content->sources)
    if (s.product == product) sources.push_back(&s);
  return sources;
}

wire::_CAgenturRessortListe* Sections(CWireBuilder& b, const std::vector<CatalogueEntry>& entries) {
  return ListOf<wire::_CAgenturRessortListe>(b, entries.size(), [&](auto& n, std::size_t i) {
    n.Kuerzel = b.Text(entries[i].code);
    n.Name = b.Text(entries[i].name);
    // The priority is narrowed to 16 bits, the width of the wire field.
    n.Number = static_cast<std::int16_t>(entries[i].priority);
    // A section without a meta section sends a blank, never a zero byte.
    n.Char1 = static_cast<std::int8_t>(entries[i].meta ? entries[i].meta : ' ');
  });
}

LONG WertelisteAgentur(CProcedureCall& call, CServerCore& core) {
  if (!Stamped(call, core, CatalogueList::Agentur)) return 0;
  // Held until the handler returns, because the agencies below are plain pointers into it.
  const Content content = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  const auto agencies = Sources(content, 'A');
  call.SetOut(OutArg(call, 1), ListOf<wire::_CAgenturenWerteListe>(b, agencies.size(), [&](auto& n, std::size_t i) {
    const CatalogueSource& s = *agencies[i];
    n.Kuerzel = b.Text(s.code);
    n.Name = b.Text(s.name);
    n.Char1 = static_cast<std::int8_t>(s.type);
    n.Char2 = static_cast<std::int8_t>(s.medium);
    n.Flag = s.hidden ? 1 : 0;
    n.Text3 = b.Text(s.info);
    // An agency's own list carries its ordinary sections first and its service sections after
    // them. It is built in a copy, since the catalogue content is shared and const.
    std::vector<CatalogueEntry> all = s.sections;
    all.insert(all.end(), s.serviceSections.begin(), s.serviceSections.end());
    n.Ressorts = Sections(b, all);
    n.Text4 = b.Text(s.price);
    n.Text5 = b.Text(s.description);
    n.Text6 = b.Text(s.title);
  }));
  call.Arg(OutArg(call, 2)).text = b.Text(content->metaCaption);
  const auto& meta = content->metaSections;
  call.SetOut(OutArg(call, 3), ListOf<wire::_CMetaRessortListe>(b, meta.size(), [&](auto& n, std::size_t i) {
    // Only the first character of the code fits the field; an empty code becomes a blank.
    n.Char1 = static_cast<std::int8_t>(meta[i].code.empty() ? ' ' : meta[i].code[0]);
    n.Text = b.Text(meta[i].name);
    n.Number = static_cast<std::int16_t>(meta[i].priority);
  }));
  call.Arg(OutArg(call, 4)).text = b.Text(content->serviceCaption);
  // Only the sections that carry service messages, each once.
  std::vector<CatalogueEntry> service;
  // Keyed by code alone, so the first agency in catalogue order decides name and priority. If two
  // agencies carry the same code with priorities 3 and 5, it goes out once, with 3.
  std::set<std::string> seen;
  for (const CatalogueSource* s : agencies)
    for (const CatalogueEntry& e : s->serviceSections)
      if (seen.insert(e.code).second) service.push_back(e);
  call.SetOut(OutArg(call, 5), Sections(b, service));
  return 0;
}

// For wire types that have just Code and Name; an entry's priority and meta section are not sent.
template <class T>
T* Entries(CWireBuilder& b, const std::vector<CatalogueEntry>& entries) {
  return ListOf<T>(b, entries.size(), [&](auto& n, std::size_t i) {
    n.Code = b.Text(entries[i].code);
    n.Name = b.Text(entries[i].name);
  });
}

LONG WertelisteZeitung(CProcedureCall& call, CServerCore& core) {
  if (!Stamped(call, core, CatalogueList::Zeitung)) return 0;
  const Content content = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  const auto papers = Sources(content, 'Z');
  call.SetOut(OutArg(call, 1), ListOf<wire::_CZtgResMutRub>(b, papers.size(), [&](auto& n, std::size_t i) {
    const CatalogueSource& s = *papers[i];
    n.Kuerzel = b.Text(s.code);
    n.Titelanzeige = b.Text(s.title);
    n.Name = b.Text(s.name);
    n.Typ = static_cast<std::int8_t>(s.type);
    n.PreisInfo = b.Text(s.price);
    n.Hidden = s.hidden ? 1 : 0;
    n.Bezeichnung = b.Text(s.description);
    // Sections and mutations are both plain catalogue entries but go out as different wire types,
    // hence the explicit template arguments.
    n.Ressorts = Entries<wire::_CRessortsLOVZtg>(b, s.sections);
    n.Mutationen = Entries<wire::_CMutationenLOV>(b, s.mutations);
  }));
  return 0;
}

LONG WertelisteFirma(CProcedureCall& call, CServerCore& core) {
  if (!Stamped(call, core, CatalogueList::Firma)) return 0;
  const Content content = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  const auto companies = Sources(content, 'F');
  call.SetOut(OutArg(call, 1), ListOf<wire::_CQuellenLOV>(b, companies.size(), [&](auto& n, std::size_t i) {
    const CatalogueSource& s = *companies[i];
    n.Kuerzel = b.Text(s.code);
    n.Titelanzeige = b.Text(s.title);
    n.Name = b.Text(s.name);
    n.PreisInfo = b.Text(s.price);
    n.Hidden = s.hidden ? 1 : 0;
  }));
  return 0;
}

// Picks the categories of one kind letter. They stay in catalogue order: the order number is
// passed on but nothing is sorted by it here.
template <class T>
T* Categories(CWireBuilder& b, const Content& content, char kind) {
  std::vector<const CatalogueCategory*> chosen;
  for (const CatalogueCategory& c : content->categories)
    if (c.kind == kind) chosen.push_back(&c);
  return ListOf<T>(b, chosen.size(), [&](auto& n, std::size_t i) {
    n.Code = b.Text(chosen[i]->code);
    n.Name = b.Text(chosen[i]->name);
    n.Order = static_cast<std::int16_t>(chosen[i]->order);
  });
}

LONG WertelisteTermin(CProcedureCall& call, CServerCore& core) {
  // One stamp covers the calendars and all five category lists, so a client that is current gets
  // none of the six.
  if (!Stamped(call, core, CatalogueList::Termin)) return 0;
  const Content content = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  const auto calendars = Sources(content, 'T');
  call.SetOut(OutArg(call, 1), ListOf<wire::_CQuellenLOVTermin>(b, calendars.size(), [&](auto& n, std::size_t i) {
    const CatalogueSource& s = *calendars[i];
    n.Kuerzel = b.Text(s.code);
    n.Titelanzeige = b.Text(s.title);
    n.Name = b.Text(s.name);
    n.Hidden = s.hidden ? 1 : 0;
    // Of a calendar's databases only the codes are sent, as a plain text list.
    std::vector<std::string> codes;
    for (const CatalogueEntry& e : s.databases) codes.push_back(e.code);
    n.Datenbanken = b.TextList(codes);
  }));
  // The letter decides what each list holds. The five wire types are filled through the same three
  // fields, so a mixed-up letter would still compile and send the wrong categories.
  call.SetOut(OutArg(call, 2), Categories<wire::_CRegionenLOVTermin>(b, content, 'R'));
  call.SetOut(OutArg(call, 3), Categories<wire::_CRessortLOVTermin>(b, content, 'E'));
  call.SetOut(OutArg(call, 4), Categories<wire::_CBranchenLOVTermin>(b, content, 'B'));
  call.SetOut(OutArg(call, 5), Categories<wire::_CVeranstaltungsartenLOVTermin>(b, content, 'V'));
  call.SetOut(OutArg(call, 6), Categories<wire::_CServicefeaturesLOVTermin>(b, content, 'S'));
  return 0;
}

// What the store holds of a source decides its availability; the catalogue's
// period stands for sources without messages.
LONG Verfuegbarkeit(CProcedureCall& call, CServerCore& core) {
  // Works without a stamp: what the store holds changes independently of the catalogue, so the
  // list goes out on every call and is counted as delivered below.
  const Content content = core.Catalogue().Content();
  // Indexed by source code, so that each catalogue source below needs one lookup. Sources the
  // store holds but the catalogue does not list are not sent, because the loop runs over the
  // catalogue.
  std::map<std::string, SourceStatistic> held;
  for (const SourceStatistic& s : core.Store().SourceStatistics()) held[s.source] = s;
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0), ListOf<wire::_CVerfuegbarkeit>(b, content->sources.size(), [&](auto& n, std::size_t i) {
    const CatalogueSource& s = content->sources[i];
    n.Text1 = b.Text(s.code);
    const auto stored = held.find(s.code);
    if (stored != held.end()) {
      // A source with stored messages starts at the day of its oldest one, and its number is the
      // message count. The catalogue's period and number are then ignored, even if they differ.
      n.Text2 = b.Text(UtcText(stored->second.period.oldest, "%Y%m%d"));
      n.Text3 = b.Text("0");
      // Capped rather than cast alone: 4,294,967,296 messages would otherwise be sent as 0.
      n.Number = static_cast<std::uint32_t>(std::min<std::int64_t>(stored->second.count, UINT32_MAX));
    } else {
      n.Text2 = b.Text(s.availableFrom);
      n.Text3 = b.Text(s.availableTo);
      n.Number = static_cast<std::uint32_t>(s.availabilityNumber);
    }
  }));
  core.Counters().Delivered(call.Procedure().name);
  return 0;
}

// Appends one group to the shared text and calls itself for the groups inside it, so the nesting
// of the elements follows the catalogue. Subgroups come before the group's own sources: a group A
// with source y and a subgroup B with source x is written as A opened, B with x, then y, then A
// closed.
void GroupXml(const CatalogueGroup& group, std::string& xml) {
  // Names, short codes and sources come from the catalogue and may contain characters such as & or
  // quotes, so each is escaped before it enters the text.
  xml += "<SrcGroup name=\"" + MarkupEscaped(group.name) + "\"";
  if (!group.kuerzel.empty()) xml += " kuerzel=\"" + MarkupEscaped(group.kuerzel) + "\"";
  xml += ">";
  for (const CatalogueGroup& sub : group.groups) GroupXml(sub, xml);
  for (const std::string& source : group.sources) xml += "<Src>" + MarkupEscaped(source) + "</Src>";
  xml += "</SrcGroup>";
}

LONG SourceGroups(CProcedureCall& call, CServerCore& core) {
  const Content content = core.Catalogue().Content();
  // The groups have no stamp of their own and answer with that of the agency list. The client's
  // stamp is not looked at: the text goes out on every call.
  call.Arg(OutArg(call, 0)).i32 = static_cast<std::int32_t>(core.Catalogue().Stamp(CatalogueList::Agentur));
  // With no groups in the catalogue the result is still a complete document with an empty root
  // element.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SrcGroups>";
  for (const CatalogueGroup& group : content->groups) GroupXml(group, xml);
  xml += "</SrcGroups>";
  call.Arg(OutArg(call, 1)).text = CWireBuilder(call.Pool()).Text(xml);
  core.Counters().Delivered(call.Procedure().name);
  return 0;
}

// Which keywords a product offers as the start and as the end of a period.
struct RelativeOffer {
  // A view is enough because every keyword is a string literal, which lives as long as the
  // program; a keyword built at run time would dangle once the list is returned.
  std::u16string_view keyword;
  // In both tables below each keyword has exactly one of the two flags set.
  bool start;
  bool end;
};

std::vector<RelativeOffer> RelativeOffers(const std::string& product) {
  // Only this exact name gets the calendar's keywords; any other product, also an empty or unknown
  // one, gets the general table. Starts come before ends in both tables, and RelZeit numbers the
  // entries by position, so an entry inserted in the middle renumbers all that follow.
  if (product == "TERMIN")
    return {{u"HEUTE", true, false}, {u"JETZA", true, false}, {u"MORGV", true, false}, {u"NAMTG", true, false},
            {u"NAMNT", true, false}, {u"MORGB", false, true}, {u"UEMOB", false, true}, {u"NASON", false, true},
            {u"UNSON", false, true}, {u"NA7TA", false, true}, {u"MONEN", false, true}, {u"BNMOB", false, true},
            {u"JAHEN", false, true}, {u"ENDEA", false, true}};
  return {{u"BEGIN", true, false}, {u"LE10J", true, false}, {u"LE5J", true, false},  {u"VJABE", true, false},
          {u"JAHBE", true, false}, {u"LE90T", true, false}, {u"BVMON", true, false}, {u"LE30T", true, false},
          {u"MONBE", true, false}, {u"LE7TA", true, false}, {u"VORGV", true, false}, {u"GESTV", true, false},
          {u"HEUTE", true, false},  {u"V2STD", true, false}, {u"V1STD", true, false}, {u"V30MI", true, false},
          {u"GESTB", false, true}, {u"VORGB", false, true}, {u"EVMON", false, true}, {u"EVJAH", false, true},
          {u"ZULET", false, true}, {u"JETZT", false, true}};
}

LONG RelZeit(CProcedureCall& call, CServerCore& core) {
  if (!Stamped(call, core, CatalogueList::RelZeit)) return 0;
  // In-arguments: client type, key, client name, product, language, stamp.
  const std::string product = Utf8(call.In(3).text);
  // The list depends on the product, and its views are read only while this local vector exists.
  const auto offers = RelativeOffers(product);
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 1), ListOf<wire::_CRelZeitLOV>(b, offers.size(), [&](auto& n, std::size_t i) {
    // Copies unit by unit from UTF-16, which is right only while the keywords stay within ASCII;
    // others would need a real conversion.
    const std::string keyword(offers[i].keyword.begin(), offers[i].keyword.end()); // ASCII
    n.Text1 = b.Text(keyword);
    n.Text2 = b.Text(keyword);
    n.Flag1 = offers[i].start ? 1 : 0;
    n.Flag2 = offers[i].end ? 1 : 0;
    // Numbers start at 1 and belong to the table, not to the keyword: HEUTE is 1 for TERMIN and 13
    // for the other products.
    n.Number = static_cast<std::int16_t>(i + 1);
  }));
  return 0;
}

// --- research procedures: the user's permissions and the fields ---------------------
bool Has(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The sources of a product the user may search, with the permitted sections (empty: all).
std::vector<std::pair<const CatalogueSource*, std::vector<std::string>>> Permitted(CServerCore& core,
                                                                                    const Session& session,
                                                                                    char product,
                                                                                    const char* keyword,
                                                                                    const Content& content) {
  std::vector<std::pair<const CatalogueSource*, std::vector<std::string>>> permitted;
  const CatalogueRights rights = core.Catalogue().Rights(session.user.name);
  // Without the product's keyword among the rights nothing is permitted, whatever sources are
  // granted singly or by allSources.
  if (!Has(rights.products, keyword)) return permitted;
  for (const CatalogueSource& s : content->sources) {
    if (s.product != product) continue;
    // A grant for the single source is looked up before allSources, because it may narrow the
    // sections. With allSources set and one agency granted two sections, that agency comes out
    // with those two and every other with an empty list, meaning all. Without allSources a source
    // that is not granted is left out.
    const auto granted = rights.sources.find(s.code);
    if (granted != rights.sources.end()) permitted.emplace_back(&s, granted->second);
    else if (rights.allSources) permitted.emplace_back(&s, std::vector<std::string>{});
  }
  return permitted;
}

// Answers what this user may do with each agency. The rights are read anew on every call and no
// stamp is compared, so a change of rights shows at the next request.
LONG BerechtigungAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  const Content content = core.Catalogue().Content();
  const auto permitted = Permitted(core, session, 'A', "AGENTUREN", content);
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 1), ListOf<wire::_CBerechtigungenAg>(b, permitted.size(), [&](auto& n, std::size_t i) {
    n.Agentur = b.Text(permitted[i].first->code);
    n.Flag1 = 1;                                            // the permission level
    n.Flag2 = permitted[i].first->downloadWarning ? 1 : 0; // warn before a full format
    std::vector<CatalogueEntry> sections;
    // Only the code matters in a permission; name, priority and meta section are filled with
    // neutral values so that Sections can be reused. An agency permitted without restriction
    // leaves the list null.
    for (const std::string& code : permitted[i].second) sections.push_back(CatalogueEntry{code, "", 0, ' '});
    n.Ressorts = Sections(b, sections);
    // Each permitted agency gets the same two entries, the general one for "*" first and the one
    // for sound recordings after it. They are linked by hand, as there are always exactly two.
    auto* all = b.New<wire::_CAnhBerechtigungen>();
    all->Text = b.Text("*");
    all->Char1 = 'V';
    all->Number = -1;
    // Sound recordings are sold one by one: the user hears of them and orders the full format.
    auto* audio = b.New<wire::_CAnhBerechtigungen>();
    audio->Text = b.Text("AUDIO");
    audio->Char1 = 'N';
    audio->Number = -1;
    all->pNext = audio;
    n.AnhBerechtigungen = all;
  }));
  return 0;
}

// The shared body of the permission queries that send just source codes. Sections a user is
// restricted to are not passed on here; only BerechtigungAgentur sends them.
template <class T>
LONG CodesOnly(CProcedureCall& call, CServerCore& core, Session& session, char product, const char* keyword) {
  const Content content = core.Catalogue().Content();
  const auto permitted = Permitted(core, session, product, keyword, content);
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 1), ListOf<T>(b, permitted.size(), [&](auto& n, std::size_t i) {
    n.Text = b.Text(permitted[i].first->code);
    // Decided at compile time: for _CTextList the assignment is dropped from the instantiated
    // code, so that type needs no Flag member.
    if constexpr (!std::is_same_v<T, wire::_CTextList>) n.Flag = 1;
  }));
  return 0;
}

LONG BerechtigungZeitung(CProcedureCall& call, CServerCore& core, Session& session) {
  // The product letter selects the catalogue's sources and the keyword selects the right, so the
  // two must name the same product. A wrong keyword would check the permission of another product
  // without any error.
  return CodesOnly<wire::_CBerechtigungenZtg>(call, core, session, 'Z', "ZEITUNGEN");
}
LONG BerechtigungFirma(CProcedureCall& call, CServerCore& core, Session& session) {
  return CodesOnly<wire::_CBerechtigungenFa>(call, core, session, 'F', "FIRMEN");
}
LONG BerechtigungTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  // Calendars use the plain text list, so a code's presence in it is the whole permission.
  return CodesOnly<wire::_CTextList>(call, core, session, 'T', "TERMINE");
}

// The fields of the named field group, or the general fields without one.
LONG Fields(CProcedureCall& call, CServerCore& core, Session&) {
  const Content content = core.Catalogue().Content();
  // Compared exactly with each field's group. An empty text therefore finds the fields whose group
  // is empty, and an unknown group gives a null list rather than a status.
  const std::string group = Utf8(call.In(2).text);
  std::vector<const CatalogueField*> chosen;
  for (const CatalogueField& f : content->fields)
    if (f.fieldGroup == group) chosen.push_back(&f);
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0), ListOf<wire::_CDatenbankFelder>(b, chosen.size(), [&](auto& n, std::size_t i) {
    const CatalogueField& f = *chosen[i];
    n.Text1 = b.Text(f.code);
    n.Text2 = b.Text(f.name);
    n.Number = static_cast<std::uint16_t>(f.priority);
    // The wire field is a list, but a catalogue field has one kind, so it always holds a single
    // item.
    n.Texts = b.TextList({f.kind});
    // The inner lists are built while their field's node is being filled, with the same builder
    // and therefore from the call's pool like the node itself.
    n.Werte = ListOf<wire::_CDatenbankWerte>(b, f.values.size(), [&](auto& v, std::size_t j) {
      v.Text1 = b.Text(f.values[j].first);
      v.Text2 = b.Text(f.values[j].second);
    });
    n.FeldTypen = ListOf<wire::_CDatenbankFeldTyp>(b, f.types.size(), [&](auto& t, std::size_t j) {
      t.Typ = static_cast<std::uint16_t>(f.types[j]);
    });
  }));
  return 0;
}

LONG WertelisteVD(CProcedureCall& call, CServerCore& core, Session&) {
  const Content content = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  // Today and the oldest day on record give the client the span it can ask about. Both are
  // yyyymmdd in UTC, the form in which Period reads the days of a query; with nothing recorded the
  // two are equal.
  call.Arg(OutArg(call, 0)).text = b.Text(UtcText(core.Now(), "%Y%m%d"));
  call.Arg(OutArg(call, 1)).text = b.Text(OldestUsageDay(core));
  const auto& users = content->vdUsers;
  // Fetched once, so that all users in the list are looked up in the same directory.
  const auto directory = core.Users();
  call.SetOut(OutArg(call, 2), ListOf<wire::_CAuswerteBenutzerListe>(b, users.size(), [&](auto& n, std::size_t i) {
    n.Text1 = b.Text(users[i].id);
    // The user file's inactivity date (zavserver --set-inactive) comes before the catalogue's.
    const std::optional<UserRecord> user = directory->users.Find(users[i].id);
    // An unknown user, or one without a date in the user file, falls back to the catalogue's date.
    // If the user file says 20240301 and the catalogue 20240630, 20240301 is sent.
    n.Text2 = b.Text(user && !user->inactiveSince.empty() ? user->inactiveSince : users[i].inactiveFrom);
  }));
  call.Arg(OutArg(call, 3)).text = b.Text(content->vdCustomer);
  return 0;
}

LONG EinsenderPEXVD(CProcedureCall& call, CServerCore& core, Session&) {
  // The temporary Content lives until the end of the statement, by which time the text list has
  // been built from it.
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).TextList(core.Catalogue().Content()->pexSenders));
  return 0;
}

} // namespace

// These handlers take no session: their answers depend on the catalogue, the store and the
// arguments, not on who asks.
void AddGlobalsValueListHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  using Fn = LONG (*)(CProcedureCall&, CServerCore&);
  const std::pair<ProcedureId, Fn> handlers[] = {
      {ProcedureId::Globals_r_GetWertelisteAgentur, WertelisteAgentur},
      {ProcedureId::Globals_r_GetWertelisteZeitung, WertelisteZeitung},
      {ProcedureId::Globals_r_GetWertelisteFirma, WertelisteFirma},
      {ProcedureId::Globals_r_GetWertelisteTermin, WertelisteTermin},
      {ProcedureId::Globals_r_GetVerfuegbarkeit, Verfuegbarkeit},
      {ProcedureId::Globals_r_GetSourceGroups, SourceGroups},
      {ProcedureId::Globals_r_GetRelZeit, RelZeit},
  };
  // The function pointer is copied into the lambda because the table is local and gone when the
  // calls arrive. The core is captured by reference and must outlive the handlers registered with
  // the dispatcher.
  for (const auto& [id, fn] : handlers) Register(d, core, id, [&core, fn = fn](CProcedureCall& c) { return fn(c, core); });
}

// Registered through WithSession, since the permissions depend on the signed-in user. The last
// three handlers share that signature but leave the session unused.
void AddRecheValueListHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_GetBerechtigungAgentur, BerechtigungAgentur},
      {ProcedureId::Reche_r_GetBerechtigungZeitung, BerechtigungZeitung},
      {ProcedureId::Reche_r_GetBerechtigungFirma, BerechtigungFirma},
      {ProcedureId::Reche_r_GetBerechtigungTermin, BerechtigungTermin},
      {ProcedureId::Reche_r_GetFields, Fields},
      {ProcedureId::Reche_r_GetWertelisteVD, WertelisteVD},
      {ProcedureId::Reche_r_GetEinsenderPEXVD, EinsenderPEXVD},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
