#pragma once
// CDlgInboxComplete: the modal dialog of the articles deleted from the
// monitoring inbox. It lists the station's folder of deleted articles in a
// hit-list dialog and puts the selected ones back into the inbox, by its
// button or a double-click. While it is open the main view takes it for its
// list pane, so that saving and copying work on its list.
#include "HitList/Shared/DlgListBase.h"
#ifndef Q_MOC_RUN
#include "HitList/Shared/TrefferSource.h"
#include "middleware/interfaces/IZavConnection.h"
#endif

#include <memory>

class QEventLoop;
class QFrame;
class QPushButton;
struct IZavConnection;

class CDlgInboxComplete : public IDlgList {
  Q_OBJECT
 public:
  static constexpr int kRechercheType = 6;
  // The monitoring recherche whose search holds the deleted articles.
  static constexpr LONG kDeletedRecherche = 2;
  static constexpr LONG kInboxFolder = 0;
  static constexpr int kButtonsHeight = 30;

  // connection: where the monitoring recherche is found (null: the application's).
  explicit CDlgInboxComplete(IZavConnection* connection = nullptr);
  ~CDlgInboxComplete() override;

  // The open dialog, null while none is.
  static CDlgInboxComplete* Current();
  // Runs the dialog until it is closed.
  int DoModal();

  // Where the list and the two buttons of that button size stand in a client area.
  struct Layout {
    QRect list, restore, close;
  };
  static Layout LayoutFor(int width, int height, QSize restoreButton, QSize closeButton);

  CZavTrefferListeDlg& ListDialog() { return *m_dialog; }
  QPushButton* RestoreButton() const { return m_restore; }
  QPushButton* CloseButton() const { return m_close; }
  // Moves the selected articles back into the inbox.
  void Restore();
  bool UpdateAppearance() override;
  void OnCancel() override;

  // ----- ITrefferListeHost -----
  CComPtr<IZavTreffer> HostLoadedTreffer(int searchIndex) override;

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Ctrl+A selects every row; Esc closes. The pane keys of a tab do not belong here.
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BindSuche();
  void PlaceChildren();
  bool IsOwnDialog(WPARAM wParam) const;

  std::unique_ptr<CZavTrefferListeDlg> m_dialog;
  std::unique_ptr<CTrefferSource> m_source;
  CComPtr<IZavConnection> m_connection;
  QFrame* m_frame = nullptr;
  QPushButton* m_restore = nullptr;
  QPushButton* m_close = nullptr;
  std::unique_ptr<QEventLoop> m_loop;
};
