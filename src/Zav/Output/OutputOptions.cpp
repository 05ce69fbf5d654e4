#include "Output/OutputOptions.h"

#include "Output/FileNameRules.h"
#include "Output/OutputHit.h"
#include "Output/OutputServices.h"
#include "utility/Registry.h"
#include "uikit/Strings.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr UINT IDS_LABEL_AUDIO = 173;
constexpr UINT IDS_LABEL_PICTURE = 174;
constexpr UINT IDS_DOCUMENT_PAGE = 956;

struct FormatCode {
  const char16_t* code;
  int id;
};
constexpr FormatCode kFormatCodes[] = {{u"AI", 139},    {u"GRAPH", 140}, {u"VOLLB", 141},
                                       {u"SNAPS", 142}, {u"RMINP", 143}, {u"AHIGH", 144},
                                       {u"AMID", 145},  {u"ALOW", 146},  {u"DALET", 147}};

struct Placeholder {
  const char16_t* code;
  int id;
};
constexpr Placeholder kPlaceholders[] = {{u"&b", 138}, {u"&u", 131}, {u"&s", 132}, {u"&d", 133}, {u"&D", 134},
                                         {u"&t", 135}, {u"&p", 136}, {u"&P", 137}, {u"", 0}};
constexpr int kPlaceholderCount = 9;

std::vector<CString> SplitFormats(const CString& formats) {
  std::vector<CString> list;
  int pos = 0;
  for (;;) {
    const int bar = formats.Find(u'|', pos);
    const CString piece = bar < 0 ? formats.Mid(pos) : formats.Mid(pos, bar - pos);
    if (!piece.IsEmpty()) list.push_back(piece);
    if (bar < 0) break;
    pos = bar + 1;
  }
  return list;
}

bool IsPrintedPictureKind(const CString& code) { return code == u"RMINP" || code == u"SNAPS" || code == u"VOLLB"; }

CString Str(UINT id) { return zui::loadCString(id); }

} // namespace

std::vector<CString> SplitAttachmentFormats(const CString& formats) { return SplitFormats(formats); }

std::shared_ptr<CSPAttachment> CAttachmentCatalogue::Find(const CString& code) const {
  for (const auto& entry : m_entries)
    if (entry->code == code) return entry;
  return nullptr;
}

int FormatCodeToStringId(const CString& code) {
  for (const FormatCode& f : kFormatCodes)
    if (code == f.code) return f.id;
  return 0;
}

CString StringIdToFormatCode(int id) {
  for (const FormatCode& f : kFormatCodes)
    if (f.id == id) return f.code;
  return {};
}

int GetPlaceholderStringId(int index) { return index >= 0 && index < 8 ? kPlaceholders[index].id : 0; }

CString GetPlaceholderCode(int stringId) {
  for (int i = 0; i < 8; ++i)
    if (kPlaceholders[i].id == stringId) return kPlaceholders[i].code;
  return {};
}

CString GetPlaceholderCodeAt(int index) {
  return index >= 0 && index < kPlaceholderCount ? CString(kPlaceholders[index].code) : CString();
}

QString GetPlaceholderLabelAt(int index) {
  return index >= 0 && index < 8 ? zui::loadString(static_cast<UINT>(kPlaceholders[index].id)) : QString();
}

COutputOptions::COutputOptions() : Margins(OutputServices().PrintMargins()) {}

// ----- catalogues -----

CAttachmentCatalogue* COutputOptions::GetPictureKinds() {
  return (parts & 1) ? &pictureKindsMessage : (parts & 4) ? &pictureKindsList : nullptr;
}
CAttachmentCatalogue* COutputOptions::GetAudioKinds() {
  return (parts & 1) ? &audioKindsMessage : (parts & 4) ? &audioKindsList : nullptr;
}
CAttachmentCatalogue* COutputOptions::GetOtherKinds() {
  return (parts & 1) ? &otherKindsMessage : (parts & 4) ? &otherKindsList : nullptr;
}

void COutputOptions::AddAttachmentKind(CAttachmentCatalogue* catalogue, const CString& code, long size,
                                       const CString& label) {
  const bool recorded = !printRun || IsPrintedPictureKind(code);
  if (catalogue && recorded) {
    if (std::shared_ptr<CSPAttachment> entry = catalogue->Find(code)) {
      entry->sourceMarks |= sourceMark;
      if (entry->size == 0) entry->size = size;
      else if (entry->size > 0 && entry->size != size) entry->size = -1;
      ++entry->count;
      entry->label = label;
    } else {
      catalogue->Append(std::make_shared<CSPAttachment>(
          CSPAttachment{code, FormatCodeToStringId(code), sourceMark, size, 1, label}));
    }
  }
  if (printRun && std::find(kindsSeen.begin(), kindsSeen.end(), code) == kindsSeen.end()) kindsSeen.push_back(code);
}

void COutputOptions::AddPictureAttachment(const CString& code, long size, const CString& messageKey) {
  AddAttachmentKind(GetPictureKinds(), code, size, Str(IDS_LABEL_PICTURE));
  if (!messageKey.IsEmpty() && !hitsWithPictures.contains(messageKey)) hitsWithPictures[messageKey] = messageKey;
}

void COutputOptions::AddAudioAttachment(const CString& code, long size) {
  AddAttachmentKind(GetAudioKinds(), code, size, Str(IDS_LABEL_AUDIO));
}

void COutputOptions::AddOtherAttachment(const CString& code, long size, const CString& label) {
  AddAttachmentKind(GetOtherKinds(), code, size, label);
}

void COutputOptions::CollectHitKinds(IOutputHit& hit) {
  formats = QStringList{QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("doc"), QStringLiteral("docx")};
  for (const std::shared_ptr<IOutputAttachment>& attachment : hit.Attachments()) {
    if (!attachment) continue;
    const CString type = attachment->Typ();
    if (type.IsEmpty()) continue;
    for (const CString& format : SplitFormats(attachment->Formats())) {
      const long size = attachment->Groesse(format);
      if (type == u"BILD" || type == u"GRAFIK") {
        AddPictureAttachment(format, size, hit.MeldungsKey());
      } else if (type == u"AUDIO") {
        AddAudioAttachment(format, size);
      } else if (type == u"pdf") {
        if (format == u"PDF") AddOtherAttachment(format, size, u"pdf");
        else AddPictureAttachment(format, size, hit.MeldungsKey());
      } else {
        AddOtherAttachment(format, size, IsPrintedPictureKind(format) ? Str(IDS_LABEL_PICTURE) : type);
      }
    }
  }
}

void COutputOptions::RestrictTo(const COutputOptions& offer) {
  parts = offer.parts;
  COutputOptions& source = const_cast<COutputOptions&>(offer);
  auto restrict = [](std::vector<CString>& chosen, const CAttachmentCatalogue* catalogue) {
    for (std::size_t i = chosen.size(); i-- > 0;)
      if (!catalogue || !catalogue->Find(chosen[i])) chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(i));
  };
  restrict(ImageKinds, source.GetPictureKinds());
  restrict(AudioKinds, source.GetAudioKinds());
  restrict(AttachmentKinds, source.GetOtherKinds());
  if (!offer.Hilight) Hilight = 0;
  if (!offer.Bold) Bold = 0;
}

void COutputOptions::UpdateNameList(std::vector<CString>& list, const CString& name, bool on) {
  const auto found = std::find(list.begin(), list.end(), name);
  if (on && found == list.end()) list.push_back(name);
  if (!on && found != list.end()) list.erase(found);
}

// ----- file names -----

void COutputOptions::SetFileName(int index, const CString& name) {
  if (index < 0 || index > 5) throw std::invalid_argument("file name index outside 0 to 5");
  CString transformed = TransformFileName(name);
  if (printRun) {
    const long maxLength = CRegistry::GetPrivateProfileLong(u"ZAV", u"MAX_PRINT_FILE_LEN", 0);
    if (maxLength > 0 && transformed.GetLength() > maxLength) transformed = transformed.Left(static_cast<int>(maxLength));
  }
  targetPath = QString::fromStdU16String(transformed.str());
  fileNames[static_cast<std::size_t>(index)] = transformed;
}

CString COutputOptions::GetFileName(int index) const {
  if (index == 6) return {};
  if (index < 0 || index > 6) throw std::invalid_argument("file name index outside 0 to 6");
  return fileNames[static_cast<std::size_t>(index)];
}

CString COutputOptions::GetFileNameForArea(DWORD area, const CString& visType, const CString& entityType) const {
  auto listed = [&](const CString& name) {
    for (const auto& [typeName, index] : areaNameIndexes)
      if (typeName == name) return index;
    return -1;
  };
  int index = -1;
  switch (area) {
    case 1: index = 0; break;
    case 4: index = 1; break;
    case 2: index = 2; break;
    case 8: index = listed(visType) >= 0 ? listed(visType) : 3; break;
    case 16: index = listed(entityType); break;
    default: break;
  }
  return index >= 0 && index <= 5 ? fileNames[static_cast<std::size_t>(index)] : CString();
}

// ----- header and footer -----

CString COutputOptions::ExpandPlaceholders(const CString& text, int page, int lastPage) const {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  auto fits = [](const QString& s) { return s.size() < 128 ? s : QString(); };
  const CString values[8] = {
      CString(),
      userName,
      searchTitle,
      CString(fits(now.toString(QStringLiteral("dd.MM.yyyy"))).toStdU16String()),
      CString(fits(locale.toString(now.date(), QStringLiteral("dddd, dd. MMMM, yyyy"))).toStdU16String()),
      CString(fits(now.toString(QStringLiteral("HH:mm:ss"))).toStdU16String()),
      CString::Formatted(u"%d", page),
      CString::Formatted(u"%d", lastPage),
  };
  CString expanded = text;
  for (int i = 0; i < 8; ++i) expanded.Replace(kPlaceholders[i].code, values[i].str());
  return expanded;
}

void COutputOptions::ExpandHeaderFooter(const CString& pattern, int page, int lastPage,
                                        HeaderFooterTexts& texts) const {
  std::vector<CString> sections;
  for (int pos = 0;;) {
    const int at = pattern.Find(u"&b", pos);
    sections.push_back(at < 0 ? pattern.Mid(pos) : pattern.Mid(pos, at - pos));
    if (at < 0) break;
    pos = at + 2;
  }
  while (sections.size() > 3) {
    sections[2] += u" " + sections[3];
    sections.erase(sections.begin() + 3);
  }
  auto expand = [&](const CString& s) { return ExpandPlaceholders(s, page, lastPage); };
  texts.left = expand(sections[0]);
  if (sections.size() == 2) texts.right = expand(sections[1]);
  if (sections.size() == 3) {
    texts.centre = expand(sections[1]);
    texts.right = expand(sections[2]);
  }
}

void COutputOptions::GetHeaderLines(int page, int lastPage, HeaderFooterTexts& texts) const {
  ExpandHeaderFooter(headerTemplate.value, page, lastPage, texts);
}

void COutputOptions::GetFooterLines(int page, int lastPage, HeaderFooterTexts& texts, int documentNumber) const {
  ExpandHeaderFooter(footerTemplate.value, page, lastPage, texts);
  if (documentNumber != -1)
    texts.right = CString::Formatted(Str(IDS_DOCUMENT_PAGE).str(), documentNumber) + CString::Formatted(u"%d", page);
}

QString COutputOptions::ErrorReport() const {
  QString report;
  for (std::size_t i = 0; i < errorOperations.size(); ++i) {
    report += QString::fromStdU16String(errorOperations[i].str());
    if (i < errorFiles.size() && !errorFiles[i].IsEmpty())
      report += QStringLiteral(" \"%1\" : ").arg(QString::fromStdU16String(errorFiles[i].str()));
    if (i < errorTexts.size()) report += QString::fromStdU16String(errorTexts[i].str());
    report += QLatin1Char('\n');
  }
  return report;
}
