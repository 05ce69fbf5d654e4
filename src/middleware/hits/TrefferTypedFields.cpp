// The typed values of a hit, derived once per fill from its fields by the
// kind letter of its record: priority, media type, chain kind, the two
// times, page, length, edition, word count, the additional-text flag, the
// second section, and the message and update ids.
#include "middleware/hits/Treffer.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/hits/TypedValues.h"

namespace {

// The letter a field's text begins with (NUL for an empty one); a video is
// never told by "TYP" (it reads as text).
char16_t FirstChar(std::u16string_view text) { return text.empty() ? u'\0' : text.front(); }

} // namespace

std::u16string_view CTreffer::MessageIdPart(std::u16string_view originalBildId, bool update) {
  const std::size_t colon = originalBildId.rfind(u':');
  if (colon == std::u16string_view::npos) return update ? std::u16string_view() : originalBildId;
  return update ? originalBildId.substr(colon + 1) : originalBildId.substr(0, colon);
}

void CTreffer::InitTypedFields(const TrefferFillSettings& settings) {
  const CTrefferFields& f = m_FieldMap;
  auto prio = [&] { m_Prio = zavnet::PrioLevelFromText(FirstChar(f.Lookup(u"PRIO"))); };
  auto chainKind = [&] {
    const char kind = ChainKindByte(f.Lookup(u"KETTENART"));
    if (kind != 0) m_Kettenart = kind;
    if (m_Kettenart == 0 && !f.Lookup(u"TERMIN_IDS").empty()) m_Kettenart = static_cast<char>(kEventReference);
  };
  auto typ = [&] { m_Typ = zavnet::TrefferTypFromLetter(FirstChar(f.Lookup(u"TYP"))); };
  auto zusatztext = [&] { m_Zusatztext = f.Lookup(u"ZUSATZTEXT") == u"1" ? 1 : 0; };
  auto wordCount = [&] { m_WordCount = DecimalNumber(f.Lookup(u"WORDCOUNT")); };
  // The page and the edition are read from the fields when asked.
  auto length = [&] { m_Laenge = DecimalNumber(f.Lookup(u"LAENGE")); };
  auto datum = [&](TimeMember& member, std::u16string_view key, bool allDayRule) {
    const std::u16string_view value = f.Lookup(key);
    member.Set(value, allDayRule && value.size() == 8);
  };

  switch (m_TrefferArt) {
  case u'A':
    prio();
    chainKind();
    typ();
    if (!f.Lookup(u"EMAILID").empty()) m_Typ = EMail;
    zusatztext();
    wordCount();
    datum(m_Time, u"DATUM", false);
    datum(m_LastModifiedTime, u"NEVO_LAST_MOD_DATE", false);
    InitZweitRessort(settings);
    break;
  case u'R':
    chainKind();
    prio();
    typ();
    length();
    zusatztext();
    datum(m_Time, u"DATUM", false);
    datum(m_LastModifiedTime, u"DATUM", false);
    InitZweitRessort(settings);
    break;
  case u'Z':
    chainKind();
    typ();
    length();
    wordCount();
    zusatztext();
    datum(m_Time, u"DATUM", false);
    datum(m_LastModifiedTime, u"DATUM", false);
    InitZweitRessort(settings);
    break;
  case u'M':
    prio();
    typ();
    zusatztext();
    datum(m_Time, u"DATUM", false);
    datum(m_LastModifiedTime, u"DATUM", false);
    break;
  case u'T':
    datum(m_Time, u"DATUM", true);
    datum(m_LastModifiedTime, u"DATUM", false);
    zusatztext();
    InitZweitRessort(settings);
    break;
  case u'F':
    zusatztext();
    InitZweitRessort(settings);
    break;
  default: break; // a kind the system does not know changes nothing
  }
}

void CTreffer::InitZweitRessort(const TrefferFillSettings& settings) {
  m_ZweitRessort = RemoveSectionCodes(m_FieldMap.Get(u"ZWEITRESSORT"), settings.zweitRessortFilter);
}
