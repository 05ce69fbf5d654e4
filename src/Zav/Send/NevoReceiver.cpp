/*
 * Turns a receiver into its one-line text form and back, and picks the captions shown for it from
 * whichever texts are filled. Texts() fixes the field order that ToText, FromText and IsEmpty
 * share. Escape keeps separators out of the pieces, so FromText can split at "#" first and
 * unescape each piece afterwards.
 */
#include "Send/NevoReceiver.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <QStringList>

#include <array>

namespace {

constexpr UINT IDS_ZORB_RESPONSIBLE = 373; // ", Zuständiger: %s"

// The texts in the order of the text form.
template <typename R>
auto Texts(R& r) -> std::array<decltype(&r.m_strKey), 9> {
  // The position is the saved format: moving an entry would make existing texts load into other
  // fields.
  return {&r.m_strKey,  &r.m_strText2, &r.m_strStation,    &r.m_strText4,  &r.m_strText5,
          &r.m_strEMail, &r.m_strAlias, &r.m_strZorbFolder, &r.m_strFullName};
}

int HexDigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  return -1;
}

bool EscapeStartsAt(const QString& text, qsizetype i) {
  return i + 2 < text.size() && text[i] == u'%' && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0;
}

bool IsSavedSeparator(QChar c) {
  return c == u'|' || c == u'#' || c == u'/' || c == QChar(0x00BF) || c == QChar(0x00B3);
}

// Escape passes characters below 0x100 here, so there are exactly two digits, as Unescape expects:
// "#" is 0x23 and gives "%23".
QString PercentForm(QChar c) { return u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0'); }

} // namespace

namespace nevo_text {

QString EMailInitials(const QString& address) {
  const QString local = address.section(u'@', 0, 0);
  QString initials;
  if (local.contains(u'.')) {
    for (const QString& piece : local.split(u'.', Qt::SkipEmptyParts)) initials += piece.left(1).toUpper();
  }
  // Reached for a local part without a dot, "berg" giving "BER", and for one made of dots alone;
  // "anna.berg" has given "AB" above.
  if (initials.isEmpty()) initials = local.left(3).toUpper();
  return initials;
}

QString Escape(const QString& text) {
  // A bare "*" stands for an empty text in the joined form, so a real one has to look different.
  if (text == u"*") return QStringLiteral("%2A");
  bool plain = true;
  for (qsizetype i = 0; i < text.size() && plain; ++i) plain = !IsSavedSeparator(text[i]) && !EscapeStartsAt(text, i);
  if (plain) return text;
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsSavedSeparator(text[i]) || EscapeStartsAt(text, i)) out += PercentForm(text[i]);
    else out += text[i];
  }
  return out;
}

QString Unescape(const QString& text) {
  if (!text.contains(u'%')) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (EscapeStartsAt(text, i)) {
      out += QChar(static_cast<char16_t>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
      // Decoded output is not scanned again: "%41" is escaped to "%2541", which comes back as
      // "%41" and not as "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace nevo_text

QString NevoReceiver::GetShortName() const {
  if (!m_strAlias.isEmpty()) return m_strAlias;
  if (m_bEMail && !m_strEMail.isEmpty()) {
    return m_strEMail.contains(u'@') ? nevo_text::EMailInitials(m_strEMail) : m_strEMail;
  }
  if (!m_strFullName.isEmpty()) return m_strFullName;
  if (!m_strKey.isEmpty()) return m_strKey;
  return m_strStation;
}

QString NevoReceiver::GetDisplayName(bool kivEdition) const {
  QString name;
  if (m_bStation || m_bUser) {
    name = m_strFullName;
  } else if (m_bEMail) {
    name = m_strEMail;
  } else if (m_bZorb) {
    if (kivEdition) {
      name = m_strAlias;
      if (!m_strKey.isEmpty()) name += zui::FormatText(zui::loadString(IDS_ZORB_RESPONSIBLE), m_strFullName);
    } else {
      name = m_strFullName.isEmpty() ? m_strAlias : m_strFullName;
    }
  }
  return name.isEmpty() ? GetShortName() : name;
}

// Unlike GetDisplayName, a flagged kind returns its text even when that is empty; the short name
// serves receivers with no flag set.
QString NevoReceiver::GetConfigName() const {
  if (m_bStation || m_bUser) return m_strFullName;
  if (m_bEMail) return m_strEMail;
  if (m_bZorb) return m_strAlias;
  return GetShortName();
}

QString NevoReceiver::ToText() const {
  QStringList pieces;
  for (const QString* text : Texts(*this)) {
    // The "*" holds the position, since FromText drops empty pieces and later texts would move up.
    pieces.append(text->isEmpty() ? QStringLiteral("*") : nevo_text::Escape(*text));
  }
  return pieces.join(u'#');
}

void NevoReceiver::FromText(const QString& text) {
  const QStringList pieces = text.split(u'#', Qt::SkipEmptyParts);
  const auto texts = Texts(*this);
  for (qsizetype n = 0; n < pieces.size() && n < 9; ++n) {
    // Skipping leaves the field's present text standing, so a receiver being reused keeps its old
    // value here.
    if (pieces[n] == u"*") continue;
    *texts[static_cast<size_t>(n)] = nevo_text::Unescape(pieces[n]);
    // Text with a key alone thus still gets a name; a ninth piece other than "*" replaces it later
    // in the loop.
    if (n == 0) m_strFullName = *texts[0];
  }
}

bool NevoReceiver::IsEmpty() const {
  for (const QString* text : Texts(*this)) {
    if (!text->isEmpty()) return false;
  }
  return true;
}

void NevoReceiver::SetKind(int recipientType) {
  m_bStation = recipientType == 0;
  m_bUser = recipientType == 1;
  m_bEMail = recipientType == 2;
  m_bZorb = recipientType == 3;
}

int NevoSendRequest::ActionForFunction(int function) {
  switch (function) {
    case 0:
    case 1:
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    case 8: return 6;
    case 9: return 7;
    // Function 7 ends here too, so the results skip 5: 6 gives 4 and 8 gives 6.
    default: return -1;
  }
}
