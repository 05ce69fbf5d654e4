/*
 * Shows one search condition in the input that fits its field and reads the condition back from
 * that input. SetCondition stores a copy, works out the type from the field, lets LoadField fill
 * the type's input and ShowValue select in it, and ends in Layout, which shows the widgets
 * concerned. GetCondition goes the other way: it starts from the stored condition and replaces
 * operator and value with what the widgets hold. The widgets exist from construction on and are
 * hidden or shown as needed, so m_type decides which of them count. User changes leave as messages
 * to the parent through Send, and m_filling keeps the row's own filling of the value inputs from
 * being reported as such a change.
 */
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"

#include "SearchCenter/Expert/DlgExpertCheckList.h"
#include "SearchCenter/Expert/ExpertRowRules.h"
#include "SearchCenter/Expert/ExpertTermModel.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "uikit/Strings.h"

#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

// Item data that keeps a value's hit count beside its label, so that GetCondition can give
// ValueOfLabel the same count the label was built with.
constexpr int kCountRole = Qt::UserRole + 21;
constexpr UINT kIdCopy = 57634, kIdCut = 57635, kIdPaste = 57637, kIdSelectAll = 57642, kIdUndo = 57643;
constexpr UINT IDS_NO_SELECTION = 476, IDS_ROW_FUZZY = 21409, IDS_FROM = 21410, IDS_TO = 21411, IDS_CHOOSE_VALUES = 21412;
QString NoSelection() { return zui::loadString(IDS_NO_SELECTION); }

// One hook for the whole process, created on first use; the reference lets SetPopupHook assign to
// it.
std::function<int(CDlgExpertCheckList&)>& PopupHook() {
  static std::function<int(CDlgExpertCheckList&)> hook;
  return hook;
}

} // namespace

// The hook applies to the popups of all rows. An empty function brings the real dialog back,
// because OpenCodeChooser tests whether the hook has a target.
void CZavExpertenCtrlDlg::SetPopupHook(std::function<int(CDlgExpertCheckList&)> hook) { PopupHook() = std::move(hook); }

// SetFields and SetCondition at the end run Layout, which touches all the widgets, so each new
// widget has to be created before those two calls.
CZavExpertenCtrlDlg::CZavExpertenCtrlDlg(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CZavExpertenCtrlDlg"));
  QFont rowFont(QStringLiteral("Arial"));
  rowFont.setPixelSize(14);
  setFont(rowFont);
  m_name = new QLabel(NoSelection(), this);
  QFont bold = font();
  bold.setBold(true);
  m_name->setFont(bold);
  m_chooser = new CZavComboBox(this);
  m_chooser->setObjectName(QStringLiteral("fieldChooser"));
  // activated comes from a user's pick and not from setCurrentIndex, so SetCondition can move the
  // chooser without getting back here.
  connect(m_chooser, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnChooserPicked(index); });
  m_fuzzy = new QCheckBox(zui::loadString(IDS_ROW_FUZZY), this);
  m_text = new CSBEditT<CXPEdit>(this);
  m_text->setObjectName(QStringLiteral("text"));
  QFont inputFont = font();
  inputFont.setPixelSize(16);
  m_text->setFont(inputFont);
  // textEdited stays silent on setText, so ShowValue does not report itself as typing. The stored
  // value follows the raw text here; GetCondition reads the edit again and converts it.
  connect(m_text, &QLineEdit::textEdited, this, [this] {
    m_condition.value = m_text->text();
    Send(WM_EXPERTROW_TEXTCHANGED, reinterpret_cast<WPARAM>(this));
  });
  // The helper works on the edit but does not own it: the edit is a child of this widget and is
  // deleted by QWidget's destructor, after the members are gone.
  m_textInput = std::make_unique<CEditTextInput>(m_text);
  m_text->installEventFilter(this);
  m_fromLabel = new QLabel(zui::loadString(IDS_FROM), this);
  m_toLabel = new QLabel(zui::loadString(IDS_TO), this);
  m_from = new QLineEdit(this);
  m_to = new QLineEdit(this);
  for (QLineEdit* edit : {m_from, m_to}) {
    // The star lets an edit be empty, which stands for an open bound. A letter is refused while
    // typing, but setText is not held back by the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    connect(edit, &QLineEdit::textEdited, this, [this] { Send(WM_EXPERTROW_RANGECHANGED, 0); });
  }
  m_from->setObjectName(QStringLiteral("from"));
  m_to->setObjectName(QStringLiteral("to"));
  m_fromCombo = new CZavComboBox(this);
  m_toCombo = new CZavComboBox(this);
  m_valueCombo = new CZavComboBox(this);
  m_valueCombo->setObjectName(QStringLiteral("valueCombo"));
  connect(m_valueCombo, qOverload<int>(&QComboBox::activated), this, [this] {
    if (!m_filling) Send(WM_EXPERTROW_VALUECHANGED, 0);
  });
  m_list = new QListWidget(this);
  m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  // Unlike activated, itemSelectionChanged also fires when code changes the selection, so without
  // the m_filling test ShowValue would report a user change for each item it selects. The list
  // sends its own pointer as wParam, the value combo sends 0.
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_filling) Send(WM_EXPERTROW_VALUECHANGED, reinterpret_cast<WPARAM>(m_list));
  });
  m_tree = new CDlgExpertCheckList(this, 0);
  m_button = new QPushButton(this);
  m_button->setObjectName(QStringLiteral("chooseButton"));
  m_button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(126,126,126); color: white; border: 0; "
                                         "text-align: left; padding-left: 5px; }"));
  connect(m_button, &QPushButton::clicked, this, [this] { OpenCodeChooser(); });
  SetFields({});
  SetCondition({});
}

CZavExpertenCtrlDlg::~CZavExpertenCtrlDlg() = default;

// The message goes out in addition to the normal handling: the base class returns false, so the
// edit still gets the key.
bool CZavExpertenCtrlDlg::eventFilter(QObject* watched, QEvent* event) {
  // Down in the text moves into an open related-terms balloon.
  if (watched == m_text && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
    Send(WM_EXPERTROW_FOCUSRELATED, reinterpret_cast<WPARAM>(this));
  return QWidget::eventFilter(watched, event);
}

// The parent is looked up at each call, so a row moved to another parent reports there; a row
// without a parent drops the message.
void CZavExpertenCtrlDlg::Send(UINT message, WPARAM wParam) {
  if (parentWidget()) zui::sendAppMessage(parentWidget(), message, wParam, 0);
}

// Starts from the current palette and changes two roles, so the highlight colours set by
// SetSelectionColors stay. The frame colour does not go into the palette; paintEvent reads it from
// the member.
void CZavExpertenCtrlDlg::SetColors(COLORREF background, COLORREF text, COLORREF frame) {
  m_background = background;
  m_textColor = text;
  m_frameColor = frame;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
  palette.setColor(QPalette::WindowText, QColor(GetRValue(text), GetGValue(text), GetBValue(text)));
  setPalette(palette);
  setAutoFillBackground(true);
  update();
}

void CZavExpertenCtrlDlg::SetSelectionColors(COLORREF text, COLORREF background, COLORREF textNoFocus,
                                             COLORREF backgroundNoFocus) {
  auto colour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  QPalette palette = this->palette();
  // The palette tells active from inactive windows, not the focused widget from others, so the
  // second pair of colours appears when the whole window is inactive.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    const bool focus = group == QPalette::Active;
    palette.setColor(group, QPalette::HighlightedText, colour(focus ? text : textNoFocus));
    palette.setColor(group, QPalette::Highlight, colour(focus ? background : backgroundNoFocus));
  }
  setPalette(palette);
}

// Changes what an empty row looks like, not its type: m_type stays 8 or 9, and ShowValue and
// GetCondition keep using the branches of those types.
void CZavExpertenCtrlDlg::SetEmptyKinds(int forText, int forChoice) {
  m_emptyTextKind = forText;
  m_emptyChoiceKind = forChoice;
  Layout();
}

void CZavExpertenCtrlDlg::SetCaptionAbove(bool on) {
  m_captionAbove = on;
  Layout();
}

// With the default kinds an empty text row (type 8) is laid out as kind 4, a text, and an empty
// choice row (type 9) as kind 6, a tree.
int CZavExpertenCtrlDlg::DisplayKind() const {
  if (m_type == 8) return m_emptyTextKind;
  if (m_type == 9) return m_emptyChoiceKind;
  return m_type;
}

void CZavExpertenCtrlDlg::SetFieldChooser(bool on) {
  m_chooserMode = on;
  Layout();
}

void CZavExpertenCtrlDlg::SetFramed(bool framed) {
  m_framed = framed;
  Layout();
}

void CZavExpertenCtrlDlg::SetConfigureMode(bool on) {
  m_configure = on;
  Layout();
}

// Takes effect when LoadField next fills a list. The first text is added there as the last entry;
// the second is not added, but GetCondition reads both as no value.
void CZavExpertenCtrlDlg::SetPlaceholders(const QString& first, const QString& second) {
  m_placeholder1 = first;
  m_placeholder2 = second;
}

// Each entry carries the field's position in m_fields plus one, and 0 means no field. The
// positions are needed because mode 2 leaves fields out: of three fields with the second left out,
// the entries carry 0, 1 and 3. The mode is read here, so SetMode has to come first.
void CZavExpertenCtrlDlg::SetFields(const FieldList& fields) {
  m_fields = fields;
  m_chooser->clear();
  m_chooser->addItem(NoSelection(), QVariant::fromValue<qulonglong>(0));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    IZavDBEntry* field = fields[i].get();
    if (m_mode == 2) {
      LONG numeric = 0, values = 0;
      field->get_m_Numerisch(&numeric);
      field->get_m_NrOfWerte(&values);
      // Mode 2 offers fields that are not numeric and have a list of values to choose from.
      if (numeric != 0 || values == 0) continue;
    }
    m_chooser->addItem(DBEntryText(field, &IZavDBEntry::get_m_Name).toUpper(), QVariant::fromValue<qulonglong>(i + 1));
  }
  Layout();
}

void CZavExpertenCtrlDlg::OnChooserPicked(int index) {
  if (index < 0) return;
  // Sent before anything changes, so that the parent can still read the old condition with
  // GetCondition; the second message follows when the new one is in place.
  Send(WM_EXPERTROW_FIELDCHANGING, reinterpret_cast<WPARAM>(this));
  const qulonglong at = m_chooser->itemData(index).toULongLong();
  ExpertCondition picked;
  // Undoes the plus one of SetFields. Entry 0 leaves the field empty, and in either case the old
  // operator and value are not carried over to the new field.
  if (at > 0 && at <= m_fields.size()) picked.field = m_fields[at - 1];
  SetCondition(picked);
  Send(WM_EXPERTROW_FIELDCHANGED, reinterpret_cast<WPARAM>(this));
}

QString CZavExpertenCtrlDlg::GetFieldName() const { return DBEntryText(m_condition.field.get(), &IZavDBEntry::get_m_Name); }
QString CZavExpertenCtrlDlg::GetFieldCode() { return FieldCode(m_condition.field.get()); }

bool CZavExpertenCtrlDlg::HasMultipleValues() const { return m_list->selectedItems().size() > 1; }

// The order matters: the type depends on the stored field, LoadField on the type, and ShowValue on
// the lists LoadField has filled. Unknown codes belong to the previous condition and are dropped
// first.
void CZavExpertenCtrlDlg::SetCondition(const ExpertCondition& condition) {
  m_condition = condition;
  m_unknownCodes.clear();
  NormaliseRange(m_condition.op, m_condition.value);
  m_type = ExpertFieldType(m_mode, m_condition.field.get(), m_typeMap);
  m_name->setText(m_condition.field ? GetFieldName() : NoSelection());
  m_fuzzy->setChecked(m_condition.fuzzy);
  // Clearing and selecting list items raises itemSelectionChanged; the flag keeps that from
  // reaching the parent.
  m_filling = true;
  LoadField();
  ShowValue();
  m_filling = false;
  // The chooser shows the field.
  int chosen = 0;
  // Looks for the very same COM object first. Entry 0 is the one without a field, so the search
  // starts at 1 and chosen == 0 means not found.
  for (int i = 1; i < m_chooser->count(); ++i) {
    const qulonglong at = m_chooser->itemData(i).toULongLong();
    if (at > 0 && at <= m_fields.size() && m_condition.field &&
        m_fields[at - 1].IsEqualObject(m_condition.field.get()))
      chosen = i;
  }
  // A condition may hold a different object for the same field, so the name decides next. Case is
  // ignored because the chooser shows names in capitals: "Autor" finds "AUTOR".
  if (m_condition.field && chosen == 0)
    for (int i = 1; i < m_chooser->count(); ++i)
      if (m_chooser->itemText(i).compare(GetFieldName(), Qt::CaseInsensitive) == 0) chosen = i;
  m_chooser->setCurrentIndex(chosen);
  Layout();
}

// Refills the inputs of the current type and leaves those of other types as they are. Types 1, 4
// and 8 have no list to fill; their edits are set by ShowValue.
void CZavExpertenCtrlDlg::LoadField() {
  IZavDBEntry* field = m_condition.field.get();
  const std::vector<ExpertValueEntry> sorted = SortedValueEntries(field);
  m_fieldOperator = QStringLiteral("=");
  switch (m_type) {
    case 2:
    case 3:
      m_fromCombo->clear();
      m_toCombo->clear();
      // In type 3 the first combo holds the operators and the second the values; in type 2 both
      // hold the values, as lower and upper bound.
      if (m_type == 3)
        for (const char* op : {"=", ">", "<", ">=", "<="}) m_fromCombo->addItem(QString::fromLatin1(op));
      for (const ExpertValueEntry& e : sorted) {
        if (m_type == 2) m_fromCombo->addItem(ValueEntryText(e));
        m_toCombo->addItem(ValueEntryText(e));
      }
      break;
    case 5:
    case 7: {
      m_valueCombo->clear();
      m_list->clear();
      LONG count = 0;
      if (field) field->get_m_NrOfWerte(&count);
      for (LONG i = 0; i < count; ++i) {
        CComPtr<IZavDBEntry> value;
        // A value that cannot be read is passed over, so the list can have fewer rows than the
        // field's count and a row number is not a value index.
        if (FAILED(field->get_m_Wert(i, &value)) || !value) continue;
        LONG hits = -1;
        value->get_m_Anzahl(&hits);
        const QString op = DBEntryText(value.get(), &IZavDBEntry::get_m_Operator);
        // One operator is kept for the whole field, so the last value read sets it; GetCondition
        // returns it for whichever value is chosen.
        m_fieldOperator = op.isEmpty() ? QStringLiteral("=") : op;
        const QString label = LabelWithCount(DBEntryText(value.get(), &IZavDBEntry::get_m_Name), hits, m_showCounts);
        if (m_type == 5) {
          m_valueCombo->addItem(label);
          m_valueCombo->setItemData(m_valueCombo->count() - 1, static_cast<int>(hits), kCountRole);
        } else {
          auto* item = new QListWidgetItem(label, m_list);
          item->setData(kCountRole, static_cast<int>(hits));
        }
      }
      // The placeholder has to stay last, because ShowValue finds it at count() - 1. It gets no
      // hit count.
      if (!m_placeholder1.isEmpty()) {
        if (m_type == 5) m_valueCombo->addItem(m_placeholder1);
        else new QListWidgetItem(m_placeholder1, m_list);
      }
      break;
    }
    case 6:
    case 9:
    case 10:
      // The old ticks are dropped before the tree gets another field, since codes of one field
      // mean nothing in the next. Type 9 has no field, hence the null pointer.
      m_tree->SetSelection({});
      m_tree->SetField(m_type == 9 ? nullptr : field);
      break;
    default:
      break;
  }
}

// The added entry lets GetCondition return the same code, as it reads the combo's current text. An
// open end of a range arrives as an empty code and gets an empty entry when no existing entry has
// an empty code.
void CZavExpertenCtrlDlg::SelectCode(CZavComboBox* combo, const QString& code) {
  for (int i = 0; i < combo->count(); ++i)
    if (CodeOfValueEntry(combo->itemText(i)) == code) {
      combo->setCurrentIndex(i);
      return;
    }
  combo->addItem(code); // a code the field's values do not hold is shown as it stands
  combo->setCurrentIndex(combo->count() - 1);
}

void CZavExpertenCtrlDlg::SelectValue(QComboBox* combo, const QString& value) {
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).startsWith(value, Qt::CaseInsensitive)) {
      combo->setCurrentIndex(i);
      return;
    }
}

// Needs the tree already filled by LoadField. Without a "META" branch the codes go back unchanged;
// otherwise DepartmentTicks gets them with the codes of the whole tree and those directly below
// "META".
QStringList CZavExpertenCtrlDlg::DepartmentCodes(const QStringList& codes) const {
  HTREEITEM meta = m_tree->FindCode(QStringLiteral("META"));
  if (!meta) return codes;
  auto code = [this](HTREEITEM item) {
    CItemData* data = m_tree->Tree()->GetItemData(item);
    return data ? data->GetText() : QString();
  };
  QStringList treeCodes, metaCodes;
  for (QTreeWidgetItemIterator it(m_tree->Tree()); *it; ++it) treeCodes << code(*it);
  for (int i = 0; i < meta->childCount(); ++i) metaCodes << code(meta->child(i));
  return DepartmentTicks(codes, treeCodes, metaCodes);
}

// Codes missing from the tree cannot be ticked, so they are remembered beside it. For the codes A
// and X in a tree without X, A is ticked, X is kept in m_unknownCodes, and GetCondition appends X
// to the ticked codes.
void CZavExpertenCtrlDlg::TickCodes(const QStringList& codes) {
  m_tree->SetSelection(codes);
  m_tree->ResetChecks();
  m_tree->CollectChecked();
  // Codes the tree does not hold (values the chosen sources lack) are kept, not lost.
  m_unknownCodes.clear();
  for (const QString& code : codes)
    if (!m_tree->FindCode(code)) m_unknownCodes << code;
}

void CZavExpertenCtrlDlg::ShowValue() {
  const QString& op = m_condition.op;
  const QString& value = m_condition.value;
  switch (m_type) {
    case 1:
      if (op.isEmpty()) {
        m_from->clear();
        m_to->clear();
      } else if (op == u"RANGE") {
        // The first separator splits the bounds: "10|20" gives 10 and 20, "|20" leaves the lower
        // edit empty, and a value without a separator goes to the lower edit as a whole.
        const qsizetype bar = value.indexOf(kRangeSeparator);
        m_from->setText(bar < 0 ? value : value.left(bar));
        m_to->setText(bar < 0 ? QString() : value.mid(bar + 1));
      } else if (op == u">=" || op == u">") {
        // The edit does not show whether the bound is exclusive. That stays in m_condition.op,
        // where GetCondition looks it up again.
        m_from->setText(value);
        m_to->clear();
      } else if (op == u"<=" || op == u"<") {
        m_from->clear();
        m_to->setText(value);
      }
      break;
    case 2:
      if (op == u"RANGE") {
        const qsizetype bar = value.indexOf(kRangeSeparator);
        SelectCode(m_fromCombo, bar < 0 ? value : value.left(bar));
        SelectCode(m_toCombo, bar < 0 ? QString() : value.mid(bar + 1));
      }
      break;
    case 3:
      if (op.isEmpty()) {
        m_fromCombo->setCurrentIndex(-1);
        m_toCombo->setCurrentIndex(-1);
      } else {
        // findText gives -1 for an operator that is not in the list, which leaves the combo
        // without a selection.
        m_fromCombo->setCurrentIndex(m_fromCombo->findText(op));
        SelectCode(m_toCombo, value);
      }
      break;
    case 4:
    case 8:
      if (op.isEmpty()) m_text->clear();
      else if (op == u"CHOICE") m_text->setText(ChoiceAsText(value));
      else m_text->setText(value);
      break;
    case 5:
      // The placeholder is the last entry: with five values and a placeholder count() is 6 and
      // index 5 is chosen. Without one, -1 shows an empty combo.
      if (op.isEmpty()) m_valueCombo->setCurrentIndex(m_placeholder1.isEmpty() ? -1 : m_valueCombo->count() - 1);
      else SelectValue(m_valueCombo, value);
      break;
    case 7:
      m_list->clearSelection();
      for (const QString& one : value.split(kAlternativeSeparator, Qt::SkipEmptyParts))
        for (int i = 0; i < m_list->count(); ++i)
          if (m_list->item(i)->text().startsWith(one, Qt::CaseInsensitive)) {
            m_list->item(i)->setSelected(true);
            // One list row per stored value: the first match is taken and the search goes on with
            // the next value.
            break;
          }
      // extra is the row that was at the top when GetCondition read the list. -1 or a row beyond a
      // list that has become shorter leaves the scroll position alone.
      if (m_condition.extra >= 0 && m_condition.extra < m_list->count())
        m_list->scrollToItem(m_list->item(m_condition.extra), QAbstractItemView::PositionAtTop);
      break;
    case 6:
    case 9:
    case 10:
      if (op == u"=" || op == u"CHOICE") {
        // With "=" the value is one code and is not split, even if it contains the separator;
        // "CHOICE" is split and empty parts are dropped.
        const QStringList codes = op == u"=" ? QStringList{value} : value.split(kRangeSeparator, Qt::SkipEmptyParts);
        TickCodes(GetFieldCode() == u"RESSORT" ? DepartmentCodes(codes) : codes);
      } else {
        TickCodes({});
      }
      break;
    default:
      break;
  }
}

// Returns a copy and does not write it back, so m_condition keeps the operator and value last set,
// which type 1 needs for its comparison. The field is taken over from the stored condition.
ExpertCondition CZavExpertenCtrlDlg::GetCondition() {
  ExpertCondition c = m_condition;
  c.fuzzy = m_fuzzy->isChecked();
  switch (m_type) {
    case 1: {
      // An exclusive bound shown unchanged stays exclusive.
      auto bound = [&](QLineEdit* edit, const char* exclusive) {
        const QString text = edit->text().trimmed();
        // With ">" and 100 stored, an untouched 100 in the lower edit gets the mark; changed to
        // 200 it goes out plain, as an inclusive bound. The lower edit is checked against ">", the
        // upper one against "<".
        const bool kept = m_condition.op == QLatin1String(exclusive) && text == m_condition.value && !text.isEmpty();
        return kept ? kExclusiveMark + text : text;
      };
      c.op = QStringLiteral("RANGE");
      // An empty edit leaves its side empty, so 10 without an upper bound becomes "10|".
      c.value = bound(m_from, ">") + kRangeSeparator + bound(m_to, "<");
      break;
    }
    case 2:
      c.op = QStringLiteral("RANGE");
      c.value = CodeOfValueEntry(m_fromCombo->currentText()) + kRangeSeparator + CodeOfValueEntry(m_toCombo->currentText());
      break;
    case 3:
      c.op = m_fromCombo->currentText();
      c.value = CodeOfValueEntry(m_toCombo->currentText());
      break;
    case 4:
    case 8:
      c.op = QStringLiteral("=");
      c.value = TextConditionValue(m_text->text());
      break;
    case 5: {
      c.op = m_fieldOperator;
      const int i = m_valueCombo->currentIndex();
      const QString label = m_valueCombo->currentText();
      // An empty label and both placeholders mean that nothing is chosen. The value is then empty
      // while the operator is still the field's.
      const bool placeholder = label.isEmpty() || label == m_placeholder1 || label == m_placeholder2;
      c.value = placeholder ? QString() : ValueOfLabel(label, m_valueCombo->itemData(i, kCountRole).toInt(), m_showCounts);
      break;
    }
    case 6:
    case 9:
    case 10: {
      // Collects the ticks as they stand now; Selection() is read right after it.
      m_tree->CollectChecked();
      c.op = QStringLiteral("CHOICE");
      QStringList ticked, meta;
      bool partial = false;
      for (const QString& code : m_tree->Selection()) ticked << code;
      if (HTREEITEM branch = m_tree->FindCode(QStringLiteral("META"))) {
        // Check state 2 on the branch is passed on as partial, while a child below it counts with
        // state 1.
        partial = m_tree->Tree()->GetCheck(branch) == 2;
        for (int i = 0; i < branch->childCount(); ++i)
          if (m_tree->Tree()->GetCheck(branch->child(i)) == 1)
            if (CItemData* data = m_tree->Tree()->GetItemData(branch->child(i))) meta << data->GetText();
        // The branch and its ticked children travel in the separate meta list, so they are taken
        // out here to keep them from being passed to ChoiceValue twice.
        ticked.removeAll(QStringLiteral("META"));
        for (const QString& m : meta) ticked.removeAll(m);
      }
      c.value = ChoiceValue(ticked + m_unknownCodes, meta, partial);
      break;
    }
    case 7: {
      c.op = m_fieldOperator;
      QStringList chosen;
      for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // A placeholder can be selected like any other row of the list, but it is no value and
        // must not get into the condition.
        if (!item->isSelected() || item->text() == m_placeholder1 || item->text() == m_placeholder2) continue;
        chosen << ValueOfLabel(item->text(), item->data(kCountRole).toInt(), m_showCounts);
      }
      c.value = chosen.join(kAlternativeSeparator);
      // The point two pixels inside the viewport hits the row now at the top. Its number goes into
      // extra for ShowValue to scroll back to; an empty list gives -1.
      const QModelIndex top = m_list->indexAt(QPoint(2, 2));
      c.extra = top.isValid() ? top.row() : -1;
      break;
    }
    default:
      c.op.clear();
      c.value.clear();
      break;
  }
  return c;
}

// A fully ticked branch stands for what is below it: with a branch and its three children ticked
// the text has just the branch's name, while a partly ticked branch is left out and its ticked
// children are listed.
QString CZavExpertenCtrlDlg::TreeSummary() const {
  QStringList names;
  for (QTreeWidgetItemIterator it(m_tree->Tree()); *it; ++it)
    if (m_tree->Tree()->GetCheck(*it) == 1 && (!(*it)->parent() || m_tree->Tree()->GetCheck((*it)->parent()) != 1))
      names << (*it)->text(0);
  return names.isEmpty() ? zui::loadString(IDS_CHOOSE_VALUES) : names.join(QStringLiteral(", "));
}

// The popup has a tree of its own that starts with the row's ticks. The row's tree changes on
// acceptance, so cancelling leaves the condition as it was.
void CZavExpertenCtrlDlg::OpenCodeChooser() {
  if (!m_condition.field) return;
  CDlgExpertCheckList popup(window(), 1);
  popup.SetField(m_condition.field.get());
  m_tree->CollectChecked();
  popup.SetSelection(m_tree->Selection());
  popup.ResetChecks();
  const QWidget* anchor = m_type == 10 ? static_cast<QWidget*>(m_button) : static_cast<QWidget*>(m_tree);
  popup.SetAnchor(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
  const int result = PopupHook() ? PopupHook()(popup) : popup.exec();
  if (result == QDialog::Accepted) {
    // The ticks have to be in place before the message goes out, because the parent may answer it
    // by calling GetCondition.
    TickCodes(popup.Selection());
    Send(WM_EXPERTROW_VALUECHANGED, 0);
  }
  // For type 10 this also renews the button's text, which Layout takes from TreeSummary.
  Layout();
}

// ----- text input -----

QString CZavExpertenCtrlDlg::GetTermAtCaret(int& start, int& end) {
  // Type 8 may show the same edit, but it has no field to search, so it reports no term; -1 for
  // both positions tells the caller so.
  if (m_type != 4) {
    start = end = -1;
    return {};
  }
  return m_textInput->GetTermAtCaret(start, end);
}
void CZavExpertenCtrlDlg::ReplaceTerm(int start, int end, const QString& text) {
  if (m_type == 4) m_textInput->ReplaceTerm(start, end, text);
}
void CZavExpertenCtrlDlg::AppendTerm(const QString& text) {
  if (m_type == 4) m_textInput->AppendTerm(text);
}
// The point (-1, -1) stands for no caret, in step with the -1 positions of GetTermAtCaret.
QPoint CZavExpertenCtrlDlg::GetCaretScreenPos() { return m_type == 4 ? m_textInput->GetCaretScreenPos() : QPoint(-1, -1); }
QWidget* CZavExpertenCtrlDlg::GetInputWindow() { return m_text; }

bool CZavExpertenCtrlDlg::CanEditCommand(UINT id) const {
  // The commands act on the text edit alone, so they are off while another input of the row has
  // the focus.
  if (!m_text->hasFocus()) return false;
  switch (id) {
    case kIdCopy:
    case kIdCut: return m_text->hasSelectedText();
    case kIdPaste: return true;
    case kIdSelectAll: return !m_text->text().isEmpty();
    case kIdUndo: return m_text->isUndoAvailable();
    default: return false;
  }
}

// Does not check focus or selection; CanEditCommand is there for that. True means the id is known,
// even if the edit had nothing to do. Paste goes through PasteNormalized instead of the edit's
// plain paste.
bool CZavExpertenCtrlDlg::RunEditCommand(UINT id) {
  switch (id) {
    case kIdCopy: m_text->copy(); return true;
    case kIdCut: m_text->cut(); return true;
    case kIdPaste: m_text->PasteNormalized(); return true;
    case kIdSelectAll: m_text->selectAll(); return true;
    case kIdUndo: m_text->undo(); return true;
    default: return false;
  }
}

// Returns 1 for a message dealt with here and 0 for others. The low 16 bits of a WM_COMMAND's
// wParam hold the id and the high ones a notification code, hence the mask.
LRESULT CZavExpertenCtrlDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_COMMAND && (message.wParam & 0xFFFF) == ID_SB_RELATED_TERMS) {
    Send(WM_EXPERTROW_RELATEDTERMS, reinterpret_cast<WPARAM>(this));
    return 1;
  }
  // The edit menu's synonyms entry: the owner shows the synonyms of the word at the caret.
  if (message.message == WM_COMMAND && (message.wParam & 0xFFFF) == ID_SB_SYNONYMS) {
    Send(WM_COMMAND, kIdCaretSynonyms);
    return 1;
  }
  // Enter in the text is the owner's (the expert pane starts the search).
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    Send(WM_KEYDOWN, VK_RETURN);
    return 1;
  }
  return 0;
}

// ----- layout and painting -----

void CZavExpertenCtrlDlg::HideInputs() {
  // Hides the inputs of all types, so that Layout has to show just those of the current one. The
  // name and the chooser are missing here because Layout sets their visibility itself. An input
  // added to the row belongs in this list.
  for (QWidget* w : std::initializer_list<QWidget*>{m_fuzzy, m_text, m_fromLabel, m_toLabel, m_from, m_to, m_fromCombo,
                                                    m_toCombo, m_valueCombo, m_list, m_tree, m_button})
    w->hide();
}

// Has to run after a change of type, flag or size, as the setters and resizeEvent do. h is the
// height the input takes up, and the name line goes below it unless the caption is above.
void CZavExpertenCtrlDlg::Layout() {
  HideInputs();
  // The two pixels on each side leave room for the frame, which paintEvent draws outside the
  // inputs.
  const QRect outer = m_framed ? rect().adjusted(2, 2, -2, -2) : rect();
  const int nameHeight = std::max(m_name->sizeHint().height(), m_chooser->sizeHint().height());
  // With the caption above, the inputs start below the name line.
  const QRect client = m_captionAbove ? outer.adjusted(0, nameHeight + 2, 0, 0) : outer;
  const int w = client.width();
  // The height for a tree or list once the name line has its share. With a row 100 high, no frame
  // and a name line of 20, 78 remain; with the caption above, client has already lost those 22. A
  // row that is too low gives 0 instead of a negative height.
  const int available = std::max(0, client.height() - (m_captionAbove ? 0 : nameHeight + 2));
  const int lineHeight = m_text->sizeHint().height() + (m_framed ? 4 : 2);
  int h = lineHeight;
  switch (DisplayKind()) {
    case 1:
    case 2: {
      const int label = std::max(20, std::max(m_fromLabel->sizeHint().width(), m_toLabel->sizeHint().width()));
      // The 35 pixels are the gaps. With w = 300 and labels of 20 each edit gets 112: the first
      // covers 25 to 136, the second label starts at 142 and the second edit at 167, ending at
      // 278.
      const int half = std::max(0, (w - 35 - 2 * label) / 2);
      QWidget* from = m_type == 1 ? static_cast<QWidget*>(m_from) : m_fromCombo;
      QWidget* to = m_type == 1 ? static_cast<QWidget*>(m_to) : m_toCombo;
      from->setGeometry(client.x() + label + 5, client.y() + 2, half, 23);
      to->setGeometry(client.x() + half + 2 * label + 15, client.y() + 2, half, 23);
      // The labels at least as wide as their words.
      m_fromLabel->setGeometry(client.x(), client.y() + 2, std::max(20, m_fromLabel->sizeHint().width()), 23);
      m_toLabel->setGeometry(client.x() + half + label + 10, client.y() + 2, std::max(20, m_toLabel->sizeHint().width()), 23);
      for (QWidget* v : {from, to, static_cast<QWidget*>(m_fromLabel), static_cast<QWidget*>(m_toLabel)}) v->show();
      h = m_framed ? 27 : 25;
      break;
    }
    case 3: {
      // Leaves a gap of four pixels: with w = 200 the first combo is 98 wide and the second starts
      // at 102.
      const int half = w / 2 - 2;
      m_fromCombo->setGeometry(client.x(), client.y(), half, m_fromCombo->sizeHint().height());
      m_toCombo->setGeometry(client.x() + w / 2 + 2, client.y(), half, m_toCombo->sizeHint().height());
      m_fromCombo->show();
      m_toCombo->show();
      break;
    }
    case 5:
      m_valueCombo->setGeometry(client.x(), client.y(), w, m_valueCombo->sizeHint().height());
      m_valueCombo->show();
      break;
    case 6:
    case 9:
      m_tree->setGeometry(client.x(), client.y() + (m_framed ? 2 : 0), w, available);
      m_tree->show();
      h = available;
      break;
    case 7:
      m_list->setGeometry(client.x(), client.y(), w, available);
      m_list->show();
      h = available;
      break;
    case 10: {
      const QString summary = TreeSummary();
      m_button->setText(summary);
      m_button->setGeometry(client.x(), client.y() + (m_captionAbove ? 0 : 25), w, 25);
      m_button->show();
      h = available;
      break;
    }
    default:
      m_text->setGeometry(client.x(), client.y(), w, m_text->sizeHint().height());
      m_text->show();
      // Tests the type and not the displayed kind, so an empty row shown as a text has no fuzzy
      // box.
      if (m_type == 4) {
        const QSize box = m_fuzzy->sizeHint();
        // With the caption above, the box shares the name line, so that one line of rows shows it.
        m_fuzzy->setGeometry(client.right() - 5 - box.width(), m_captionAbove ? outer.y() : client.y() + h, box.width(),
                             box.height());
        m_fuzzy->show();
      }
      break;
  }
  // The name line under the inputs: while the user configures the rows, the
  // chooser when it offers a choice; else the field's name (the fields then
  // stay as the assignment put them). The fuzzy box of a text shares the
  // name line, at the right.
  const int nameY = m_captionAbove ? outer.y() : client.y() + h;
  // The first entry is the one without a field, so a count of 1 means there is no field to choose.
  const bool chooser = m_chooserMode && m_configure && m_chooser->count() > 1;
  // Keeps the name between 120 and 220 wide: w = 200 gives 170, w = 400 gives 220 and w = 100
  // still gives 120.
  const int nameWidth = std::max(120, std::min(w - 30, 220));
  m_name->setGeometry(client.x() + 30, nameY, nameWidth, nameHeight);
  m_chooser->setGeometry(client.x() + 30, nameY, nameWidth, m_chooser->sizeHint().height());
  m_name->setVisible(!chooser);
  m_name->setEnabled(m_type != 8 && m_type != 9);
  m_chooser->setVisible(chooser);
  m_chooser->setEnabled(chooser);
  const bool empty = m_type == 8 || m_type == 9;
  // Set in both directions on each pass, so that inputs disabled for an empty row work again once
  // it has a field.
  m_text->setEnabled(m_type != 8);
  m_fuzzy->setEnabled(m_type != 8);
  m_tree->EnableInputs(!empty);
  for (QWidget* input : std::initializer_list<QWidget*>{m_valueCombo, m_list, m_button}) input->setEnabled(!empty);
  update();
}

void CZavExpertenCtrlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CZavExpertenCtrlDlg::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  // The field mark left of the name: a small filled square in the frame colour.
  const QRect name = (m_chooser->isVisible() ? m_chooser->geometry() : m_name->geometry());
  p.fillRect(QRect(10, name.center().y() - 5, 10, 10), QColor(GetRValue(m_frameColor), GetGValue(m_frameColor),
                                                              GetBValue(m_frameColor)));
  if (!m_framed) return;
  // The check tree of type 6 has a fixed grey frame; the other inputs use the row's frame colour.
  const QColor frame = m_type == 6 ? QColor(157, 157, 162)
                                   : QColor(GetRValue(m_frameColor), GetGValue(m_frameColor), GetBValue(m_frameColor));
  p.setPen(frame);
  for (QWidget* input : std::initializer_list<QWidget*>{m_text, m_valueCombo, m_from, m_to, m_fromCombo, m_toCombo,
                                                        m_tree, m_list})
    if (input->isVisible() && input->isEnabled()) p.drawRect(input->geometry().adjusted(-2, -2, 1, 1));
}
