#pragma once
// The press-release usage report window: the senders and a period are
// chosen; Go runs the query on a worker and shows per day how many press
// releases and lines were counted, with a sum; Copy gives the report as RTF
// and text, Print puts it on paper.
#include "Controls/dialogs/DialogX.h"
#include "Usage/UsageQueryWnd.h"

class CCheckListCtrl;
class CUQEdit;
class CZavZeitbandCtrlDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;

struct UsagePexWindowContext {
  CComPtr<IZavRechercheVDPEX> query; // null: the window says so and still opens
  SuchzeitSource times = DefaultSuchzeitSource();
  BackgroundStarter start;
  std::function<void(std::unique_ptr<QMimeData>)> clipboard;
  std::function<bool(QPrinter&)> choosePrinter;
};

class CUsageQueryPexWnd : public CDialogX, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 184;
  static constexpr int kHelpContext = 0x2101A;

  explicit CUsageQueryPexWnd(UsagePexWindowContext context, QWidget* parent = nullptr);
  ~CUsageQueryPexWnd() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  void OnGo();
  void OnCopy();
  void OnPrint();

  CCheckListCtrl* SenderList() const { return m_senders; }
  CZavZeitbandCtrlDlg* TimeBand() const { return m_band; }
  QCheckBox* SelectAllCheck() const { return m_selectAll; }
  QPushButton* GoButton() const { return m_go; }
  QPushButton* CopyButton() const { return m_copy; }
  QPushButton* PrintButton() const { return m_print; }
  CUQEdit* Field(int id) const;
  QString Headline() const;
  bool Running() const { return m_running; }
  // Answers the check list's notice (a click on a sender's box).
  void OnSenderItemChanged();

 private:
  static constexpr UINT WM_PEX_ANSWER = 0xA5E2;

  void OnAnswer(zui::AppMessage& message);
  QString ReportText() const;
  void UpdateGo();
  void FitFields();

  void resizeEvent(QResizeEvent* event) override;

  UsagePexWindowContext m_context;
  std::optional<usage::PexResult> m_result;
  // The senders and period of a Go: the last one's, and the shown result's.
  struct Asked {
    QString senders, from, until;
  };
  Asked m_asked, m_shownAsked;
  bool m_running = false;
  WPARAM m_generation = 0;
  QLineEdit* m_headline = nullptr;
  QCheckBox* m_selectAll = nullptr;
  CCheckListCtrl* m_senders = nullptr;
  CZavZeitbandCtrlDlg* m_band = nullptr;
  CUQEdit* m_header = nullptr;
  CUQEdit* m_lines = nullptr;
  CUQEdit* m_sum = nullptr;
  QPushButton* m_go = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_close = nullptr;
};
