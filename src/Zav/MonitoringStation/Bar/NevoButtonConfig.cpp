/*
 * Stores the button list and the history of assignments as text in a user or station store and
 * reads them back. An entry becomes one line of fields divided by bars; a group puts its members'
 * lines in front of its own, and the entries are joined into a single text saved beside their
 * count. Load follows the same path backwards and falls back to one key per button where the text
 * has too few entries. Both directions must agree on separators and field order. Store errors end
 * in the settings class, which answers with an empty text or 0.
 */
#include "MonitoringStation/Bar/NevoButtonConfig.h"

#include "app/settings/UserSettingsStore.h"
#include "platform/com/ComError.h"

namespace {

CString ButtonCText(const QString& text) { return CString(text.toStdU16String()); }
QString ButtonQText(const CString& text) { return QString::fromStdU16String(text.str()); }

// A placeholder name that Parse does not turn into an alias.
const QString kUnused = QStringLiteral("unused");

} // namespace

// A store that cannot answer gives nothing and keeps nothing; the bar goes
// on with what it has, and no failure leaves the bar's handlers.
QString CNevoButtonSettings::GetText(const QString& key) {
  try {
    return ButtonQText(m_store.GetString(ButtonCText(key)));
  } catch (const _com_error&) {
    // Load takes an empty text for the end of the list.
    return {};
  }
}
void CNevoButtonSettings::PutText(const QString& key, const QString& text) {
  try {
    m_store.SetString(ButtonCText(key), ButtonCText(text), CString(), true, m_writer);
  } catch (const _com_error&) {
  }
}
long CNevoButtonSettings::GetOption(int id) {
  try {
    return m_store.Get_NevoOption(id);
  } catch (const _com_error&) {
    // Zero reads as no entries in Load and as no personal settings in StationStoreWanted.
    return 0;
  }
}
void CNevoButtonSettings::PutOption(int id, long value) {
  try {
    m_store.Put_NevoOption(id, static_cast<LONG>(value), m_writer);
  } catch (const _com_error&) {
  }
}

QString NevoButtonConfigLine::Format(const NevoReceiver& receiver, int type, int function, int position) {
  const QString name = receiver.GetConfigName();
  return QStringLiteral("%1|%2|%3|%4|%5")
      .arg(name.isEmpty() ? QStringLiteral("*") : nevo_text::Escape(name))
      .arg(type)
      .arg(function)
      .arg(position)
      .arg(receiver.ToText());
}

// Accepts any line: a missing or unreadable number becomes 0 and the result is always true. A line
// without a function field thus counts as configured, since that is function 0.
bool NevoButtonConfigLine::Parse(const QString& line, NevoButtonConfigLine& out) {
  const QStringList fields = line.split(u'|', Qt::SkipEmptyParts);
  const auto field = [&fields](qsizetype n) { return n < fields.size() ? fields[n] : QString(); };
  const auto number = [&field](qsizetype n, int def) {
    bool ok = false;
    const int value = field(n).trimmed().toInt(&ok);
    return ok ? value : def;
  };
  out.m_strName = field(0) == u"*" ? QString() : nevo_text::Unescape(field(0));
  out.m_nType = number(1, 0);
  out.m_nFunction = number(2, 0);
  out.m_nPosition = number(3, 0);
  // Resets the receiver first, so that AppendPiece can use one line object for several parts
  // without values carrying over.
  out.m_Receiver = NevoReceiver{};
  out.m_Receiver.FromText(field(4));
  out.m_Receiver.SetKind(out.m_nType);
  NevoReceiver& r = out.m_Receiver;
  // Fills gaps from the name field. This has to follow SetKind and FromText, as the conditions
  // read the kind and the fields those calls work on.
  if (r.IsEmpty() && out.m_strName != kUnused) r.m_strAlias = out.m_strName;
  if (r.m_bEMail && r.m_strEMail.isEmpty()) r.m_strEMail = out.m_strName;
  if (r.m_bStation && r.m_strFullName == r.m_strKey && !r.m_strStation.isEmpty()) r.m_strFullName = r.m_strStation;
  return true;
}

NevoButtonConfigList::NevoButtonConfigList(NevoButtonStores stores, bool stationStore, bool history)
    : m_stores(stores), m_store(Store(stationStore)), m_history(history) {}

// The user store is chosen only if it exists and its personal settings option is not 0.
bool NevoButtonConfigList::StationStoreWanted(const NevoButtonStores& stores) {
  return !(stores.user && stores.user->GetOption(nevo_buttons::kOptionPersonalSettings) != 0);
}

// Members come first, each followed by the separator, and the button's own line comes last. A
// plain entry thus contains no separator, which is how AppendPiece tells the two apart.
QString NevoButtonConfigList::EntryText(const NevoButtonConfigEntry& entry) const {
  QString text;
  const QChar separator = nevo_buttons::MemberSeparator(m_stores.kivEdition);
  for (const NevoButtonConfigEntry& member : entry.m_Members) {
    text += NevoButtonConfigLine::Format(member.m_Receiver, member.m_nType, member.m_nFunction, member.m_nPosition);
    text += separator;
  }
  return text + NevoButtonConfigLine::Format(entry.m_Receiver, entry.m_nType, entry.m_nFunction, entry.m_nPosition);
}

QString NevoButtonConfigList::Text() const {
  QStringList texts;
  for (const NevoButtonConfigEntry& entry : m_entries) texts.append(EntryText(entry));
  return texts.join(nevo_buttons::EntrySeparator());
}

void NevoButtonConfigList::Save() {
  if (!m_store) return;
  // Text and count belong together: Load reads nothing when the count is 0 and ignores entries
  // beyond it. Members are not counted.
  m_store->PutText(m_history ? QStringLiteral("NevoButtonsConfigHistory") : QStringLiteral("NevoButtonsConfig"), Text());
  m_store->PutOption(m_history ? nevo_buttons::kOptionHistoryBtnCount : nevo_buttons::kOptionBtnCount,
                     static_cast<long>(m_entries.size()));
}

void NevoButtonConfigList::AppendPiece(const QString& piece) {
  const QChar separator = nevo_buttons::MemberSeparator(m_stores.kivEdition);
  NevoButtonConfigLine line;
  if (!piece.contains(separator)) {
    NevoButtonConfigLine::Parse(piece, line);
    m_entries.append({line.m_nType, line.m_nFunction, {}, line.m_nPosition, line.m_Receiver});
    return;
  }
  const QStringList parts = piece.split(separator, Qt::SkipEmptyParts);
  QList<NevoButtonConfigEntry> members;
  // Every part but the last is a member; for three parts, 0 and 1 are members and 2 is the button.
  // The size is signed, so an empty list simply skips the loop.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    NevoButtonConfigLine::Parse(parts[i], line);
    members.append({line.m_nType, line.m_nFunction, {}, line.m_nPosition, line.m_Receiver});
  }
  NevoButtonConfigLine::Parse(parts.isEmpty() ? QString() : parts.back(), line);
  m_entries.append({line.m_nType, line.m_nFunction, std::move(members), line.m_nPosition, line.m_Receiver});
}

// Appends to the entries already there; Reload clears them first.
void NevoButtonConfigList::Load() {
  if (!m_store) return;
  const long count = m_store->GetOption(m_history ? nevo_buttons::kOptionHistoryBtnCount : nevo_buttons::kOptionBtnCount);
  if (count <= 0) return;
  const QString text =
      m_store->GetText(m_history ? QStringLiteral("NevoButtonsConfigHistory") : QStringLiteral("NevoButtonsConfig"));
  const QStringList pieces = text.split(nevo_buttons::EntrySeparator(), Qt::SkipEmptyParts);
  const QString olderKey = m_history ? QStringLiteral("NevoHistoryButton_%1") : QStringLiteral("NevoSendButton_%1");
  // A count from a damaged store must not make thousands of server reads.
  const long limit = std::min<long>(count, 10000);
  for (long i = 0; i < limit; ++i) {
    // With a count of 4 and two pieces in the text, entries 2 and 3 come from the older keys
    // ending in _2 and _3. The first empty answer ends the list.
    QString piece = i < pieces.size() ? pieces[i] : m_store->GetText(olderKey.arg(i));
    if (piece.isEmpty()) break;
    AppendPiece(piece);
  }
}

void NevoButtonConfigList::LoadWithFallback() {
  Load();
  if (m_entries.isEmpty() && m_store == m_stores.user && !StationStoreWanted(m_stores)) {
    // The station's list serves as a starting point for a user with personal settings but no
    // buttons yet. The store is switched back afterwards, so a later Save writes to the user's
    // store.
    m_store = m_stores.station;
    Load();
    m_store = m_stores.user;
  }
}

void NevoButtonConfigList::Reload(bool stationStore) {
  m_store = Store(stationStore);
  m_entries.clear();
  LoadWithFallback();
}

// The newest entry goes to the front and the oldest drop off the end. A maximum of 0 or less sets
// no limit.
void NevoButtonConfigList::PushFront(const NevoButtonConfigEntry& entry, int maximum) {
  m_entries.prepend(entry);
  while (maximum > 0 && m_entries.size() > maximum) m_entries.removeLast();
}

// The ids are joined by a bar without escaping, so an id that contains one would come back as two.
void NevoButtonConfigList::SaveZorbFolderHistory() {
  if (m_store) m_store->PutText(QStringLiteral("NevoZorbFoldersHistory"), m_zorbFolders.join(u'|'));
}

void NevoButtonConfigList::LoadZorbFolderHistory() {
  m_zorbFolders.clear();
  if (!m_store) return;
  const QString text = m_store->GetText(QStringLiteral("NevoZorbFoldersHistory"));
  if (!text.isEmpty()) m_zorbFolders = text.split(u'|', Qt::SkipEmptyParts);
}

QString NevoButtonConfigList::FormatForLog() const {
  QString text = QStringLiteral("Nevo buttons configuration: \r\n");
  // The history adds nothing to the log but the heading.
  if (m_history) return text;
  for (const NevoButtonConfigEntry& entry : m_entries) text += EntryText(entry) + QStringLiteral("\r\n");
  return text;
}
