#pragma once
// The box of saved search templates: one entry per template (name and
// owner), each with a picture that tells how the template alerts its owner,
// whether it is a general template or whether the entry is a group. Template
// entries stand in alphabetical order, others at the end. Every change of
// the selection is told to the parent (sent, wParam the box); with Ctrl held
// the user's change is refused.
#include "Controls/edits/ZavComboBox.h"
#include "SearchControls/SelectionColors.h"

#include <QString>

#include <array>
#include <memory>

constexpr UINT WM_SV_COMBO_CHANGED = 0xA12D;
// Posted by the search center to itself when the box's command item was picked.
constexpr UINT WM_SAVE_AS_SUCHVORLAGE = 0xA266;

// What the box shows of a template (read from its info and template).
struct TemplateInfo {
  QString name;
  QString user;
  QString group;
  bool general = false;
  bool hasTemplate = true; // the info has a template behind it
  long alarmFlags = 0;     // program 0x01, e-mail 0x02, e-mail full text 0x04, SMS 0x08, digest 0x10, push 0x20
};

// The picture number of a template: 20 a group, 6 a general template,
// else by its alarm kinds; kNoPicture for none.
constexpr int kNoPicture = 22;
int TemplatePictureNumber(const TemplateInfo& info);

class CSuchvorlageComboBox : public CZavComboBox {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1094;
  static constexpr int kPictureCount = 22;

  explicit CSuchvorlageComboBox(QWidget* parent);

  void AddSuchvorlage(const TemplateInfo& info);
  // The command item "Als Suchvorlage speichern…" after the templates (no
  // owner, no picture, kind 1); once, however often the box is refilled.
  void AddSaveAsTemplateItem();
  bool CurrentIsCommandItem() const { return GetCurKind() == kCommandItemKind; }
  // The templates the box lists (the command item is none).
  int TemplateCount() const;
  static constexpr int kCommandItemKind = 1;
  // Adds the entry, or gives an existing one of the same name and owner the picture.
  void AddOrUpdate(const QString& name, const QString& user, int picture, int kind);
  // Removes the entry; a name and owner not in the box empty it.
  void RemoveSuchvorlage(const QString& name, const QString& user);
  void RenameSuchvorlage(const QString& name, const QString& user, const QString& newName);
  // Selects the entry (none when there is no such entry) and tells the parent.
  void SelectSuchvorlage(const QString& name, const QString& user);
  CComboItem* FindSuchvorlage(const QString& name, const QString& user) const;
  int FindSuchvorlageIndex(const QString& name, const QString& user) const;
  // The selected entry's name (nothing selected: the box's own text; the
  // command item: nothing), owner and kind.
  QString GetCurSuchvorlage() const;
  QString GetCurUser() const;
  int GetCurKind() const;
  // True when a colour changed.
  bool SetColors(COLORREF text, const SelectionColors& selection, COLORREF frame);
  void SetToolTip(const QString& text);
  std::shared_ptr<const QImage> Picture(int number) const;
  int LastSelection() const { return m_lastSelection; }

 private:
  void Notify();
  void OnUserSelection(int index);

  int m_lastSelection = 0;
  std::array<std::shared_ptr<const QImage>, kPictureCount> m_pictures;
  COLORREF m_textColor;
  SelectionColors m_selection;
  QString m_tooltip;
};
