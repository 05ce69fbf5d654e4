#pragma once
// The hit-list dialog as the data provider of a drag: the selected rows as
// a table, the full texts of the selected hits, their XML and the source
// window, each built only when the renderer asks. It also starts the drag
// of the dialog's lists with the options of a hit-list drag.
#include "DragDrop/DDDataProvider.h"
#include "DragDrop/DDRender.h"

#include <functional>

class CZavTrefferListeDlg;
class QWidget;

// The asset service's instruction text for a hit, the hit XML's fragment;
// false when the call failed (the hit then adds nothing). params: the
// request's parameters in order.
using DDInstructionCall =
    std::function<bool(IZavTreffer* hit, const std::vector<std::pair<QString, QString>>& params, QString& out)>;

class CTrefferListeDragData : public IDDDataProvider {
 public:
  explicit CTrefferListeDragData(CZavTrefferListeDlg& dialog);

  // Starts a drag of the selected hits from the presentation; clicked: the hit under the mouse.
  void StartDrag(QWidget* source, IZavTreffer* clicked);
  CDDRender& Renderer() { return m_render; }
  // Replaces the asset service's call (tests); without one each hit gives a
  // document of its own key, title and text.
  void SetInstructionCall(DDInstructionCall call) { m_instructions = std::move(call); }

  bool GetListText(DDTexts& out) override;
  bool GetFullText(DDTexts& out, const DDVariantList& variants) override;
  bool GetTrefferXml(QString& out) override;
  QString GetTrefferXmlFile(IZavTreffer* hit) override;
  std::vector<CComPtr<IZavTreffer>> GetSelectedTreffer(int flag, DDVariantList* variants) override;
  // The list's own edition table, on the drop's variant pairs.
  std::unique_ptr<IDDVariantSelector> CreateVariantSelector(const DDVariantList& variants, QWidget* parent) override;
  HWND GetSourceHwnd() override;
  bool GetBrantelXml(QString& out) override;
  QString GetDropFileBase(IZavTreffer* hit) override;
  // An e-mail hit with a message id, while the program has a mail connection.
  bool IsMailHit(IZavTreffer* hit) override;
  bool WriteMailFile(IZavTreffer* hit, const QString& path) override;
  // Tells the user of a mail that could not be dropped (tests record it; a message box otherwise).
  std::function<void(const QString& text)> notifyMailNotDropped;

 private:
  // The request parameters of one hit (single: with the XML header).
  std::vector<std::pair<QString, QString>> InstructionParams(IZavTreffer* hit, bool single);
  bool Instructions(IZavTreffer* hit, bool single, QString& out);

  CZavTrefferListeDlg& m_dialog;
  CDDRender m_render;
  DDInstructionCall m_instructions;
};
