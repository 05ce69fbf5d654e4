#include "Dialogs/PropertiesText.h"

#include "Output/OutputOptions.h"
#include "Output/TripString.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/helpers/HitHelpers.h"
#include "app/helpers/StringLists.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

namespace {

using zav::com::Check;

enum : UINT {
  IDS_EDITIONS_AVAILABLE = 58,
  IDS_SHORT_FORM = 59,
  IDS_NAME = 60,
  IDS_AUTHORISED_EDITIONS = 61,
  IDS_EDITION = 62,
  IDS_AVAILABLE_FROM = 159,
  IDS_AUTHORISED_RESSORTS = 161,
  IDS_UNAUTHORISED_RESSORTS = 162,
  IDS_RESSORTS = 163,
  IDS_DESCRIPTION = 164,
  IDS_LENGTH = 165,
  IDS_SIZE = 166,
  IDS_LOW_QUALITY = 167,
  IDS_HIGH_QUALITY = 168,
  IDS_DOWNLOAD_INFORMATION = 169,
  IDS_PRICE_INFORMATION = 170,
  IDS_NO_INFORMATION = 172,
  IDS_AUDIO = 173,
  IDS_PICTURE = 174,
  IDS_GRAPHICS = 175,
  IDS_MULTIMEDIA = 176,
  IDS_TEXT = 177,
  IDS_MEDIUM = 178,
  IDS_AVAILABLE_UNTIL = 196,
  IDS_TYPE = 511,
  IDS_ATTACHMENTS = 503,
  IDS_SOURCE = 521,
  IDS_LINES = 525,
  IDS_EMAIL = 899,
  IDS_EDITIONS = 32795,
};

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
QString Text(const CString& text) { return QString::fromStdU16String(std::u16string(text.str())); }

QString MediumText(long medium) {
  switch (medium) {
    case Audio: return zui::loadString(IDS_AUDIO);
    case Bild: return zui::loadString(IDS_PICTURE);
    case Grafik: return zui::loadString(IDS_GRAPHICS);
    case Multimedia: return zui::loadString(IDS_MULTIMEDIA);
    default: return zui::loadString(IDS_TEXT); // e-mail sources are text too
  }
}

// A hit's kind: the media it is, every other kind (video and the editorial
// tasks among them) text.
QString HitTypeText(long typ) {
  switch (typ) {
    case Audio: return zui::loadString(IDS_AUDIO);
    case Bild: return zui::loadString(IDS_PICTURE);
    case EMail: return zui::loadString(IDS_EMAIL);
    case Grafik: return zui::loadString(IDS_GRAPHICS);
    case Multimedia: return zui::loadString(IDS_MULTIMEDIA);
    default: return zui::loadString(IDS_TEXT);
  }
}

QString LinesText(long lines) { return QString::number(lines) + u' ' + zui::loadString(IDS_LINES); }

// "YYYYMMDD" as day, month and year with points; a shorter date shows what it has.
QString DayMonthYear(const QString& date) {
  return date.mid(6, 2) + u'.' + date.mid(4, 2) + u'.' + date.left(4);
}

// The names of the entries, each behind a line feed, as one value.
QString NameList(const QStringList& names) {
  QString out;
  for (const QString& n : names) out += u'\n' + n;
  return out;
}

void ReadEntries(IZavQuelle* source, HRESULT (IZavQuelle::*count)(LONG*),
                 HRESULT (IZavQuelle::*get)(LONG, IZavDBEntry**), QStringList* authorised, QStringList* others) {
  LONG n = 0;
  Check((source->*count)(&n));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavDBEntry> entry;
    Check((source->*get)(i, &entry));
    if (!entry) Check(E_POINTER);
    CComBSTR name;
    Check(entry->get_m_Name(&name));
    char berechtigt = 0;
    Check(entry->get_m_Berechtigt(&berechtigt));
    QStringList* list = berechtigt ? authorised : others;
    if (list) list->push_back(Text(name));
  }
}

} // namespace

void CPropertiesText::AddLine(const QString& label, const QString& value, bool blankLine) {
  if (value.isEmpty()) return;
  if (!m_strText.isEmpty()) m_strText += QStringLiteral("\r\n");
  const QString trimmed = value.trimmed();
  const QString oneLine = label + QStringLiteral(": ") + trimmed;
  QString entry = m_fits(oneLine) && trimmed.indexOf(u'\n', 1) < 0 ? oneLine : label + QStringLiteral(":\n") + trimmed;
  entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  bool first = true;
  std::vector<CString> pieces;
  SplitString(pieces, CString(entry.toStdU16String()), u"\n");
  for (const CString& piece : pieces)
    if (!piece.IsEmpty()) Wrap(QString::fromStdU16String(piece.str()), first); // an empty line adds nothing
  if (!blankLine)
    while (m_strText.endsWith(QStringLiteral("\r\n"))) m_strText.chop(2);
}

void CPropertiesText::Wrap(const QString& piece, bool& first) {
  QString rest = piece;
  while (!rest.isEmpty()) {
    const QString prefix = first ? QString() : QStringLiteral("     ");
    first = false;
    qsizetype cut = rest.size();
    // Move the break back blank by blank until the line fits. A first word
    // that is wider than the edit on its own stays whole on its line, and
    // the rest goes on wrapping below it.
    while (!m_fits(prefix + rest.left(cut))) {
      const qsizetype blank = rest.lastIndexOf(u' ', cut - 1);
      if (blank <= 0) break;
      cut = blank;
    }
    const QString part = rest.left(cut).trimmed();
    if (!part.isEmpty()) m_strText += prefix + part + QStringLiteral("\r\n");
    rest = rest.mid(cut).trimmed();
  }
}

SourceProperties ReadSourceProperties(IZavQuelle* source) {
  if (!source) Check(E_POINTER);
  SourceProperties p;
  CComBSTR kuerzel, name, from, to, preis, bezeichnung;
  Check(source->get_m_Kuerzel(&kuerzel));
  Check(source->get_m_Name(&name));
  Check(source->get_m_VerfuegbarkeitFrom(&from));
  Check(source->get_m_VerfuegbarkeitTo(&to));
  Check(source->get_m_PreisInfo(&preis));
  Check(source->get_m_Bezeichnung(&bezeichnung));
  trefferTyp medium = text;
  Check(source->get_m_Medium(&medium));
  p.kuerzel = Text(kuerzel);
  p.name = Text(name);
  p.verfuegbarkeitFrom = Text(from);
  p.verfuegbarkeitTo = Text(to);
  p.preisInfo = Text(preis);
  p.bezeichnung = Text(bezeichnung);
  p.medium = medium;
  ReadEntries(source, &IZavQuelle::get_m_NrOfRessorts, &IZavQuelle::get_m_Ressort, &p.authorisedRessorts,
              &p.unauthorisedRessorts);
  // Editions the user may not read are not shown.
  ReadEntries(source, &IZavQuelle::get_m_NrOfMutationen, &IZavQuelle::get_m_Mutation, &p.authorisedEditions, nullptr);
  return p;
}

QString SourcePropertiesText(const SourceProperties& s, int prodType, const LineFits& fits) {
  CPropertiesText t(fits);
  t.AddLine(zui::loadString(IDS_SHORT_FORM), s.kuerzel, true);
  t.AddLine(zui::loadString(IDS_NAME), s.name, true);
  // The availability lines are short and kept as they are.
  if (!s.verfuegbarkeitFrom.isEmpty())
    t.Append(QStringLiteral("\r\n") + zui::loadString(IDS_AVAILABLE_FROM) + u' ' + DayMonthYear(s.verfuegbarkeitFrom) +
             QStringLiteral("\r\n"));
  if (!s.verfuegbarkeitTo.isEmpty())
    t.Append(zui::loadString(IDS_AVAILABLE_UNTIL) + u' ' + DayMonthYear(s.verfuegbarkeitTo) + QStringLiteral("\r\n"));
  t.AddLine(zui::loadString(IDS_MEDIUM), MediumText(s.medium), true);
  t.AddLine(zui::loadString(IDS_PRICE_INFORMATION), s.preisInfo, true);
  t.AddLine(zui::loadString(IDS_DESCRIPTION), s.bezeichnung, true);
  const bool agencies = prodType == Agenturen;
  t.AddLine(zui::loadString(agencies ? IDS_RESSORTS : IDS_AUTHORISED_RESSORTS), NameList(s.authorisedRessorts), true);
  t.AddLine(zui::loadString(IDS_UNAUTHORISED_RESSORTS), NameList(s.unauthorisedRessorts), true);
  t.AddLine(zui::loadString(agencies ? IDS_EDITIONS : IDS_AUTHORISED_EDITIONS), NameList(s.authorisedEditions), true);
  return t.Text().isEmpty() ? zui::loadString(IDS_NO_INFORMATION) : t.Text();
}

HitProperties ReadHitProperties(IZavTreffer* hit) {
  if (!hit) Check(E_POINTER);
  HitProperties p;
  trefferTyp typ = text;
  Check(hit->get_m_Typ(&typ));
  p.typ = typ;
  CComPtr<IZavQuelle> source;
  Check(hit->get_m_Quelle(&source));
  if (source) {
    p.hasSource = true;
    CComBSTR name, preis;
    Check(source->get_m_Name(&name));
    Check(source->get_m_PreisInfo(&preis));
    p.sourceName = Text(name);
    p.priceInfo = Text(preis);
  }
  LONG count = 0;
  Check(hit->get_m_NrOfAttachments(&count));
  p.attachments = count;
  LONG lines = 0;
  Check(hit->get_m_Laenge(&lines));
  p.lines = lines;
  LONG editions = 0;
  Check(hit->get_m_NrOfMutations(&editions));
  if (editions > 1) {
    CComPtr<IZavSuche> suche;
    Check(hit->get_m_Suche(&suche));
    if (!suche) Check(E_POINTER);
    LONG index = 0;
    Check(hit->get_m_IndexSuche(&index));
    for (LONG m = 0; m < editions; ++m) {
      CComPtr<IZavTreffer> edition;
      Check(suche->get_m_Treffer(index, m, &edition));
      if (!edition) Check(E_POINTER);
      HitEditionProperties e;
      e.names = QString::fromStdU16String(GetMutationNames(edition).str());
      trefferTyp kind = text;
      Check(edition->get_m_Typ(&kind));
      e.typ = kind;
      Check(edition->get_m_NrOfAttachments(&count));
      e.attachments = count;
      Check(edition->get_m_Laenge(&lines));
      e.lines = lines;
      p.editions.push_back(std::move(e));
    }
  }
  return p;
}

QString HitPropertiesText(const HitProperties& h, const LineFits& fits) {
  CPropertiesText t(fits);
  t.AddLine(zui::loadString(IDS_TYPE), HitTypeText(h.typ), true);
  if (h.hasSource) {
    t.AddLine(zui::loadString(IDS_SOURCE), h.sourceName, true);
    if (!h.priceInfo.isEmpty()) t.AddLine(zui::loadString(IDS_PRICE_INFORMATION), h.priceInfo, true);
  }
  if (h.attachments >= 1) t.AddLine(zui::loadString(IDS_ATTACHMENTS), QString::number(h.attachments), true);
  if (h.lines >= 1) t.AddLine(zui::loadString(IDS_LENGTH), LinesText(h.lines), true);
  if (!h.editions.empty()) {
    // The label alone (a blank value), then one block per edition.
    t.AddLine(zui::loadString(IDS_EDITIONS_AVAILABLE), QStringLiteral(" "), true);
    for (const HitEditionProperties& e : h.editions) {
      t.AddLine(zui::loadString(IDS_EDITION), e.names, false);
      t.AddLine(zui::loadString(IDS_TYPE), HitTypeText(e.typ), false);
      if (e.attachments >= 1) t.AddLine(zui::loadString(IDS_ATTACHMENTS), QString::number(e.attachments), false);
      if (e.lines >= 1) t.AddLine(zui::loadString(IDS_LENGTH), LinesText(e.lines), true);
    }
  }
  return t.Text().isEmpty() ? zui::loadString(IDS_NO_INFORMATION) : t.Text();
}

AttachmentProperties ReadAttachmentProperties(IZavAnhang* attachment) {
  if (!attachment) Check(E_POINTER);
  AttachmentProperties p;
  CComBSTR type, description, formats;
  Check(attachment->get_m_Typ(&type));
  Check(attachment->get_m_Beschreibung(&description));
  Check(attachment->GetFormats(&formats));
  p.type = Text(type);
  if (description.Length() > 0) {
    // The description carries the server's markup; the dialog shows its text.
    CTripString parsed;
    parsed.Parse(CString(description.view()), nullptr);
    p.description = QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS).str());
  }
  std::vector<CString> codes;
  TokenizeStringByChar(codes, CString(formats.view()), u'|');
  for (const CString& code : codes) {
    AttachmentFormatProperties f;
    f.code = Text(code);
    CComBSTR name(f.code.toStdU16String().c_str()), extension;
    LONG size = 0;
    Check(attachment->get_m_Groesse(name, &size));
    Check(attachment->get_m_FileExtension(name, &extension));
    f.size = size;
    f.extension = Text(extension);
    p.formats.push_back(std::move(f));
  }
  LONG warns = 0;
  Check(attachment->get_m_Warnen(&warns));
  p.warns = warns != 0;
  if (p.warns) {
    CComBSTR warnText;
    Check(attachment->get_m_WarnText(&warnText));
    p.warnText = Text(warnText);
  }
  return p;
}

QString AttachmentPropertiesText(const AttachmentProperties& a, const LineFits& fits) {
  CPropertiesText t(fits);
  t.AddLine(zui::loadString(IDS_TYPE), a.type, true);
  t.AddLine(zui::loadString(IDS_DESCRIPTION), a.description, true);
  QString sizes, low, high;
  for (const AttachmentFormatProperties& f : a.formats) {
    const int id = FormatCodeToStringId(CString(f.code.toStdU16String()));
    const QString name = id ? zui::loadString(static_cast<UINT>(id)) : f.code;
    // Whole kilobytes, rounded to the nearest.
    if (f.size >= 1) sizes += QStringLiteral("\r\n%1: %2 KB").arg(name).arg((f.size + 512) / 1024);
    QString& list = f.code == u"RMINP" || f.code == u"SNAPS" || f.code == u"ALOW" ? low : high;
    if (!list.isEmpty()) list += u'\n';
    list += name + QStringLiteral(" (") + f.extension + u')';
  }
  t.AddLine(zui::loadString(IDS_SIZE), sizes, true);
  t.AddLine(zui::loadString(IDS_LOW_QUALITY), low, true);
  t.AddLine(zui::loadString(IDS_HIGH_QUALITY), high, true);
  if (a.warns) t.AddLine(zui::loadString(IDS_DOWNLOAD_INFORMATION), a.warnText, true);
  return t.Text().isEmpty() ? zui::loadString(IDS_NO_INFORMATION) : t.Text();
}
