#pragma once
// The pane of the customer banner the server supplies for the signed-in
// customer: a picture, optional text lines and an address that opens when
// the picture is clicked.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QImage>

#include <vector>

class QCheckBox;
class QPushButton;

// What the banner needs of the connection. Implementations report failed
// calls by throwing; the banner then keeps its previous picture.
class IBannerSource {
 public:
  virtual ~IBannerSource() = default;
  // The banner picture of a customer (-1: the signed-in one); null when none.
  virtual QImage Picture(long customer) = 0;
  virtual QString Text() = 0;
  virtual QString Url() = 0;
  virtual bool IsSignedIn() = 0;
};

class CBannerDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 133;
  static constexpr UINT IDC_AUTO_CLOSE = 1349, IDC_PICTURE_AREA = 1055;
  static constexpr UINT IDS_AUTO_CLOSE = 158;

  CBannerDlg(IBannerSource& source, QWidget* parent = nullptr, bool flag = false);

  // True when a picture is present.
  bool Reload(long customer = -1);

  const QImage& Picture() const { return m_picture; }
  const std::vector<QString>& TextLines() const { return m_textLines; }
  const QString& Link() const { return m_link; }
  QRect PictureRect() const { return m_pictureRect; }
  QCheckBox* AutoCloseBox() const { return m_autoClose; }
  QPushButton* OkButton() const { return m_ok; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void ShowButtons(bool show);
  void FitToPicture();
  void Layout();
  QSize PictureSize() const;
  void Close();

  IBannerSource& m_source;
  QImage m_picture;
  std::vector<QString> m_textLines;
  QString m_link;
  bool m_buttonsHidden = false;
  QRect m_savedPlacement;
  int m_buttonStripHeight = 0;
  QRect m_pictureRect;
  QRect m_pictureArea;
  QCheckBox* m_autoClose = nullptr; // children of the pane
  QPushButton* m_ok = nullptr;
};
