#pragma once
// The hit-list dialog as the data provider of a drag: the selected rows as
// a table, the full texts of the selected hits, their XML and download
// address from the asset service, and the source window, each built only
// when the renderer asks. It also starts the drag of the dialog's lists
// with the options of a hit-list drag.
#include "DragDrop/DDDataProvider.h"
#include "DragDrop/DDRender.h"
#include "HitList/Shared/ListDialog/DragAssetService.h"

#include <functional>
#include <optional>

class CZavTrefferListeDlg;
class QWidget;

class CTrefferListeDragData : public IDDDataProvider {
 public:
  explicit CTrefferListeDragData(CZavTrefferListeDlg& dialog);

  // Starts a drag of the selected hits from the presentation; clicked: the hit under the mouse.
  void StartDrag(QWidget* source, IZavTreffer* clicked);
  CDDRender& Renderer() { return m_render; }
  // Replaces the asset service's requests (tests); without a call of its own
  // the dialog asks the service through its connection.
  void SetAssetServiceCall(DDAssetCall call) { m_assetCall = std::move(call); }

  bool GetListText(DDTexts& out) override;
  bool GetFullText(DDTexts& out, const DDVariantList& variants) override;
  bool GetTrefferXml(QString& out) override;
  QString GetTrefferXmlFile(IZavTreffer* hit) override;
  std::vector<CComPtr<IZavTreffer>> GetSelectedTreffer(int flag, DDVariantList* variants) override;
  // The list's own edition table, on the drop's variant pairs.
  std::unique_ptr<IDDVariantSelector> CreateVariantSelector(const DDVariantList& variants, QWidget* parent) override;
  HWND GetSourceHwnd() override;
  bool GetBrantelXml(QString& out) override;
  QString GetDownloadUrl(IZavTreffer* hit, bool withPicture) override;
  QString GetDropFileBase(IZavTreffer* hit) override;
  // An e-mail hit with a message id, while the program has a mail connection.
  bool IsMailHit(IZavTreffer* hit) override;
  bool WriteMailFile(IZavTreffer* hit, const QString& path) override;
  // Tells the user of a mail that could not be dropped (tests record it; a message box otherwise).
  std::function<void(const QString& text)> notifyMailNotDropped;

 private:
  // The service's answers for the hits in order (none for a request that
  // did not succeed), asked on a worker while the target waits, each with
  // the parameters paramsOf gives (read there too: a hit's attachments may
  // come from the server); none at all when there is no service to ask or
  // the answers did not come in time.
  std::optional<std::vector<std::optional<QString>>> AskAssetService(
      std::vector<CComPtr<IZavTreffer>> hits, std::function<DDAssetParams(IZavTreffer*)> paramsOf);
  bool AppointmentsList();

  CZavTrefferListeDlg& m_dialog;
  CDDRender m_render;
  DDAssetCall m_assetCall;
};
