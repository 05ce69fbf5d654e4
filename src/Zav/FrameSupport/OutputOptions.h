#pragma once
// What the save-as dialog needs of the output area: the options of one save
// run, the target built from them, the writers of the output panes that may
// refuse a target, and the options pane shown inside the file dialog. The
// output area replaces these with its full classes; the dialog relies only on
// what is declared here.
#include "uikit/WinDefs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>

// Output parts, shared by printing and saving.
constexpr DWORD kPartMessage = 1;
constexpr DWORD kPartTitleList = 2;
constexpr DWORD kPartHitMessages = 4;
constexpr DWORD kPartVisualisation = 8;
constexpr DWORD kPartEntities = 16;

// Output formats of the options pane.
enum OutputFormat : int { kFormatRtf = 1, kFormatTxt = 2, kFormatHtml = 3, kFormatDocx = 4, kFormatNone = 5 };

struct COutputOptions {
  DWORD parts = kPartTitleList;
  QStringList formats;
  QString targetPath;
  QStringList texts;
  // Takes the choices (parts and formats) of another record.
  void CopyChoicesFrom(const COutputOptions& other) {
    parts = other.parts;
    formats = other.formats;
  }
};

// Options with their target file; its flags: 1 message text, 2 visualisation, 4 hit list.
class COutputTarget {
 public:
  explicit COutputTarget(const COutputOptions& options);
  const COutputOptions& Options() const { return m_options; }
  int Flags() const { return m_flags; }

 private:
  COutputOptions m_options;
  int m_flags = 0;
};

// A pane that writes part of the output and may refuse a target.
class IOutputWriter {
 public:
  virtual ~IOutputWriter() = default;
  // True when the writer cannot write to this target (it tells the user why).
  virtual bool RefusesTarget(const COutputTarget& target) = 0;
};

// The writers of the main view's output panes.
struct COutputPanes {
  IOutputWriter* listWriter = nullptr;
  IOutputWriter* textWriter = nullptr;
};

class CZavFileDlg;

// The options pane of the save-as dialog: what is to be written, among the
// parts offered, and the format of the chosen file type.
class CFileOptionsDlg : public QWidget {
  Q_OBJECT
 public:
  // Controls of the choices and of the saving area.
  static constexpr UINT IDC_SAVE_AREA = 1595;
  static constexpr UINT IDC_CHOICE_MESSAGE = 1268;
  static constexpr UINT IDC_CHOICE_TITLES = 1269;
  static constexpr UINT IDC_CHOICE_HITS = 1271;
  static constexpr UINT IDC_CHOICE_VISUALISATION = 1272;
  static constexpr UINT IDC_CHOICE_ENTITIES = 1273;

  CFileOptionsDlg(CZavFileDlg* dialog, DWORD offered, const COutputOptions& defaults);
  void SetFormat(int format);
  int GetFormat() const { return m_format; }
  COutputOptions GetOutputOptions(bool storeAsDefaults);
  QGroupBox* SaveArea() const { return m_area; }
  QCheckBox* Choice(DWORD part) const;

 private:
  void OnChoiceChanged();

  CZavFileDlg* m_dialog;
  COutputOptions m_options;
  QGroupBox* m_area;
  std::map<DWORD, QCheckBox*> m_choices;
  QLabel* m_formatLabel;
  int m_format = kFormatNone;
};
