#pragma once
// What the frame framework's document, tabs and layouts need of the
// application object and, through it, of the middleware's connection: the
// session state and permissions, the message boxes with a check box, the
// storage-folder and session calls of the connection and the few questions
// asked of search and hit objects. The application core installs its
// implementation; until then the defaults answer as a program with nobody
// signed in and no connection (every connection call raises E_POINTER).
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "uikit/WinDefs.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

// A search object (IZavSuche) or hit (IZavTreffer) as the frame layer passes
// it on: counted, opaque, asked through the services below.
using SearchRef = CComPtr<IUnknown>;
using HitRef = CComPtr<IUnknown>;

// The cached search sessions of the document.
enum class SessionKind { Cross, Agentur };

class IAppServices {
 public:
  virtual ~IAppServices() = default;

  // ----- application state -----
  virtual bool IsLoggedIn() = 0;
  virtual bool IsInternalMode() = 0;
  virtual bool IsGeocodingActive() = 0;
  virtual bool IsExternSearchAllowed() = 0;
  virtual bool IsRechercheTypeAllowed(int type) = 0;
  // The display title of a search-tab type, with the new-window suffix when asked.
  virtual QString GetRechercheTypeTitle(int type, bool withSuffix) = 0;
  virtual QString LoadBrandedString(UINT id) = 0;
  virtual QString GetKostenstelle() = 0;
  // A message box with a check box against asking again: the button pressed.
  virtual int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) = 0;
  virtual int QuestionBoxCheck(const QString& text, bool& checked, UINT style) = 0;
  virtual void ResetSession(bool closing) = 0;
  virtual void OnNewAblage() = 0;
  // Waits for the application's worker of that kind (at most 10 s); false on time-out.
  virtual bool WaitForWorker(int kind) = 0;
  // Asks for a storage folder's name (the storage properties dialog); false when cancelled.
  virtual bool AskAblageName(QWidget* parent, QString& name) = 0;
  virtual void ReloadFonts() = 0;
  // A text made usable as a file name (forbidden characters removed).
  virtual QString TransformFileName(const QString& text) = 0;
  // Opens the program's help at a context id.
  virtual void ShowHelpContext(int context) = 0;
  // A time-stamped line in the program's log file.
  virtual void TimestampLog(const QString& text) = 0;
  // A bitmap of the resource cache by image index (0 "underline", 1
  // "productlogo", 2 "companylogo"); null when the file is missing.
  virtual QImage GetResourceBitmap(int index) = 0;
  virtual void PostQuit() = 0;

  // ----- connection (a failure raises _com_error) -----
  virtual HRESULT RenameAblage(const QString& oldName, const QString& newName) = 0;
  virtual void DeleteAblage(const QString& name) = 0;
  virtual std::vector<QString> AblageNames() = 0;
  virtual void CreateRechercheAblage(const QString& name, const QString& costCentre) = 0;
  virtual void PollerMessagesUnLock(bool lock) = 0;
  virtual bool NevoErlaubt() = 0;
  virtual void SetPdfQualityValue(const QString& value) = 0;
  virtual SearchRef CreateRecherche(SessionKind kind, const QString& costCentre) = 0;
  virtual QString CostCentreOf(IUnknown* session) = 0;

  // ----- searches and hits -----
  virtual SearchRef SelectRange(IUnknown* search, int first, int last) = 0;
  virtual SearchRef ParentTimeDistribution(IUnknown* search) = 0;
  virtual SearchRef ParentCluster(IUnknown* search) = 0;
  virtual USHORT RechercheId(IUnknown* search) = 0;
  // The message number of a hit, or the plain text of its title line.
  virtual QString HitTitle(IUnknown* hit) = 0;
};

IAppServices& AppServices();
void SetAppServices(IAppServices* services);

// Nobody signed in, no connection.
class CDefaultAppServices : public IAppServices {
 public:
  bool IsLoggedIn() override { return false; }
  bool IsInternalMode() override { return false; }
  bool IsGeocodingActive() override { return false; }
  bool IsExternSearchAllowed() override { return false; }
  bool IsRechercheTypeAllowed(int) override { return true; }
  QString GetRechercheTypeTitle(int type, bool withSuffix) override;
  QString LoadBrandedString(UINT id) override;
  QString GetKostenstelle() override { return {}; }
  int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) override;
  int QuestionBoxCheck(const QString& text, bool& checked, UINT style) override;
  void ResetSession(bool) override {}
  void OnNewAblage() override {}
  bool WaitForWorker(int) override { return true; }
  bool AskAblageName(QWidget*, QString&) override { return false; }
  void ReloadFonts() override {}
  QString TransformFileName(const QString& text) override;
  void ShowHelpContext(int) override {}
  void TimestampLog(const QString&) override {}
  QImage GetResourceBitmap(int) override { return {}; }
  void PostQuit() override {}

  HRESULT RenameAblage(const QString&, const QString&) override { throw _com_error(E_POINTER); }
  void DeleteAblage(const QString&) override { throw _com_error(E_POINTER); }
  std::vector<QString> AblageNames() override { throw _com_error(E_POINTER); }
  void CreateRechercheAblage(const QString&, const QString&) override { throw _com_error(E_POINTER); }
  void PollerMessagesUnLock(bool) override {}
  bool NevoErlaubt() override { throw _com_error(E_POINTER); }
  void SetPdfQualityValue(const QString&) override {}
  SearchRef CreateRecherche(SessionKind, const QString&) override { throw _com_error(E_POINTER); }
  QString CostCentreOf(IUnknown*) override { return {}; }

  SearchRef SelectRange(IUnknown*, int, int) override { return {}; }
  SearchRef ParentTimeDistribution(IUnknown*) override { return {}; }
  SearchRef ParentCluster(IUnknown*) override { return {}; }
  USHORT RechercheId(IUnknown*) override { return 0; }
  QString HitTitle(IUnknown*) override { return {}; }
};

// The display titles of the search-tab types from the string table (type 6
// without a monitoring count), with the suffix of string 725 when asked.
QString RechercheTypeTitleFromStrings(int type, bool withSuffix);
// The string id of a search-tab type's name (0 for other types).
UINT RechercheTypeStringId(int type);
