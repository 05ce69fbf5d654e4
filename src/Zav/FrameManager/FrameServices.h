#pragma once
// What the frame manager needs of the application core: colour, font and
// yes/no options of the settings store, the edition string and the trace log.
// The application installs its implementation; until then (and in tests that
// do not install one) the options' defaults answer.
#include "uikit/Font.h"
#include "uikit/WinDefs.h"

#include <QString>

// Colour option ids.
constexpr int kColorFrmMgrSplitter = 19;
constexpr int kColorFrmMgrEdge = 20;
constexpr int kColorDlgStatistics = 35;
constexpr int kColorTitleDlgStatistics = 36;
constexpr int kColorNone = 75;
// Yes/no option ids.
constexpr int kOptionTitleTextBoldWhenMax = 10;
constexpr int kOptionPaneMaximized = 11; // in memory only
// Font option ids.
constexpr int kFontTitleText = 0;

class IFrameServices {
 public:
  virtual ~IFrameServices() = default;
  virtual COLORREF GetColor(int colourId) = 0;
  virtual LOGFONT GetFont(int fontId) = 0;
  virtual bool GetBool(int optionId) = 0;
  virtual void PutBool(int optionId, bool value) = 0;
  virtual QString GetEdition() = 0; // "Kiv" for that edition
  virtual void WriteTraceLog(const QString& text, int category) = 0;
  // The list/text arrangement: 0 horizontal, 1 vertical, 2 vertical overlapping.
  virtual int GetListTextLayout() = 0;
};

// The installed services (the defaults when none is installed).
IFrameServices& FrameServices();
// Installs services (not owned; null restores the defaults).
void SetFrameServices(IFrameServices* services);

// The services with the settings store's defaults and an in-memory option 11.
class CDefaultFrameServices : public IFrameServices {
 public:
  COLORREF GetColor(int colourId) override;
  LOGFONT GetFont(int fontId) override;
  bool GetBool(int optionId) override;
  void PutBool(int optionId, bool value) override;
  QString GetEdition() override { return QStringLiteral("ZAV"); }
  void WriteTraceLog(const QString&, int) override {}
  int GetListTextLayout() override;

 private:
  bool m_paneMaximized = false;
};
