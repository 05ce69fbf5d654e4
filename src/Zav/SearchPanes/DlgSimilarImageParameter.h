#pragma once
// The picture-properties bar: colour, motive, persons and orientation of
// pictures. Every change filters the search the hit list shows by the
// server's image filter and shows the filtered result as a step of the tab;
// choosing no restriction anywhere goes back to the unfiltered search. The
// last filter is shared by every bar of the program run, so a bar shows a
// filter as chosen when it shows that filter's result on its source search.
// The filter is a server call: it runs on a worker, the bar keeps answering
// and the result arrives as a posted message; a later change wins. Once the
// result is handed on, the bar shows its own list's choice again.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/ImageParameterRules.h"
#include "platform/com/Com.h"
#include "uikit/AppMessage.h"

#include <functional>
#include <map>

struct IZavSuche;
class CColorPickerCB;
class QAbstractButton;
class QButtonGroup;

// Posted by the filter's worker to the bar (wParam: the filter's generation).
constexpr UINT WM_IMAGEFILTER_DONE = 0xA5F4;

class CDlgSimilarImageParameter : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int IDC_COLOUR = 1354;
  static constexpr int IDC_MOTIVE_NONE = 1566, IDC_SMOOTH = 1562, IDC_COMPLEX = 1563;
  static constexpr int IDC_PERSONS_NONE = 1569, IDC_GROUPS = 1564, IDC_PORTRAITS = 1565, IDC_FEATURE = 1568;
  static constexpr int IDC_ORIENTATION_NONE = 1570, IDC_LANDSCAPE = 1598, IDC_PORTRAIT = 1572;

  explicit CDlgSimilarImageParameter(QWidget* parent = nullptr);
  ~CDlgSimilarImageParameter() override;

  // Runs a piece of work off the user-interface thread; false when it could
  // not (the work then runs at once). The application's search threads by default.
  using WorkerRunner = std::function<bool(std::function<void()>)>;
  void SetWorkerRunner(WorkerRunner runner) { m_runWorker = std::move(runner); }
  // A filter runs on the server; its result has not arrived yet.
  bool IsFiltering() const { return m_filtering; }
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The search the hit list shows and the unfiltered one it came from (null:
  // the search itself); the bar shows the last filter when it made the search.
  void SetSuche(IZavSuche* search, IZavSuche* sourceSearch);
  bool IsSynced() const { return m_synced; }
  void SetEmbedded(bool embedded) { m_embedded = embedded; }
  bool IsEmbedded() const { return m_embedded; }

  // A filter's result for the tab to show; the way back when nothing is restricted.
  std::function<void(IZavSuche* result)> onResult;
  std::function<void()> onBack;

  // What the controls show.
  ImageFilterChoice ShownChoice() const;
  QAbstractButton* Button(int id) const;
  CColorPickerCB* ColourList() const { return m_colourList; }

  // The filter state of the program run (the last filter and its searches).
  static ImageFilterValues LastFilter();
  static void ForgetLastFilter();

 private:
  void Apply();
  void ApplyReported(); // Apply, a middleware failure told to the user
  void SetFiltering(bool filtering);
  void RestoreListChoice();
  void ShowChoice(const ImageFilterChoice& choice);

  CComPtr<IZavSuche> m_search;
  CComPtr<IZavSuche> m_sourceSearch;
  bool m_synced = false;
  bool m_embedded = false;
  bool m_showing = false; // the controls are being set: their signals are not the user's
  ImageFilterChoice m_choice;
  ImageFilterChoice m_listChoice; // the choice of the list shown when the pending filter started
  WorkerRunner m_runWorker;
  WPARAM m_generation = 0; // of the filter whose result the bar waits for
  bool m_filtering = false;
  CColorPickerCB* m_colourList = nullptr;
  QButtonGroup* m_motive = nullptr;
  QButtonGroup* m_persons = nullptr;
  QButtonGroup* m_orientation = nullptr;
  std::map<int, QAbstractButton*> m_buttons;
};
