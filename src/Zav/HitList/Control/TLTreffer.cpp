/*
 * Builds and fills the cells of one hit list entry, either one cell per column or a block with
 * title, attachments and preview. The constructor makes just the title cells; SetTreffer then
 * reads the hit's fields, and Fill creates the other cells, sets their texts and images and
 * collects the texts for searching. Cells are stored under a column key but mostly looked up by
 * their own name, which differs for containers. Row flags such as read and pinned live in the
 * list's row table while the hit index is valid there, else in the entry itself.
 */
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLOwner.h"

#include "HitList/Control/RowTable.h"
#include "HitList/Control/DefaultColumns.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLTrefferItemContainer.h"
#include "HitList/Control/TLTrefferItemImage.h"
#include "HitList/Control/TLTrefferItemNevo.h"
#include "HitList/Control/TLTrefferItemPicture.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

namespace {

// The column layout's plain text cells, each named by its key.
const char16_t* const kColumnTextKeys[] = {
    u"Meldung",   u"Ressort",    u"Datum",  u"Eingelangt um", u"Zeit",       u"Priorität",  u"Quelle",
    u"Publikation", u"Seite",    u"Zeilen", u"Mutation",      u"Firmenname", u"Uvo-Bericht", u"BildB",
    u"Grafik",    u"Video",      u"Zusatztext", u"Wochentag", u"Art",        u"Ort",        u"Stichwort/Sportart",
    u"Alarmname", u"Relevanz",   u"Autor",  u"TopChannel",    u"Service",    u"Catchword",  u"Embargo",
    u"Storytype"};

QString Key(const char16_t* key) { return QString::fromUtf16(key); }

// Pads with a zero to two places, so 7 gives 07; a longer number is not cut, which is why years
// are passed modulo 100.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

// "%d …" texts of one or many: the first string for 1, the second otherwise.
QString CountText(UINT one, UINT many, int n) {
  return zui::loadString(n == 1 ? one : many).replace(QStringLiteral("%d"), QString::number(n));
}

QString CostText(int kostenpflichtig) {
  if (kostenpflichtig == 1) return QStringLiteral("€");
  if (kostenpflichtig == 2) return zui::loadString(1719);
  return {};
}

} // namespace

// Picks the image of the type cell; a code not listed gets image 0. Code 84 shares image 4 with
// code 88 when zusatztext is at least 1, and a task-owned 82 gets 7 instead of 9.
int TypeImageIndex(int typ, int zusatztext, bool taskOwned) {
  switch (typ) {
    case 66: return 1;
    case 71: return 2;
    case 65: return 3;
    case 84: return zusatztext >= 1 ? 4 : 0;
    case 88: return 4;
    case 86: return 5;
    case 69: return 6;
    case 82: return taskOwned ? 7 : 9;
    case 73: return taskOwned ? 8 : 10;
    default: return 0;
  }
}

CTLTreffer::CTLTreffer(CTLControl* list, ITLOwner* owner, int hitIndex, const TLEntryEnv& env)
    : m_list(list), m_owner(owner), m_hitIndex(hitIndex), m_env(env) {
  CreateBaseItems();
}

CTLTreffer::~CTLTreffer() { RemoveAllItems(); }

// The row table is asked first, so a flag kept there does not go away with this entry. m_ownFlags
// serves an entry without a list or with an index the table does not know; neither Flag nor
// SetFlag copies from one store to the other.
bool CTLTreffer::Flag(std::uint8_t flag) const {
  if (m_list && m_list->Rows().IsValid(m_hitIndex)) return m_list->Rows().Has(m_hitIndex, static_cast<TLRowFlag>(flag));
  return (m_ownFlags & flag) != 0;
}

bool CTLTreffer::SetFlag(std::uint8_t flag, bool on) {
  const bool before = Flag(flag);
  if (m_list && m_list->Rows().IsValid(m_hitIndex)) {
    if (flag == kRowPinned) m_list->Rows().SetPinned(m_hitIndex, on);
    else m_list->Rows().Set(m_hitIndex, static_cast<TLRowFlag>(flag), on);
  } else {
    m_ownFlags = static_cast<std::uint8_t>(on ? m_ownFlags | flag : m_ownFlags & ~flag);
  }
  return before;
}

bool CTLTreffer::SetLoaded(bool loaded) {
  const bool before = m_loaded;
  // An entry with neither a hit nor a cell cannot be marked as loaded; passing true then leaves it
  // unloaded.
  m_loaded = loaded && (m_hit || !m_items.empty());
  return before;
}

bool CTLTreffer::SetPinned(bool pinned) {
  const bool before = SetFlag(kRowPinned, pinned);
  // The check cell is a child of the container stored under the same key; FindItem gets to it
  // because the container is named dummy. The column layout has no such cell, and the cast of null
  // gives null.
  if (auto* check = dynamic_cast<CTLTrefferItemCheck*>(FindItem(u"Selected"_qs))) check->SetChecked(pinned);
  return before;
}

bool CTLTreffer::UpdateRead() {
  const bool before = IsRead();
  if (m_loaded && m_hit) ReadReadMark(m_hit);
  return before;
}

// A hit its list has let go of (the list's search replaced while its rows
// are still drawn) can no longer name its editions: the row keeps the mark
// it had rather than failing the command that redraws it.
void CTLTreffer::ReadReadMark(IZavTreffer* hit) {
  try {
    SetFlag(kRowRead, ReadTrefferRead(hit));
  } catch (const _com_error&) {
  }
}

// ----- cells -----

CTLTrefferItem* CTLTreffer::AddItem(const QString& key, TLItemPtr item) {
  // A cell with the same key is replaced, and the new one goes to the end of m_items; this lets
  // CreateItems run again for an entry already filled. Null adds nothing.
  if (!item) return nullptr;
  for (auto it = m_items.begin(); it != m_items.end(); ++it)
    if (it->first == key) {
      m_items.erase(it);
      break;
    }
  // Children are reached one level deep, and just those present now. A child added later needs its
  // own SetOwnerEntry call, as in FillItemsBlock and AddBlockAttachments.
  item->SetOwnerEntry(this);
  if (const auto* children = item->ChildItems())
    for (const TLItemPtr& child : *children) child->SetOwnerEntry(this);
  m_items.emplace_back(key, std::move(item));
  return m_items.back().second.get();
}

// Searches by the cells' names, not their keys, and looks into containers one level deep; the
// first match in m_items order wins. For Attachments it gives the first icon, while
// GetItemForColumn gives the container around the icons.
CTLTrefferItem* CTLTreffer::FindItem(const QString& name) const {
  for (const auto& [key, item] : m_items) {
    if (item->GetName() == name) return item.get();
    if (const auto* children = item->ChildItems())
      for (const TLItemPtr& child : *children)
        if (child->GetName() == name) return child.get();
  }
  return nullptr;
}

CTLTrefferItem* CTLTreffer::GetItemForColumn(const QString& key) const {
  for (const auto& [k, item] : m_items)
    if (k == key) return item.get();
  return nullptr;
}

QString CTLTreffer::GetItemKey(const CTLTrefferItem* item) const {
  for (const auto& [key, cell] : m_items)
    if (cell.get() == item) return key;
  return {};
}

// Drops the entry's references; the cells are shared, so one that a tip or a row still holds lives
// on.
void CTLTreffer::RemoveAllItems() {
  while (!m_items.empty()) m_items.pop_back();
  m_preview.reset();
}

int CTLTreffer::GetImageIndex(const QString& key) const {
  if (!m_loaded) return -1;
  const auto* image = dynamic_cast<const CTLTrefferItemImage*>(FindItem(key));
  return image ? image->GetImageIndex() : -1;
}

CTLTrefferItemPreview* CTLTreffer::GetPreviewItem() const { return m_loaded ? m_preview.get() : nullptr; }

std::shared_ptr<CTLTrefferItem> CTLTreffer::PreviewPtr() const { return m_loaded ? m_preview : nullptr; }

// The preview is kept outside m_items, so AddItem does not see it and its owner is set here. Null
// removes the preview.
void CTLTreffer::SetPreviewItem(std::shared_ptr<CTLTrefferItemPreview> preview) {
  m_preview = std::move(preview);
  if (m_preview) m_preview->SetOwnerEntry(this);
}

QString CTLTreffer::GetTitle() const {
  const CTLTrefferItem* title = FindItem(u"Titel"_qs);
  return title ? title->GetText() : QString();
}

bool CTLTreffer::HasTitle() const {
  const QString title = GetTitle();
  return !title.isEmpty() && title != u" ";
}

void CTLTreffer::UpdateCostImage(int kostenpflichtig) {
  if (auto* image = dynamic_cast<CTLTrefferItemImage*>(FindItem(u"Kostenpflichtig"_qs)))
    image->SetImageIndex(kostenpflichtig == 2 ? 2 : kostenpflichtig == 1 ? 1 : 0);
}

// ----- building -----

void CTLTreffer::CreateBaseItems() {
  // The layout is chosen by withHeader here, in CreateItems and in Fill, and the three must agree:
  // the fill methods look for the cells that their layout created.
  if (m_env.withHeader) {
    AddItem(u"Titel"_qs, std::make_shared<CTLTrefferItemTitleOld>(u"Titel"_qs, m_owner));
    AddItem(u"Termin-Text"_qs, std::make_shared<CTLTrefferItemTitleOld>(u"Termin-Text"_qs, m_owner));
  } else {
    auto title = std::make_shared<CTLTrefferItemTitle>(u"Titel"_qs, m_owner);
    title->SetColumnRange(3, 3);
    AddItem(u"Titel"_qs, title);
  }
}

// Runs on each Fill and replaces cells by key, but leaves those of CreateBaseItems alone.
// m_chainMark has to be set before, as the chain cells take it in their constructors.
void CTLTreffer::CreateItems(const TrefferFields& fields) {
  ITLOwner* o = m_owner;
  if (m_env.withHeader) {
    AddItem(u"Verkettung"_qs, std::make_shared<CTLTrefferItemOld>(u"Verkettung"_qs, o, m_chainMark));
    AddItem(u"Kostenpflichtig"_qs, std::make_shared<CTLTrefferItemImage>(u"Kostenpflichtig"_qs, o, 1718, 4, 0));
    auto status = std::make_shared<CTLTrefferItemContainer>(u"dummy"_qs, o);
    status->SetColumnRange(1, 2);
    status->AddChild(std::make_shared<CTLTrefferItemGelesenHaekchen>(u"Gelesen"_qs, o, 263, 5, 1));
    status->AddChild(std::make_shared<CTLTrefferItemMarkFirstDisplay>(u"FirstDisplay"_qs, o, 248, 5, 1));
    AddItem(u"Status"_qs, status);
    for (const char16_t* key : kColumnTextKeys) AddItem(Key(key), std::make_shared<CTLTrefferItemOld>(Key(key), o));
    auto type = std::make_shared<CTLTrefferItemImage>(u"Typ"_qs, o, 238, 5, 0);
    type->SetImageIndex(TypeImageIndex(fields.typ, fields.zusatztext, fields.taskOwned));
    AddItem(u"Typ"_qs, type);
    if (m_env.monitoringContext) CreateMonitoringItems();
  } else {
    AddItem(u"Expand"_qs, std::make_shared<CTLTrefferItemExpand>(u"Expand"_qs, o, 256, 9, 0));
    auto selected = std::make_shared<CTLTrefferItemContainer>(u"dummy"_qs, o);
    selected->SetColumnRange(1, 1);
    auto pin = std::make_shared<CTLTrefferItemCheck>(u"Selected"_qs, o, 272, 1, 0);
    // The pin cell is new on each fill while the pinned flag is kept apart from it, so the check
    // has to be taken over from the flag.
    if (IsPinned()) pin->SetChecked(true);
    selected->AddChild(pin);
    selected->AddChild(std::make_shared<CTLTrefferItemGelesenHaekchen>(u"Gelesen"_qs, o, 263, 5, 1));
    AddItem(u"Selected"_qs, selected);
    auto chain = std::make_shared<CTLTrefferItemContainer>(u"dummy"_qs, o);
    chain->SetColumnRange(1, 1);
    chain->AddChild(std::make_shared<CTLTrefferItemOld>(u"Verkettung"_qs, o, m_chainMark));
    chain->AddChild(std::make_shared<CTLTrefferItemImage>(u"Kostenpflichtig"_qs, o, 1718, 5, 0));
    chain->AddChild(std::make_shared<CTLTrefferItemMarkFirstDisplay>(u"FirstDisplay"_qs, o, 248, 5, 1));
    AddItem(u"Verkettung"_qs, chain);
  }
  AddItem(u"Bild"_qs, std::make_shared<CTLTrefferItemPicture>(u"Bild"_qs, o));
}

void CTLTreffer::CreateMonitoringItems() {
  const TLMonitoringKeys keys = MonitoringColumnKeys(m_env.kiv);
  ITLOwner* o = m_owner;
  // The note and category images belong to the monitoring lists' paint manager alone.
  if (o && dynamic_cast<CNevoTLPaintManager*>(&o->GetPaintManager())) {
    AddItem(keys.note, std::make_shared<CTLTrefferItemNevoNotiz>(keys.note, o, 1672, 5, 1));
    AddItem(keys.category, std::make_shared<CTLTrefferItemNevoCategory>(keys.category, o, 1689, 5, 1));
  }
  // These two cells do not exist with kiv set. FillMonitoringItems sets them all the same, because
  // SetCellText passes over a missing cell.
  if (!m_env.kiv) {
    AddItem(keys.secondSection, std::make_shared<CTLTrefferItemOld>(keys.secondSection, o));
    AddItem(keys.wordCount, std::make_shared<CTLTrefferItemOld>(keys.wordCount, o));
  }
  AddItem(keys.lastChange, std::make_shared<CTLTrefferItemOld>(keys.lastChange, o));
}

void CTLTreffer::FillMonitoringItems(const TrefferFields& f) {
  const TLMonitoringKeys keys = MonitoringColumnKeys(m_env.kiv);
  m_note = f.nevoNoteExist;
  if (m_note)
    if (CTLTrefferItem* note = FindItem(keys.note)) note->SetTipText(u"."_qs); // loaded when its tip shows
  if (auto* category = dynamic_cast<CTLTrefferItemImage*>(FindItem(keys.category)))
    category->SetImageIndex(f.nevoCategory);
  SetCellText(keys.secondSection, f.zweitRessort);
  SetCellText(keys.wordCount, QString::number(f.wordCount));
  QString changed;
  // A day or year of 0 or a month below 1 counts as no date and empties the cell. 5 March 2024,
  // 9:07 gives 05.03.24, 09:07, and a negative minute is shown as 00.
  if (f.lastModified && f.lastModified->day != 0 && f.lastModified->month > 0 && f.lastModified->year != 0) {
    const TrefferTime& t = *f.lastModified;
    changed = TwoDigits(t.day) + u'.' + TwoDigits(t.month) + u'.' + TwoDigits(t.year % 100) + u", "_qs +
              TwoDigits(t.hour) + u':' + TwoDigits(std::max(0, t.minute));
  }
  SetCellText(keys.lastChange, changed);
}

// A given text is used even when it is empty; without one the note is read from the hit. An entry
// that is not loaded or has no note cell is left as it was.
void CTLTreffer::SetNoteTip(const std::optional<QString>& text) {
  if (!m_loaded || !m_env.monitoringContext) return;
  CTLTrefferItem* note = FindItem(MonitoringColumnKeys(m_env.kiv).note);
  if (!note) return;
  QString tip;
  if (text) {
    tip = *text;
  } else if (m_hit) {
    CComBSTR value;
    // A note that cannot be read now shows as none.
    if (SUCCEEDED(m_hit->get_m_NevoNote(&value.m_str)))
      tip = QString::fromStdU16String(std::u16string(value.view()));
  }
  // Each line break turns into two break codes. The pair of carriage return and line feed must go
  // first, or it would be replaced twice and give four.
  tip.replace(u"\r\n"_qs, u"¿BR¿BR"_qs).replace(u'\r', u"¿BR¿BR"_qs).replace(u'\n', u"¿BR¿BR"_qs);
  tip.replace(u'\t', u"    "_qs);
  m_note = !tip.isEmpty();
  note->SetTipText(tip);
}

void CTLTreffer::SetCategoryImage(int index) {
  if (!m_loaded || !m_env.monitoringContext) return;
  if (auto* category = dynamic_cast<CTLTrefferItemImage*>(FindItem(MonitoringColumnKeys(m_env.kiv).category)))
    category->SetImageIndex(index);
}

void CTLTreffer::SetTreffer(IZavTreffer* hit, const QImage& picture) {
  if (!hit) return;
  // Holds a reference while the fields are read; m_hit takes the hit over only after that has
  // worked.
  CComPtr<IZavTreffer> keep(hit);
  const TrefferFields fields = ReadTrefferFields(hit); // a COM error leaves the entry as it was
  m_hit = keep;
  Fill(fields, picture);
  ReadReadMark(hit);
}

// The order matters: the chain mark goes before CreateItems, the cells before their texts, and
// m_loaded comes last, because the getters for images and the preview give nothing until it is
// set.
void CTLTreffer::Fill(const TrefferFields& fields, const QImage& picture) {
  m_chainMark = fields.kettenartChar.isNull() ? QString() : QString(fields.kettenartChar);
  CreateItems(fields);
  // The texts are collected anew on each fill; without this a refilled entry would still be found
  // by its former texts.
  m_searchTexts.clear();
  m_priority = fields.prio;
  m_typ = static_cast<char>(fields.typ);
  m_sourceShort = fields.quellenKuerzel;
  m_masterSourceShort = fields.stammQuellenKuerzel;
  m_note = fields.nevoNoteExist;
  m_nrOfMutations = fields.nrOfMutations;
  if (!picture.isNull())
    if (auto* cell = dynamic_cast<CTLTrefferItemPicture*>(FindItem(u"Bild"_qs))) cell->SetPicture(picture);
  if (CTLTrefferItem* chain = FindItem(u"Verkettung"_qs)) chain->SetText(m_chainMark);
  m_searchTexts << m_chainMark;
  if (FindItem(u"Kostenpflichtig"_qs)) m_searchTexts << CostText(fields.kostenpflichtig);
  if (m_env.withHeader) FillItemsColumns(fields);
  else FillItemsBlock(fields);
  m_loaded = true;
}

// Sets a cell's text and adds it to the search texts in one step. Without the cell the text is not
// searched either, so a search does not match a column this entry lacks.
void CTLTreffer::SetCellText(const QString& key, const QString& text) {
  CTLTrefferItem* cell = FindItem(key);
  if (!cell) return;
  cell->SetText(text);
  m_searchTexts << text;
}

void CTLTreffer::FillItemsColumns(const TrefferFields& f) {
  const bool monitoringList = m_env.monitoringList;
  SetCellText(u"Titel"_qs, monitoringList ? u"¿F1"_qs + f.titel + u"¿F0"_qs : f.titel);
  if (monitoringList && !f.header.isEmpty())
    if (CTLTrefferItem* title = FindItem(u"Titel"_qs))
      title->SetTipText(u"¿F0"_qs + f.header + u"¿F1"_qs + f.titel + u"¿F0¿BR¿BR"_qs +
                        (f.vorschau.isEmpty() ? u" "_qs : f.vorschau));
  UpdateCostImage(f.kostenpflichtig);
  SetCellText(u"Meldung"_qs, f.meldungsnummer);
  // Lets the number cell show the title's tip: CTLTip asks the hovered cell for a linked tip.
  if (monitoringList)
    if (CTLTrefferItem* number = FindItem(u"Meldung"_qs)) number->SetLinkedItem(FindItem(u"Titel"_qs));
  SetCellText(u"Ressort"_qs, f.ressort);
  SetCellText(u"Relevanz"_qs, f.affinity);
  // The date is checked by its month and the time below by its minute, so a hit without a valid
  // minute still gets its date. 7 March 2024 gives 07.03.24.
  if (f.time && f.time->month >= 0)
    SetCellText(u"Datum"_qs, TwoDigits(f.time->day) + u'.' + TwoDigits(f.time->month) + u'.' + TwoDigits(f.time->year % 100));
  SetCellText(u"Eingelangt um"_qs, f.uhrzeit);
  if (f.time && f.time->minute >= 0)
    SetCellText(u"Zeit"_qs, TwoDigits(f.time->hour) + u':' + TwoDigits(f.time->minute));
  SetCellText(u"Priorität"_qs, f.prioChar.isNull() ? QString() : QString(f.prioChar));
  SetCellText(u"Verkettung"_qs, m_chainMark);
  if (m_env.monitoringContext) SetCellText(u"Quelle"_qs, f.stammQuellenKuerzel);
  // Outside the monitoring context quelleTitelanzeige is the only source; inside it steps in when
  // stammQuellenKuerzel is empty. If it is missing, the cell stays as it is.
  if ((!m_env.monitoringContext || f.stammQuellenKuerzel.isEmpty()) && f.quelleTitelanzeige)
    SetCellText(u"Quelle"_qs, *f.quelleTitelanzeige);
  SetCellText(u"Publikation"_qs, f.publikation);
  SetCellText(u"Seite"_qs, f.seite);
  if (f.laenge > 0) SetCellText(u"Zeilen"_qs, QString::number(f.laenge));
  SetCellText(u"Mutation"_qs, f.mutation);
  SetCellText(u"Firmenname"_qs, f.titel);
  if (f.uvoBericht != 0) SetCellText(u"Uvo-Bericht"_qs, u"*"_qs);
  if (f.zusatztext != 0) SetCellText(u"Zusatztext"_qs, u"*"_qs);
  SetCellText(u"Wochentag"_qs, f.wochentag);
  SetCellText(u"Art"_qs, f.veranstaltungsart);
  SetCellText(u"Ort"_qs, f.ort);
  SetCellText(u"Stichwort/Sportart"_qs, f.stichwort);
  SetCellText(u"Alarmname"_qs, f.filtername);
  SetCellText(u"Termin-Text"_qs, u"¿F1"_qs + f.titel + u"¿F0"_qs);
  SetCellText(u"BildB"_qs, f.bildBericht);
  SetCellText(u"Grafik"_qs, f.grafikBericht);
  SetCellText(u"Video"_qs, f.videoBericht);
  SetCellText(u"Autor"_qs, f.author);
  // These five cells are created for every entry in the column layout but get a text only with kiv
  // set.
  if (m_env.kiv) {
    SetCellText(u"TopChannel"_qs, f.topChannel);
    SetCellText(u"Service"_qs, f.service);
    SetCellText(u"Catchword"_qs, f.catchWord);
    SetCellText(u"Embargo"_qs, f.embargo);
    SetCellText(u"Storytype"_qs, f.storytype);
  }
  if (m_env.monitoringContext) FillMonitoringItems(f);
  if (auto* type = dynamic_cast<CTLTrefferItemImage*>(FindItem(u"Typ"_qs)))
    type->SetImageIndex(TypeImageIndex(f.typ, f.zusatztext, f.taskOwned));
}

void CTLTreffer::FillItemsBlock(const TrefferFields& f) {
  if (auto* title = dynamic_cast<CTLTrefferItemTitle*>(FindItem(u"Titel"_qs))) {
    // The title cell comes from CreateBaseItems and outlives a refill, so the header pieces of the
    // former fill must go first, or the new ones would be added after them.
    title->RemoveAllChildren();
    title->SetText(f.titel);
    m_searchTexts << title->GetText();
    // The header fields, split at tabs: an empty piece before a tab stays, a trailing tab adds none.
    QString rest = f.spaltenheader;
    // A, tab, tab, B, tab gives A, an empty piece and B: after B the rest is empty and the loop
    // ends.
    while (!rest.isEmpty()) {
      const qsizetype tab = rest.indexOf(u'\t');
      const QString piece = tab < 0 ? rest : rest.left(tab);
      rest = tab < 0 ? QString() : rest.mid(tab + 1);
      auto cell = std::make_shared<CTLTrefferItem>(u"dummy"_qs, m_owner, piece);
      m_searchTexts << cell->GetText();
      cell->SetOwnerEntry(this);
      title->AddChild(cell);
    }
  }
  auto attachments = std::make_shared<CTLTrefferItemContainer>(u"dummy"_qs, m_owner);
  attachments->SetColumnRange(3, 3);
  AddItem(u"Attachments"_qs, attachments);
  AddBlockAttachments(f, *attachments);
  if (FindItem(u"Expand"_qs)) {
    // An empty preview text removes the preview of an earlier fill; the row's HasPreview relies on
    // the null.
    if (!f.vorschau.isEmpty()) {
      SetPreviewItem(std::make_shared<CTLTrefferItemPreview>(u"Preview"_qs, m_owner, f.vorschau));
      FindItem(u"Expand"_qs)->SetText(zui::loadString(506));
    } else {
      SetPreviewItem(nullptr);
    }
  }
  if (CTLTrefferItem* pin = FindItem(u"Selected"_qs)) pin->SetText(zui::loadString(153));
  UpdateCostImage(f.kostenpflichtig);
}

void CTLTreffer::AddBlockAttachments(const TrefferFields& f, CTLTrefferItemContainer& attachments) {
  auto add = [&](TLItemPtr cell) {
    cell->SetOwnerEntry(this);
    attachments.AddChild(std::move(cell));
  };
  // rowStyle is a set of bits: 3 asks for both buttons, yet a hit with one edition gets just the
  // first.
  if (m_env.rowStyle & 1) {
    auto info = std::make_shared<CTLTrefferItemButton>(u"Info"_qs, m_owner, 257, 0, 0);
    info->SetText(zui::loadString(32781));
    add(info);
  }
  if ((m_env.rowStyle & 2) && f.nrOfMutations >= 2) {
    auto editions = std::make_shared<CTLTrefferItemButton>(u"Mutation"_qs, m_owner, 703, 0, 0);
    editions->SetText(zui::loadString(32795));
    add(editions);
  }
  const int n = f.nrOfAttachments;
  auto icon = [&](UINT list, const QString& text) {
    auto cell = std::make_shared<CTLTrefferItemImage>(u"Attachments"_qs, m_owner, list, 0, 0);
    cell->SetText(text);
    return cell;
  };
  // Attachments not known without a request of their own show their icon without a count.
  auto countText = [&](UINT one, UINT many) { return n < 0 ? QString() : CountText(one, many, n); };
  // These counts come from nrOfAttachments, while type 88 counts the entries of attachmentTypes
  // itself. A type without a case gets no icon.
  switch (f.typ) {
    case 66: add(icon(260, countText(496, 495))); break;
    case 86: add(icon(702, countText(496, 495))); break;
    case 71: add(icon(264, countText(498, 497))); break;
    case 65: add(icon(261, countText(500, 499))); break;
    case 69: add(icon(1842, {})); break;
    case 84:
      if (f.zusatztext >= 1) add(icon(268, zui::loadString(505)));
      break;
    case 88: {
      int pdf = 0;
      std::vector<std::pair<QString, int>> others;
      for (const QString& type : f.attachmentTypes) {
        // Pdf is compared without regard to case, the other types exactly, and they keep the order
        // of their first appearance: pdf, PDF, doc, xls, doc gives 2 pdf, then 2 doc and 1 xls.
        if (type.compare(u"pdf"_qs, Qt::CaseInsensitive) == 0) {
          ++pdf;
          continue;
        }
        auto it = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o.first == type; });
        if (it == others.end()) others.emplace_back(type, 1);
        else ++it->second;
      }
      if (pdf >= 1) {
        auto cell = icon(258, CountText(502, 501, pdf));
        // Both icons of this type carry the hit's whole attachment number, not the count in their
        // text.
        cell->m_index = n;
        add(cell);
      }
      if (!others.empty()) {
        QStringList lines;
        for (const auto& [type, count] : others)
          lines << QStringLiteral("%1 %2-%3").arg(count).arg(type, zui::loadString(count == 1 ? 504 : 503));
        auto cell = icon(268, lines.join(u"¿BR"_qs));
        cell->m_index = n;
        add(cell);
      }
      break;
    }
    default: break;
  }
}
