#pragma once
// The picture dialog of the asset-management export: the hit's full picture
// with a crop the user draws on it, the target size with the crop's ratio
// kept, and a warning when the size differs strongly from the chosen part.
// The picture is fetched on a worker and arrives as a posted message.
#include "platform/com/ComPtr.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class CPicEditCtrl;
class QCheckBox;
class QLabel;
class QSpinBox;
struct IZavTreffer;

inline constexpr UINT WM_DAM_PICTURE = 0xA704; // wParam: generation; payload QImage

// Whether the target size differs strongly from the reference (the
// selection's size in picture pixels, else the picture's): outside a
// quarter to four times in either direction.
bool DamSizeWarning(int referenceWidth, int referenceHeight, int width, int height);

class CDAMPicEditDlg : public QDialog, public zui::AppMessageHandler {
 public:
  using Runner = std::function<bool(std::function<void()>)>;
  struct Result {
    float crop[4] = {0, 0, 100, 100};
    int width = -1, height = -1;
  };

  CDAMPicEditDlg(IZavTreffer* hit, const float crop[4], int width, int height, QWidget* parent = nullptr,
                 Runner run = {});
  ~CDAMPicEditDlg() override;

  Result GetResult() const { return m_result; }
  // For tests: the picture as if the worker had brought it.
  void SetPicture(const QImage& picture);

  CPicEditCtrl* Picture() const { return m_picture; }
  QSpinBox* WidthBox() const { return m_x; }
  QSpinBox* HeightBox() const { return m_y; }
  QLabel* Warning() const { return m_warning; }
  // Shown when the picture could not be fetched.
  QLabel* Failure() const { return m_failure; }
  QCheckBox* Crop() const { return m_cropBox; }
  bool SizeTyped() const { return m_sizeTyped; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  void accept() override;
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitPicture();
  void OnWidthChanged();
  void OnHeightChanged();
  void OnSelectionChanged();
  void UpdateWarning();
  void Write(int width, int height);

  WPARAM m_generation = 0;
  bool m_initialised = false;
  bool m_sizeTyped = false;
  bool m_writing = false; // the dialog's own writes into the fields are no typing
  int m_pictureWidth = 0, m_pictureHeight = 0;
  Result m_result;
  CPicEditCtrl* m_picture = nullptr;
  QWidget* m_frame = nullptr;
  QSpinBox* m_x = nullptr;
  QSpinBox* m_y = nullptr;
  QCheckBox* m_cropBox = nullptr;
  QLabel* m_warning = nullptr;
  QLabel* m_failure = nullptr;
};
