/*
 * Shows the fields of one group and turns what is chosen or typed there into conditions on the
 * session. LoadFields reads the group's fields and decides between two faces: rows of counted
 * values, or a form whose rows come from the maker given to the constructor. SendFieldValues later
 * writes the state of the visible face back to the session. Both faces share the compact flag,
 * which a resize or a search with Enter can change, and m_remembered, which carries form
 * conditions over a reload. OnInitDialog has to create the value rows before LoadFields does
 * anything.
 */
#include "SearchPanes/DlgFieldGroups.h"

#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavExpertenTyp.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FrameIds.h"
#include "uikit/Strings.h"

#include <QKeyEvent>
#include <QResizeEvent>

namespace fg = fieldgroups;

namespace {

constexpr int kFgMinWidth = 100;
constexpr int kFgMinHeight = 200;
constexpr int kFgDrawEditboxFrame = 22; // "Prefs\DrawEditboxFrame": the rows' inputs draw their own frames
constexpr UINT IDS_FG_CHOOSE = 736;       // "Bitte wählen": a row with nothing chosen
constexpr UINT IDS_FG_CLEAR_CHOICE = 599; // "Auswahl aufheben": takes the row's choice back
// The rows' colours.
constexpr int kFgColorFore = 0, kFgColorSelBg = 1, kFgColorSelText = 2, kFgColorBackground = 28, kFgColorSelBgNoFocus = 50,
              kFgColorFrame = 51, kFgColorSelTextNoFocus = 52;

QString FgText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

} // namespace

// Without a maker for form rows the pane stays with the value rows whatever the group holds, since
// LoadFields tests the maker before it chooses the form.
CDlgFieldGroups::CDlgFieldGroups(FieldGroupFormRowMaker formRows) : m_makeFormRow(std::move(formRows)) {
  SetHelpBase(0x2600);
  SetMinSize(kFgMinWidth, kFgMinHeight);
  CZavDialogBase::SetDisplayMode(3);
}

CDlgFieldGroups::~CDlgFieldGroups() = default;

// The value rows are created once and hidden; the pane is their parent and m_rows only points to
// them. LoadFields later gives them fields and shows the ones in use.
bool CDlgFieldGroups::OnInitDialog() {
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i] = new CFieldGroupRow(this);
    m_rows[i]->setObjectName(QStringLiteral("FieldGroupRow%1").arg(i + 1));
    m_rows[i]->onChanged = [this] { OnRowChanged(); };
    m_rows[i]->hide();
  }
  Layout();
  return true;
}

void CDlgFieldGroups::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  // A change of width alone never switches the compact state; it only lays the rows out again.
  // Without size tracking a change of height does the same.
  if (m_sizeTracking && event->size().height() != event->oldSize().height()) {
    const bool compact = fg::CompactAfterResize(m_compact, m_formMode, HasMultiSelection(), ClientHeight());
    if (compact != m_compact) {
      SetCompact(compact);
      // The form changes its arrangement and keeps its conditions, without
      // a new search: a search the list is not handed would leave the list
      // on a result the session has refilled. The rows of values look the
      // same in both states.
      if (m_reSearchOnResize) RearrangeForm();
    }
  }
  Layout();
  // Queued, so the snap heights are worked out after this resize has been handled and not in the
  // middle of it. With the pane as context object the call is dropped if the pane is destroyed
  // first.
  QMetaObject::invokeMethod(this, [this] { RequestHeights(); }, Qt::QueuedConnection);
}

void CDlgFieldGroups::keyPressEvent(QKeyEvent* event) {
  // Enter in a row searches what the rows say, as Go does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The key is consumed even when there is no search center or it has no search; it then does
    // nothing instead of reaching the base class.
    auto* center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(FrameSet().GetDlgFieldGroupsSearchCenter<CFMDialogBase>());
    if (center && center->GetSuche()) {
      // Set before the search starts, so whatever the search loads into the pane already finds the
      // compact arrangement.
      SetCompact(true);
      center->DoSuche(false, true, false, true);
    }
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}

// What the value rows are told depends on the form mode as well as on the flag, so this has to run
// again when the mode changes, even with the same flag; LoadFields does that.
void CDlgFieldGroups::SetCompact(bool compact) {
  m_compact = compact;
  // Above a result the value rows are drop-down lists; the form has rows of its own.
  for (CFieldGroupRow* row : m_rows)
    if (row) row->SetCompact(compact && !m_formMode);
}

// True as soon as one value row has two or more values ticked. The form never counts as a multiple
// selection, whatever its conditions hold.
bool CDlgFieldGroups::HasMultiSelection() const {
  if (m_formMode) return false;
  return std::any_of(m_rows.begin(), m_rows.end(), [](CFieldGroupRow* row) { return row && row->ChosenValues().size() > 1; });
}

void CDlgFieldGroups::SetCompactMinHeight() { SetMinSize(kFgMinWidth, fg::kCompactHeight); }

void CDlgFieldGroups::SetSizeTracking(bool on, bool reSearch) {
  m_sizeTracking = on;
  m_reSearchOnResize = reSearch;
}

void CDlgFieldGroups::RequestHeights() {
  fg::HeightInputs in;
  in.formMode = m_formMode;
  in.multiSelection = HasMultiSelection();
  in.clientHeight = ClientHeight();
  if (CFMSplitterBase* listText =
          FrameSet().SplitterOf(FrameId::kSplListeUndText, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplListeUndText))) {
    in.hasListSplitter = true;
    // A hidden splitter counts as present with height 0, which HeightSteps can tell apart from no
    // splitter at all.
    in.listSplitterHeight = listText->isVisible() ? listText->height() : 0;
  }
  // The old snaps go first; otherwise those of an earlier mode or window size would remain beside
  // the new ones.
  ClearHeightSnaps();
  for (const fg::HeightStep& step : fg::HeightSteps(in)) AddHeightSnap(step.height, step.tolerance);
}

void CDlgFieldGroups::RequestMinSize() {
  const int wanted = fg::ResultHeight(m_compact);
  // Under a fixed bar (the area and the term above the pane) the splitter
  // around both grows or shrinks by the difference, so the bar stays put.
  auto* splitter = dynamic_cast<CFMSplitterBase*>(GetParentFrame());
  // The splitter is asked for its own height plus what the pane lacks. With a splitter of 600, a
  // pane of 200 and a wanted height of 120 it asks for 600 + 120 - 200 = 520, so the part above
  // keeps its size.
  if (splitter && !splitter->IsMovable())
    splitter->RequestSize({splitter->width(), splitter->height() + wanted - height()});
  else
    RequestSize({width(), wanted});
}

// The setup of a form row depends on its index and on the compact flag, so it must be applied
// again after the flag changes. LoadForm calls this for freshly made rows, RearrangeForm for
// existing ones.
void CDlgFieldGroups::ConfigureRows() {
  IFrameServices& services = FrameServices();
  FormRowColors colors;
  colors.background = services.GetColor(kFgColorBackground);
  colors.text = services.GetColor(kFgColorFore);
  colors.frame = services.GetColor(kFgColorFrame);
  colors.selectedText = services.GetColor(kFgColorSelText);
  colors.selected = services.GetColor(kFgColorSelBg);
  colors.selectedTextNoFocus = services.GetColor(kFgColorSelTextNoFocus);
  colors.selectedNoFocus = services.GetColor(kFgColorSelBgNoFocus);
  colors.editFrame = services.GetDWORD(kFgDrawEditboxFrame) != 0;
  for (std::size_t i = 0; i < m_formRows.size(); ++i) {
    m_formRows[i]->Configure(fg::FormRowSetup(static_cast<int>(i), m_compact));
    m_formRows[i]->SetColors(colors);
  }
  for (CFieldGroupRow* row : m_rows)
    if (row) row->SetPlaceholders(zui::loadString(IDS_FG_CHOOSE), zui::loadString(IDS_FG_CLEAR_CHOICE));
  Layout();
}

// Uses the fields kept by the last LoadFields, so the group is not read from the server again. The
// conditions must be collected before the rows are configured and refilled, because LoadForm takes
// them from m_remembered and then empties it. A row without a value has nothing to keep.
void CDlgFieldGroups::RearrangeForm() {
  if (!m_formMode || m_formRows.empty()) return;
  m_remembered.clear();
  for (const auto& row : m_formRows) {
    const FormRowCondition condition = row->Condition();
    if (!row->FieldCode().isEmpty() && !condition.value.isEmpty()) m_remembered.emplace_back(row->FieldCode(), condition);
  }
  ConfigureRows();
  LoadForm(m_groupFields);
  Layout();
}

// Three arrangements: the form on one line when compact, the form in two columns, or the value
// rows side by side. Before the form rows exist the value row branch applies even in form mode.
void CDlgFieldGroups::Layout() {
  if (m_formMode && m_compact && !m_formRows.empty()) {
    // The compact line: the rows that show a field, side by side.
    std::vector<QWidget*> shown;
    for (const auto& row : m_formRows) {
      QWidget* widget = row->Widget();
      if (!widget) continue;
      widget->setVisible(!row->FieldCode().isEmpty());
      if (!row->FieldCode().isEmpty()) shown.push_back(widget);
    }
    const std::vector<QRect> rects = fg::OneRowLayout(width(), static_cast<int>(shown.size()));
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // The top edge moves down by one pixel and the last pixel line of the pane is cut off, so a
      // row never covers the pane's outermost lines above and below.
      if (i < rects.size()) shown[i]->setGeometry(rects[i].adjusted(0, 1, 0, 0).intersected(rect().adjusted(0, 0, 0, -1)));
      // OneRowLayout may return fewer rectangles than there are rows; a row without one is hidden,
      // not left at its old place.
      shown[i]->setVisible(i < rects.size());
    }
    return;
  }
  if (m_formMode && !m_formRows.empty()) {
    for (const auto& row : m_formRows)
      if (QWidget* widget = row->Widget()) widget->show();
    std::vector<bool> filled;
    // Holds the choice rows only: filled[0] belongs to the form row with index kFormTextRows.
    for (int i = fg::kFormTextRows; i < static_cast<int>(m_formRows.size()); ++i)
      filled.push_back(!m_formRows[static_cast<std::size_t>(i)]->FieldCode().isEmpty());
    const std::vector<QRect> rects = fg::FormLayout(width(), height(), fg::kFormTextRows, filled,
                                                    FrameServices().GetDWORD(kFgDrawEditboxFrame) != 0);
    for (std::size_t i = 0; i < rects.size() && i < m_formRows.size(); ++i)
      if (QWidget* row = m_formRows[i]->Widget()) row->setGeometry(rects[i]);
    return;
  }
  const int shown = AssignedRows();
  // No field assigned, or called before OnInitDialog has made the rows. The loop below takes the
  // first rows by index, which fits because LoadFields assigns fields from the front.
  if (shown == 0 || !m_rows[0]) return;
  // Side by side, each row as wide as the others, 10 pixels apart.
  const int gap = 10;
  // With a width of 640 and three rows, (640 - 10 * 4) / 3 gives 200, so the rows start at 10, 220
  // and 430 and the last ends 10 before the edge. In a narrow pane each keeps 50 pixels and the
  // line may run past the edge.
  const int rowWidth = std::max(50, (width() - gap * (shown + 1)) / shown);
  for (int i = 0; i < shown; ++i)
    m_rows[static_cast<std::size_t>(i)]->setGeometry(gap + i * (rowWidth + gap), 5, rowWidth, std::max(20, height() - 10));
}

IFieldGroupFormRow* CDlgFieldGroups::FormRow(int index) const {
  return index >= 0 && index < static_cast<int>(m_formRows.size()) ? m_formRows[static_cast<std::size_t>(index)].get()
                                                                   : nullptr;
}

int CDlgFieldGroups::AssignedRows() const {
  int n = 0;
  for (CFieldGroupRow* row : m_rows)
    if (row && !row->GetFieldCode().isEmpty()) ++n;
  return n;
}

// An empty result means no connection, a failed call or a group without listed fields; LoadFields
// treats these alike and falls back to the names in the session. Each field is read in two views:
// form with its types and whether it has values, for choosing the mode and column, and row with
// code, label and priority.
std::vector<CDlgFieldGroups::GroupField> CDlgFieldGroups::GroupFields(const QString& name) {
  std::vector<GroupField> fields;
  IZavConnection* connection = SearchPaneSettings().Connection();
  if (!connection) return fields;
  CComPtr<IZavExpertenTyp> list;
  const CComBSTR group(CString(name.toStdU16String()));
  if (FAILED(connection->CalculateFields(nullptr, group, &list)) || !list) return fields;
  LONG count = 0;
  zav::com::Check(list->get_m_NrOfDBFelder(&count));
  for (LONG i = 0; i < count; ++i) {
    GroupField f;
    zav::com::Check(list->get_m_DBFeld(i, &f.entry));
    if (!f.entry) continue;
    CComBSTR code, label;
    LONG priority = 0, types = 0, values = 0;
    zav::com::Check(f.entry->get_m_Kuerzel(&code));
    zav::com::Check(f.entry->get_m_Name(&label));
    zav::com::Check(f.entry->get_m_Prioritaet(&priority));
    zav::com::Check(f.entry->get_m_NrOfTyp(&types));
    zav::com::Check(f.entry->get_m_NrOfWerte(&values));
    for (LONG t = 0; t < types; ++t) {
      LONG type = 0;
      zav::com::Check(f.entry->get_m_Typ(t, &type));
      f.form.types.push_back(type);
    }
    f.form.hasValues = values > 0;
    f.row = {FgText(code), FgText(label), priority};
    fields.push_back(std::move(f));
  }
  return fields;
}

// Value rows are only hidden here, never shown, because how many are needed is known only once
// LoadFields has assigned the fields. Form rows are switched both ways.
void CDlgFieldGroups::ShowRows(bool form) {
  for (CFieldGroupRow* row : m_rows)
    if (row && form) row->hide();
  for (const auto& row : m_formRows)
    if (QWidget* widget = row->Widget()) widget->setVisible(form);
}

bool CDlgFieldGroups::LoadFields(const QString& name, bool keep) {
  if (!m_session || !m_rows[0]) return false;
  // With keep set, even another name counts as the same group, so remembered conditions survive
  // and value rows that keep their field are not set again. This must be compared before
  // m_groupName is overwritten.
  const bool sameGroup = keep || name == m_groupName;
  if (!sameGroup) m_remembered.clear();
  m_groupName = name;
  const std::vector<GroupField> groupFields = GroupFields(name);
  m_groupFields = groupFields;
  std::vector<fg::FormField> kinds;
  for (const GroupField& f : groupFields) kinds.push_back(f.form);
  // A group the server lists no fields for is counted per value: rows.
  m_formMode = m_makeFormRow && !groupFields.empty() && !fg::IsRowsMode(kinds);
  ShowRows(m_formMode);
  // The flag is unchanged, but the form mode may not be, and the value rows' drop-down state
  // depends on both.
  SetCompact(m_compact);
  if (m_formMode) {
    LoadForm(groupFields);
    Layout();
    update();
    AppServices().TimestampLog(QStringLiteral("Field groups form of %1 rows").arg(m_formRows.size()));
    return true;
  }
  std::vector<fg::Field> fields;
  for (const GroupField& f : groupFields) fields.push_back(f.row);
  // Without a field list from the server the fields are those its result names.
  if (fields.empty()) {
    LONG entries = 0;
    zav::com::Check(m_session->get_m_NrOfDynamicDBEntries(&entries));
    for (LONG i = 0; i < entries; ++i) {
      CComPtr<IZavDBEntry> entry;
      zav::com::Check(m_session->get_m_DynamicDBEntry(i, &entry));
      CComBSTR code;
      if (entry) zav::com::Check(entry->get_m_Name(&code));
      // The session names only a code, so it serves as the label too, and equal priorities leave
      // none preferred.
      fields.push_back({FgText(code), FgText(code), 0});
    }
  }
  const std::vector<fg::Field> ordered = fg::RowOrder(std::move(fields));
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    CFieldGroupRow* row = m_rows[i];
    const bool assigned = i < ordered.size();
    const QString code = assigned ? ordered[i].code : QString();
    // Within the same group a row whose field stays is left alone. The others are set, those
    // beyond the last field to an empty code, which AssignedRows and FillDynamicValues take as
    // unused. Fields beyond the last row are not shown.
    if (!sameGroup || row->GetFieldCode() != code) row->SetField(code, assigned ? ordered[i].name : QString());
    row->setVisible(assigned);
  }
  // Needs the codes just assigned, as values are matched to rows by code.
  FillDynamicValues();
  Layout();
  update();
  return true;
}

// Makes the form rows on first use and keeps them for later groups, then distributes the fields
// and puts remembered conditions back.
void CDlgFieldGroups::LoadForm(const std::vector<GroupField>& fields) {
  if (m_formRows.empty()) {
    for (int i = 0; i < fg::kFormTextRows + fg::kFormChoiceRows; ++i) {
      std::unique_ptr<IFieldGroupFormRow> row = m_makeFormRow(this);
      if (!row || !row->Widget()) return;
      row->Widget()->setObjectName(QStringLiteral("FieldGroupFormRow%1").arg(i + 1));
      row->Widget()->show();
      m_formRows.push_back(std::move(row));
    }
    ConfigureRows();
  }
  std::vector<CComPtr<IZavDBEntry>> entries;
  for (const GroupField& f : fields) entries.push_back(f.entry);
  // Higher priority first; the choice fields fill the right column, the others the left.
  std::vector<const GroupField*> ordered;
  for (const GroupField& f : fields) ordered.push_back(&f);
  // Stable, so fields of equal priority stay in the order the server listed them.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const GroupField* a, const GroupField* b) { return a->row.priority > b->row.priority; });
  std::vector<const GroupField*> assigned(m_formRows.size(), nullptr);
  // Both counters index the same vector: text rows start at 0, choice rows at kFormTextRows. Take
  // text field A, choice field B and text field C in falling priority: A gets row 0, B row
  // kFormTextRows and C row 1. On the compact line they get rows 0, 1 and 2.
  std::size_t nextText = 0, nextChoice = fg::kFormTextRows;
  for (const GroupField* f : ordered) {
    // The compact line takes the fields in their order.
    if (m_compact) {
      if (nextText < m_formRows.size()) assigned[nextText++] = f;
      continue;
    }
    const bool choice = fg::IsFormChoiceField(f->form);
    // A reference, so that the increment below advances the counter of the chosen column.
    std::size_t& next = choice ? nextChoice : nextText;
    // A field whose column has no row left is not shown.
    if (next < (choice ? m_formRows.size() : std::size_t{fg::kFormTextRows})) assigned[next++] = f;
  }
  for (std::size_t i = 0; i < m_formRows.size(); ++i) {
    IFieldGroupFormRow& row = *m_formRows[i];
    row.SetFields(entries);
    const GroupField* field = assigned[i];
    if (!field) {
      row.Show(nullptr, {});
      continue;
    }
    // What the user filled in before the search is shown again after it.
    const auto kept = std::find_if(m_remembered.begin(), m_remembered.end(),
                                   [&](const auto& remembered) { return remembered.first == field->row.code; });
    // When the row does not accept the kept condition, the field is still shown, without one.
    if (kept == m_remembered.end() || !row.Show(field->entry.get(), kept->second)) row.Show(field->entry.get(), {});
  }
  // Used once: a condition whose field found no row now must not reappear at a later load.
  m_remembered.clear();
}

// Gives each assigned row the values and hit counts the session holds under its field code.
// Entries with the same code are joined into one list, and a row without a matching entry gets an
// empty list, so no values of an earlier result remain.
void CDlgFieldGroups::FillDynamicValues() {
  if (!m_session) return;
  LONG entries = 0;
  zav::com::Check(m_session->get_m_NrOfDynamicDBEntries(&entries));
  for (CFieldGroupRow* row : m_rows) {
    if (!row || row->GetFieldCode().isEmpty()) continue;
    std::vector<CFieldGroupRow::Value> values;
    for (LONG i = 0; i < entries; ++i) {
      CComPtr<IZavDBEntry> entry;
      zav::com::Check(m_session->get_m_DynamicDBEntry(i, &entry));
      CComBSTR code;
      // An entry whose name cannot be read is passed over, while a failure in reading its values
      // goes to Check.
      if (!entry || FAILED(entry->get_m_Name(&code)) || FgText(code) != row->GetFieldCode()) continue;
      LONG count = 0;
      zav::com::Check(entry->get_m_NrOfWerte(&count));
      for (LONG v = 0; v < count; ++v) {
        CComPtr<IZavDBEntry> value;
        zav::com::Check(entry->get_m_Wert(v, &value));
        if (!value) continue;
        CComBSTR text;
        LONG hits = -1;
        zav::com::Check(value->get_m_Value(&text));
        zav::com::Check(value->get_m_Anzahl(&hits));
        values.push_back({FgText(text), hits});
      }
    }
    row->SetValues(values);
  }
}

void CDlgFieldGroups::SendFieldValues() {
  if (!m_session) return;
  // The session collects conditions one by one, so those of the previous search are cleared first.
  // With nothing chosen it is therefore left without any.
  zav::com::Check(m_session->ClearExpertValues());
  if (m_formMode) {
    SendFormValues();
    return;
  }
  for (CFieldGroupRow* row : m_rows) {
    if (!row || row->GetFieldCode().isEmpty()) continue;
    const CComBSTR code(CString(row->GetFieldCode().toStdU16String()));
    // One condition per ticked value (a row's values are alternatives); a
    // value holding the separator is several.
    for (const QString& chosen : row->ChosenValues())
      for (const QString& value : fg::SplitValues(chosen))
        zav::com::Check(m_session->AddExpertValue(code, CComBSTR(u"="), CComBSTR(CString(value.toStdU16String())), 0));
  }
}

// Sends the form's conditions and records them again for the next LoadForm. The record keeps the
// value as entered, while the session gets one condition per piece: a value that splits in two
// makes two conditions but one record. Operator and fuzziness are the same for all its pieces.
void CDlgFieldGroups::SendFormValues() {
  m_remembered.clear();
  for (const auto& row : m_formRows) {
    const QString code = row->FieldCode();
    if (code.isEmpty()) continue;
    const FormRowCondition condition = row->Condition();
    // A field without a value puts no condition on the search and is not remembered.
    if (condition.value.isEmpty()) continue;
    m_remembered.emplace_back(code, condition);
    const CComBSTR field(CString(code.toStdU16String()));
    const CComBSTR op(CString(condition.op.toStdU16String()));
    for (const QString& piece : fg::SplitValues(condition.value))
      zav::com::Check(m_session->AddExpertValue(field, op, CComBSTR(CString(piece.toStdU16String())), condition.fuzzy));
  }
}

void CDlgFieldGroups::OnRowChanged() {
  auto* center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(FrameSet().GetDlgFieldGroupsSearchCenter<CFMDialogBase>());
  // Noted before the search, which may move the focus while it refills the pane, and given back at
  // the end so the user can go on in the same row.
  QWidget* focus = focusWidget();
  if (center) center->DoSuche(false, true, false, true);
  // The change may have made or ended a multiple selection, on which the snap heights depend.
  // Unlike Enter, a changed row leaves the compact state as it is.
  RequestHeights();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}
