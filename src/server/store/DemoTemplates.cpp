/*
 * Writes a fixed table of demo search templates into a template store, once for product 'A' and
 * once for product 'C'. SeedDemoTemplates turns each table row into up to three binary records:
 * the search itself, the alarm and the digest. The wire records hold raw pointers to texts and
 * lists, which Texts and Lists own, so those two must outlive each RecordToBlob call.
 * SearchedSources supplies the source codes the searches name.
 */
#include "server/store/DemoTemplates.h"

#include "platform/CString.h"
#include "server/store/RecordBlob.h"

#include <deque>

namespace zav::server {

namespace {

// How a demo template alerts.
enum Alert : unsigned { kProgram = 1, kEmail = 2, kFullText = 4, kSms = 8, kDigest = 16, kPush = 32 };

// Group and default mark have initial values, so most rows of the table give just name, term and
// alerts.
struct DemoTemplate {
  const char* name;
  const char* term;
  unsigned alerts;
  const char* group = "";
  bool isDefault = false;
};

// One row is the default template. The table is used for both products, so its 20 rows become 40
// templates.
constexpr DemoTemplate kTemplates[] = {
    {"Bundesregierung", "Bundesregierung", kProgram, "", true},
    {"Zentralbank per E-Mail", "Zentralbank", kEmail},
    {"Energie im Volltext", "Energiekonzern", kEmail | kFullText},
    {"Börse per SMS", "Börse", kSms},
    {"Kultur im Digest", "Museum ODER Ausstellung", kDigest},
    {"Unwetter als Push", "Unwetter", kPush},
    {"Bundestag mit E-Mail", "Bundestag", kProgram | kEmail},
    {"Bahn mit SMS", "Bahn", kProgram | kSms},
    {"Gewerkschaft per E-Mail und SMS", "Gewerkschaft", kEmail | kSms},
    {"Opposition überall", "Opposition", kProgram | kEmail | kSms},
    {"Fußball mit Digest", "Fußballverein", kProgram | kDigest},
    {"Stadtrat mit SMS und Digest", "Stadtrat", kProgram | kSms | kDigest},
    {"Autobauer mit E-Mail und Digest", "Autobauer", kProgram | kEmail | kDigest},
    {"Universität per E-Mail und Digest", "Universität", kEmail | kDigest},
    {"Polizei per SMS und Digest", "Polizei", kSms | kDigest},
    {"Klima per E-Mail, SMS und Digest", "Klimainstitut", kEmail | kSms | kDigest},
    {"Landesregierung auf allen Wegen", "Landesregierung", kProgram | kEmail | kSms | kDigest},
    {"Berlin ohne Alarm", "Berlin", 0},
    {"Hamburg", "Hamburg", 0, "Städte"},
    {"München", "München", 0, "Städte"},
};

constexpr const char* kDemoPhone = "00491700000000"; // the form the client accepts when the template is saved again

// Texts for the records, kept while the records are written.
class Texts {
 public:
  // The pointer stays valid as long as this object lives. A deque leaves its elements in place
  // when it grows at the end; a vector would move them, and short strings keep their characters
  // inside the object.
  char16_t* Of(const std::string& utf8) {
    m_texts.push_back(CString::FromUtf8(utf8).str());
    return m_texts.back().data();
  }

 private:
  std::deque<std::u16string> m_texts; // stable addresses
};

// Lists of codes for the records, kept while the records are written.
class Lists {
 public:
  explicit Lists(Texts& texts) : m_texts(texts) {}
  // Builds the list from the last code to the first, so that it ends up in the given order: for
  // "A", "B" the node of "B" comes first, then that of "A" pointing to it. No codes give a null
  // pointer.
  wire::_CTextList* Of(const std::vector<std::string>& codes) {
    wire::_CTextList* head = nullptr;
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
      m_nodes.push_back(wire::_CTextList{});
      m_nodes.back().Text = m_texts.Of(*code);
      m_nodes.back().pNext = head;
      head = &m_nodes.back();
    }
    return head;
  }

 private:
  Texts& m_texts;
  std::deque<wire::_CTextList> m_nodes; // stable addresses
};

// Fills what both search records share. The record starts zeroed and points into texts, so it has
// to be turned into a blob while texts exists.
template <class Body>
Body BodyOf(Texts& texts, const DemoTemplate& demo) {
  Body record{};
  record.Text1 = texts.Of(demo.term);
  record.SearchTime.From = wire::_CDateTime{'R', texts.Of("BEGIN"), nullptr};
  record.SearchTime.To = wire::_CDateTime{'R', texts.Of("JETZT"), nullptr};
  return record;
}

std::vector<std::uint8_t> AgencyBody(Texts& texts, Lists& lists, const DemoTemplate& demo,
                                     const DemoTemplateSources& sources) {
  auto record = BodyOf<wire::_CSuchvorlageAgentur>(texts, demo);
  record.TextList1 = lists.Of(sources.agencies);
  return RecordToBlob(record);
}

std::vector<std::uint8_t> CrossBody(Texts& texts, Lists& lists, const DemoTemplate& demo,
                                    const DemoTemplateSources& sources) {
  // The agencies go into the same list as in the agency record; newspapers and companies are named
  // in this record only.
  auto record = BodyOf<wire::_CSuchvorlageCrossRe>(texts, demo);
  record.TextList1 = lists.Of(sources.agencies);
  record.TextList3 = lists.Of(sources.newspapers);
  record.TextList4 = lists.Of(sources.companies);
  return RecordToBlob(record);
}

std::vector<std::uint8_t> AlarmOf(Texts& texts, unsigned alerts) {
  // Digest and full text do not count as alarms of their own. "Kultur im Digest" therefore gets an
  // empty alarm and only a digest record, and "Berlin ohne Alarm" gets neither.
  if (!(alerts & (kProgram | kEmail | kSms | kPush))) return {};
  wire::_CAlarmfilter alarm{};
  alarm.Gueltigkeit.From = wire::_CDateTime{'R', texts.Of("BEGIN"), nullptr};
  alarm.Gueltigkeit.To = wire::_CDateTime{'R', texts.Of("ZULET"), nullptr};
  // Stands for the program alarm alone: "Börse per SMS" has a record with Aktiv 0 and SMSAktiv 1.
  alarm.Aktiv = (alerts & kProgram) ? 1 : 0;
  // Without e-mail the field points to an empty text and is not null; the same goes for the phone
  // number below.
  alarm.Email = texts.Of(alerts & kEmail ? kDemoEmailAddress : "");
  // Full text is tested first because it comes together with kEmail: kEmail | kFullText gives 2,
  // kEmail alone 1, neither 0.
  alarm.EmailModus = static_cast<std::uint16_t>(alerts & kFullText ? 2 : alerts & kEmail ? 1 : 0);
  alarm.SMS = texts.Of(alerts & kSms ? kDemoPhone : "");
  alarm.SMSAktiv = (alerts & kSms) ? 1 : 0;
  alarm.PushAktiv = (alerts & kPush) ? 1 : 0;
  return RecordToBlob(alarm);
}

std::vector<std::uint8_t> DigestOf(Texts& texts, unsigned alerts) {
  if (!(alerts & kDigest)) return {};
  wire::_CDigestfilter digest{};
  digest.Text1 = texts.Of(kDemoEmailAddress);
  digest.Text2 = texts.Of("HTML");
  digest.Char1 = 'D';
  digest.Text12 = texts.Of("0800");
  return RecordToBlob(digest);
}

} // namespace

// Sorts the codes by product letter and keeps the catalogue's order. Sources with a letter other
// than 'A', 'Z' or 'F' are passed over.
DemoTemplateSources SearchedSources(const CatalogueContent& catalogue, const std::set<std::string>& leftOut) {
  DemoTemplateSources out;
  for (const CatalogueSource& source : catalogue.sources) {
    if (source.hidden || leftOut.count(source.code)) continue;
    if (source.product == 'A') out.agencies.push_back(source.code);
    else if (source.product == 'Z') out.newspapers.push_back(source.code);
    else if (source.product == 'F') out.companies.push_back(source.code);
  }
  return out;
}

std::size_t SeedDemoTemplates(CTemplateStore& store, const std::string& user, const DemoTemplateSources& sources) {
  // Declared outside the loops so that both outlive every record, and texts first because lists
  // keeps a reference to it.
  Texts texts;
  Lists lists(texts);
  for (const char product : {'A', 'C'}) {
    for (const DemoTemplate& demo : kTemplates) {
      StoredTemplate stored;
      stored.product = product;
      stored.name = demo.name;
      stored.owner = user;
      stored.group = demo.group;
      stored.isDefault = demo.isDefault;
      stored.body = product == 'A' ? AgencyBody(texts, lists, demo, sources) : CrossBody(texts, lists, demo, sources);
      stored.alarm = AlarmOf(texts, demo.alerts);
      stored.digest = DigestOf(texts, demo.alerts);
      // Follows the same bit as Aktiv in the alarm record, so the two agree.
      stored.alarmActive = (demo.alerts & kProgram) != 0;
      store.Put(user, stored);
    }
  }
  // Counts everything the user has in the store, including templates from before this call.
  return store.Count(user);
}

} // namespace zav::server
