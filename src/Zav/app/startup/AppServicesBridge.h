/*
 * Overrides the default services with answers drawn from the application object; a service not
 * overridden here keeps the base class's behaviour. Besides the reference to that object, the only
 * state held is the monitoring start, which waits here between being set and being taken. Folder
 * operations come in two forms: a direct call, and a function object that the caller receives and
 * can pass on, for example to RunFolderWork.
 */
#pragma once
// The application object and its connection behind the interface through
// which the frame layer, the main view and the start page ask for the
// session, the login and the connection's storage folders.
#include "FrameManager/AppServices.h"

// A forward declaration is enough because the class is only held by reference here; code that
// calls its members needs the full header.
class CZavApp;

class CAppServices : public CDefaultAppServices {
 public:
  explicit CAppServices(CZavApp& app) : m_app(app) {}

  bool IsLoggedIn() override;
  bool IsInternalMode() override;
  bool IsGeocodingActive() override;
  bool IsExternSearchAllowed() override;
  bool IsRechercheTypeAllowed(int type) override;
  QString GetKostenstelle() override;
  int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) override;
  int QuestionBoxCheck(const QString& text, bool& checked, UINT style) override;
  void OnNewAblage(const std::vector<QString>& knownNames) override;
  void OpenKnownAblageTab(const QString& name) override;
  QString GetRechercheTypeTitle(int type, bool withSuffix) override;
  void ResetSession(bool closing) override;
  bool IsCurrentSession(WPARAM generation) override;
  // Returns true at once without waiting and ignores its argument, so the result does not show
  // that a worker has ended.
  bool WaitForWorker(int) override { return true; }
  void TimestampLog(const QString& text) override;
  void OnLoginPaneShown() override;
  QImage GetResourceBitmap(int index) override;
  QImage GetPluginBitmap(int slot) override;
  void PostQuit() override;
  void GetSaveOptions(int kind, COutputOptions& options) override;
  void PutSaveOptions(int kind, const COutputOptions& options) override;
  void DeleteSaveDefaults(int kind) override;
  void GetSaveFields(COutputOptions& options) override;
  void PutSaveFields(const COutputOptions& options) override;
  QString GetPrintTemplate(bool footer) override;
  IOutputProgress* ShowProgress(const QString& caption, const QString& text, const QString& text2,
                                int autoCloseOption) override;
  void HideProgress() override;
  void PageSetup() override;
  void ShowProgressFile(const QString& file) override;

  HRESULT RenameAblage(const QString& oldName, const QString& newName) override;
  void DeleteAblage(const QString& name) override;
  std::vector<QString> AblageNames() override;
  std::function<std::vector<QString>()> AblageNamesJob() override;
  // This job and the rename job have the signature RunFolderWork takes. They return nothing, so
  // unlike RenameAblage they cannot hand an HRESULT back to the caller.
  std::function<void()> DeleteAblageJob(const QString& name) override;
  std::function<void()> RenameAblageJob(const QString& oldName, const QString& newName) override;
  bool RunFolderWork(std::function<void()> job) override;
  // A new search session of the kind for the cost centre (the document keeps it).
  SearchRef CreateRecherche(SessionKind kind, const QString& costCentre) override;
  QString CostCentreOf(IUnknown* session) override;
  // The hit's title, as the step of its related documents is named.
  QString HitTitle(IUnknown* hit) override;
  // What the history reads of a search's relations when it takes or undoes a step.
  SearchRef SelectRange(IUnknown* search, int first, int last) override;
  SearchRef ParentTimeDistribution(IUnknown* search) override;
  SearchRef ParentCluster(IUnknown* search) override;
  // Default arguments follow the static type of the call: a caller going through the interface
  // gets the interface's defaults, so the two declarations must agree.
  bool AskAblageName(QWidget* parent, QString& name, const QString& caption = {},
                     const std::vector<QString>* stationFolders = nullptr, const QStringList* ownFolders = nullptr) override;
  bool PollerMessagesUnLock(bool lock) override;
  bool NevoErlaubt() override;
  void SetPdfQualityValue(const QString& value) override;

  bool GetRememberedLogin(bool useCommandLine, QString& user, QString& password, QString& monitoring) override;
  bool Login(const QString& user, const QString& password) override;
  bool LoginAgain() override;
  void Logout() override;
  QString LastErrorText() override;
  QString GetUserName() override;
  void SetLastUsername(const QString& user) override;
  void SetMonitoringStart(const QString& value) override { m_monitoringStart = value; }
  // Hands the value over once: after "A" was set, the first call returns "A" and leaves an empty
  // string for the next. Setting again before a take replaces the waiting value.
  QString TakeMonitoringStart() override { return std::exchange(m_monitoringStart, QString()); }
  bool PendingRequestLogin(QString& user, QString& templateKind) override;
  QString PendingRequestMessageKey() override;
  void SetPendingStart(int state, int type, const QString& term) override;
  bool OpenUrl(const QString& url) override;
  bool IsConnected() override;
  bool HasConnection() override;
  std::vector<TopTerm> TopTerms(const QString& user) override;
  // The ok flag lets the callback tell a failed read from a user who has no terms.
  bool ReadTopTermsInBackground(const QString& user,
                                std::function<void(std::vector<TopTerm> terms, bool ok)> done) override;
  std::vector<QString> ToolbarEntryTexts() override;
  QImage ToolbarImage(const QString& name) override;

 private:
  // Not owned: the application object must outlive this one.
  CZavApp& m_app;
  QString m_monitoringStart;
};
