#pragma once
// What the output needs of the application around it: the stored page
// margins, the attachment warning option, the edition, and the progress
// window of a long run. Until the application installs its services,
// defaults answer (margins of 10 mm, warnings on, no progress window).
#include "uikit/Geometry.h"

#include <QString>

// The progress window as an output run drives it.
class IOutputProgress {
 public:
  virtual ~IOutputProgress() = default;
  // Handles waiting messages first, so a Cancel pressed meanwhile counts.
  virtual bool IsCancelled() = 0;
  // Whether Cancel was pressed, letting no events through: the window's
  // thread asks this for work that runs on a worker and posts its progress.
  virtual bool CancelPressed() const { return false; }
  virtual void SetTextAndPosition(const QString& text, int position) = 0;
  // The window shows the done state of a written file (its file-copy
  // display): a step's text goes to its file line then, and the lines that
  // name the file stay.
  virtual bool ShowsFile() const { return false; }
  virtual void SetFileTextAndPosition(const QString& text, int position) { SetTextAndPosition(text, position); }
};

class IOutputServices {
 public:
  virtual ~IOutputServices() = default;
  // Print\Margin: left, top, right, bottom in hundredths of a millimetre.
  virtual zui::Rect PrintMargins() = 0;
  // Prefs\AttachmentWarn: ask before a paid full-quality attachment.
  virtual bool AttachmentWarn() = 0;
  // The "KIV" edition prints no banners, footer lines or notices.
  virtual bool IsKivEdition() = 0;
  // The application's progress window; null when there is none.
  virtual IOutputProgress* Progress() = 0;
};

IOutputServices& OutputServices();
void SetOutputServices(IOutputServices* services);
