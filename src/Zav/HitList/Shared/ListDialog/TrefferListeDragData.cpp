#include "HitList/Shared/ListDialog/TrefferListeDragData.h"
#include "Mail/AppEmailConnection.h"
#include "Output/BackgroundWork.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "HitList/Shared/ListDialog/ComText.h"
#include "HitList/Shared/ListDialog/MutationSelection.h"
#include "HitList/Shared/ListDialog/SelectedTreffer.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

#include "HitList/Shared/ListDialog/TrefferOutputHit.h"

#include "DragDrop/DDAttachments.h"
#include "FrameManager/AppServices.h"
#include "HitList/Control/HitListSettings.h"
#include "Output/OutputTarget.h"
#include "Send/ZorbExport.h"
#include "DragDrop/DDXmlText.h"
#include "Output/TripStringFormatterHTML.h"
#include "Output/TripStringFormatterRTF.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"

#include <QScopeGuard>
#include <QCoreApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

constexpr int kOptionDDPictureOnly = 131;
// A drag's data is made while the platform's drag or a target in another
// program waits for it. No dialog may open then: its loop would take the
// drag's next requests and could end the drag under the data being made. So
// the editions of a drag's hits are the ones the user's setting names,
// without the edition choice.
constexpr bool kAskEditions = false;
constexpr int kAppointmentsList = 2; // the kind of list in the host's option bits
constexpr int kPaneMonitoring = 8;   // the station's task list: its hits are exported as the station's

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
QString Q(const CString& text) { return QString::fromStdU16String(text.str()); }

QString HtmlEscaped(const QString& text) {
  std::u16string out;
  CTripStringFormatterHTML::AppendEscaped(out, text.toStdU16String());
  return Q(out);
}

QString HtmlDocument(const QString& body) {
  return u"<html><head><meta charset=\"utf-8\"></head><body>"_qs + body + u"</body></html>"_qs;
}

QString FieldText(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  return hit && SUCCEEDED((hit->*get)(&text)) ? TextOfBstr(text) : QString();
}

bool HitHasPicture(IZavTreffer* hit) {
  for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit)) {
    const QString formats = AttachmentFormats(attachment);
    if (formats.contains(u"RMINP") || formats.contains(u"SNAPS") || formats.contains(u"VOLLB")) return true;
  }
  return false;
}

TLChoiceList ChoicesOf(const DDVariantList& variants) {
  TLChoiceList choices;
  for (const auto& [hit, key] : variants) choices.push_back({hit, key});
  return choices;
}

// The edition table of the list's own choice, inside the drop's user options.
class CTrefferListeVariantSelector : public IDDVariantSelector {
 public:
  CTrefferListeVariantSelector(const DDVariantList& variants, QWidget* parent)
      : m_list(ChoicesOf(variants)), m_control(new CDlgMutationSelectCtrl(m_list, false, parent)) {}
  ~CTrefferListeVariantSelector() override { delete m_control.data(); } // it refers to m_list
  CTrefferListeVariantSelector(const CTrefferListeVariantSelector&) = delete;
  CTrefferListeVariantSelector& operator=(const CTrefferListeVariantSelector&) = delete;

  QWidget* Widget() override { return m_control; }
  void EnableControls(bool enable) override {
    if (m_control) m_control->EnableControls(enable);
  }
  void CollectSelection(DDVariantList& list) override {
    if (!m_control) return;
    m_control->SaveSelection(); // the mode goes to the user's options, the keys into m_list
    list.clear();
    for (const TLEditionChoice& choice : m_list) list.emplace_back(choice.hit, choice.key);
  }

 private:
  TLChoiceList m_list;
  QPointer<CDlgMutationSelectCtrl> m_control;
};

} // namespace

CTrefferListeDragData::CTrefferListeDragData(CZavTrefferListeDlg& dialog) : m_dialog(dialog) {}

void CTrefferListeDragData::StartDrag(QWidget* source, IZavTreffer* clicked) {
  m_render.SetSettings(LoadDDSettings());
  CDDOptions options;
  IAppCore* app = AppCore();
  const bool pictureOnly = app && app->Parameters().Get_DWORD(kOptionDDPictureOnly) != 0;
  if (pictureOnly && HitHasPicture(clicked)) {
    // The pictures of the selected hits in place of their texts.
    options.optionWord = dd::kPicture;
    options.pictureFormat = dd::kSnapshot;
    options.mode = dd::kModeItems;
    std::vector<CDDItem> items;
    for (const CComPtr<IZavTreffer>& hit : GetSelectedTreffer(0, nullptr)) {
      const auto attachments = AttachmentsOf(hit);
      if (!attachments.empty() && HitHasPicture(hit)) items.push_back({attachments.front(), hit, {}, {}});
    }
    m_render.SetItems(std::move(items));
  } else {
    options.optionWord = dd::kFullText | dd::kRtf;
    options.pictureFormat = dd::kSnapshot;
    options.mode = dd::kModeHitList;
    m_render.SetItems({});
  }
  m_render.SetOptions(options);
  m_render.SetTreffer(clicked);
  m_render.SetDataProvider(this);
  m_render.SetDragPending(true);
  // The hit stays set: a target of another program may ask for the data
  // after the drag's loop has ended.
  m_render.StartDrag(source);
}

// With or without editions (the flag), the editions of the user's setting: none is asked for.
std::vector<CComPtr<IZavTreffer>> CTrefferListeDragData::GetSelectedTreffer(int, DDVariantList* variants) {
  if (variants) {
    // The drop asks for the variants itself: the hits as listed, and once
    // one of them has variants every selected hit is offered, as in the
    // list's own edition choice.
    m_dialog.CollectSelectedList(1, true, false, true, nullptr);
    if (!m_dialog.GetSelectedTreffers(1).empty())
      for (const CComPtr<IZavTreffer>& hit : m_dialog.CollectedTreffer()) variants->emplace_back(hit, QString());
    return m_dialog.CollectedTreffer();
  }
  m_dialog.CollectSelectedList(1, true, kAskEditions, true, nullptr);
  return m_dialog.CollectedTreffer();
}

std::unique_ptr<IDDVariantSelector> CTrefferListeDragData::CreateVariantSelector(const DDVariantList& variants,
                                                                                  QWidget* parent) {
  return std::make_unique<CTrefferListeVariantSelector>(variants, parent);
}

HWND CTrefferListeDragData::GetSourceHwnd() { return zui::windowId(&m_dialog); }

bool CTrefferListeDragData::GetListText(DDTexts& out) {
  // Where the list shows pictures (one hit's attachments, the full view) the
  // title texts are the shown picture: the presentation copies it itself.
  if (const int mode = m_dialog.GetDisplayMode(); mode == 3 || mode == 5) {
    CTLControlBase* shown = m_dialog.Active();
    return shown && shown->CopyPictureToClipboard();
  }
  if (m_dialog.CollectSelectedList(1, true, false, true, nullptr) <= 0) return false;
  std::vector<CZavTrefferListeDlg::TLOutputRow> rows;
  std::vector<TLOutputColumn> columns;
  m_dialog.BuildColumnTexts(rows, columns);
  CTripStringFormatterRTF rtf;
  std::u16string document;
  rtf.GetRtfHeader(document);
  QString plain, html = u"<table>"_qs;
  for (const CZavTrefferListeDlg::TLOutputRow& row : rows)
    for (const std::vector<CTripString>& cells : row) {
      QStringList texts;
      html += u"<tr>"_qs;
      for (const CTripString& cell : cells) {
        texts << Q(cell.ToPlainText(TRIP_PLAIN_LF)).simplified();
        html += u"<td>"_qs + HtmlEscaped(texts.back()) + u"</td>"_qs;
      }
      html += u"</tr>"_qs;
      plain += texts.join(u'\t') + u'\n';
      // Column widths: the list's where they match the cells, else even ones.
      std::vector<TripColumn> tripColumns;
      for (std::size_t i = 0; i < cells.size(); ++i)
        tripColumns.push_back({i < columns.size() && columns.size() == cells.size()
                                   ? CString(columns[i].name.toStdU16String())
                                   : CString(),
                               i < columns.size() && columns.size() == cells.size() ? columns[i].width : 100});
      rtf.CalcTableColumnsTwips(TripRowGroups{TripRows{cells}}, tripColumns);
      std::u16string line;
      rtf.GetRtfTableRow(line, cells, tripColumns, 0, false);
      document += line;
    }
  document += u'}';
  out.plain += plain;
  out.rtf += Q(document);
  out.html += HtmlDocument(html + u"</table>"_qs);
  out.xml = TitleXml(out.plain);
  return true;
}

bool CTrefferListeDragData::GetFullText(DDTexts& out, const DDVariantList& variants) {
  // Variants the drop's user options picked are taken as they are; without
  // them the editions the user's setting names.
  TLChoiceList choices = ChoicesOf(variants);
  if (m_dialog.CollectSelectedList(1, true, !variants.empty() || kAskEditions, true,
                                   variants.empty() ? nullptr : &choices) <= 0)
    return false;
  const auto& hits = m_dialog.CollectedTreffer();
  CTripStringFormatterRTF rtf;
  // The first hit's format decides the font: a fixed-width text keeps its columns.
  MeldungsFormat format{};
  if (!hits.empty() && hits.front() && SUCCEEDED(hits.front()->get_m_MeldungsFormat(&format)))
    rtf.m_nMessageFormat = static_cast<int>(format);
  CTripStringFormatterHTML htmlFormatter;
  std::u16string document;
  rtf.GetRtfHeader(document);
  QString plain, html;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const bool last = i + 1 == hits.size();
    const CString text(FieldText(hits[i], &IZavTreffer::get_m_Text).toStdU16String());
    CTripString parsed;
    parsed.Parse(text, &rtf);
    plain += Q(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF | (last ? 0 : TRIP_PLAIN_SEPARATOR)));
    std::u16string body;
    rtf.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS | (last ? 0 : RTF_SEPARATOR), kTripFontProportional,
                   CString());
    document += body;
    CTripString forHtml;
    forHtml.Parse(text, &htmlFormatter);
    std::u16string htmlBody;
    htmlFormatter.GetHtmlBody(htmlBody, forHtml, false, false);
    html += Q(htmlBody) + (last ? QString() : u"<hr>"_qs);
  }
  document += u'}';
  out.plain += plain;
  out.rtf += Q(document);
  out.html += HtmlDocument(html);
  return true;
}

bool CTrefferListeDragData::AppointmentsList() {
  return ((m_dialog.GetFullViewFlags() >> 4) & 0xF) == kAppointmentsList;
}

std::optional<std::vector<std::optional<QString>>> CTrefferListeDragData::AskAssetService(
    std::vector<CComPtr<IZavTreffer>> hits, std::function<DDAssetParams(IZavTreffer*)> paramsOf) {
  DDAssetCall call = m_assetCall;
  if (!call) {
    IZavConnection* connection = m_dialog.Connection();
    if (!connection) return std::nullopt; // no service to ask: the format is refused
    call = AssetServiceCall(CComPtr<IZavConnection>(connection));
  }
  // Owned by the work: a work too slow for the target ends on its own, and
  // what it still makes goes unread.
  struct Asked {
    std::vector<CComPtr<IZavTreffer>> hits;
    std::vector<std::optional<QString>> answers;
    std::atomic<bool> stop{false};
  };
  auto asked = std::make_shared<Asked>();
  asked->hits = std::move(hits);
  const ProviderWorkEnd end =
      m_render.RunProviderWork([asked, call = std::move(call), paramsOf = std::move(paramsOf)] {
        for (const CComPtr<IZavTreffer>& hit : asked->hits) {
          if (asked->stop) return;
          QString out;
          if (call(hit, paramsOf(hit), out)) asked->answers.emplace_back(std::move(out));
          else asked->answers.emplace_back(std::nullopt);
        }
      });
  if (end != ProviderWorkEnd::Done) {
    asked->stop = true;
    return std::nullopt;
  }
  return std::move(asked->answers);
}

bool CTrefferListeDragData::GetTrefferXml(QString& out) {
  if (m_dialog.CollectSelectedList(1, true, kAskEditions, true, nullptr) <= 0) return false;
  const bool appointments = AppointmentsList();
  const auto answers = AskAssetService(m_dialog.CollectedTreffer(), [appointments](IZavTreffer* hit) {
    return InstructionParams(hit, false, appointments);
  });
  if (!answers) return false;
  out = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<documents>\n"_qs;
  for (const std::optional<QString>& fragment : *answers)
    if (fragment) out += *fragment; // a failed call adds nothing
  out += u"</documents>"_qs;
  return true;
}

QString CTrefferListeDragData::GetTrefferXmlFile(IZavTreffer* hit) {
  if (!hit) return {};
  const auto answers = AskAssetService({CComPtr<IZavTreffer>(hit)},
                                       [](IZavTreffer* one) { return InstructionParams(one, true, false); });
  return answers && !answers->empty() && answers->front() ? *answers->front() : QString();
}

QString CTrefferListeDragData::GetDownloadUrl(IZavTreffer* hit, bool withPicture) {
  if (!hit) return {};
  const auto answers = AskAssetService({CComPtr<IZavTreffer>(hit)},
                                       [withPicture](IZavTreffer* one) { return DownloadUrlParams(one, withPicture); });
  return answers && !answers->empty() && answers->front() ? *answers->front() : QString();
}

bool CTrefferListeDragData::GetBrantelXml(QString& out) {
  if (m_dialog.CollectSelectedList(1, true, kAskEditions, true, nullptr) <= 0) return false;
  // The editorial system's task text of the hits, as its export writes it:
  // a task's own, else the export service's answer for the other hits. The
  // export writes its files into the private temporary folder only (the
  // drop itself is the hand-over: nothing goes into the import folder, and
  // the editorial program is not started), and they go once read.
  struct Made {
    std::vector<CComPtr<IZavTreffer>> hits;
    CComPtr<IZavConnection> connection;
    ZorbExportSettings settings;
    QString text;
  };
  auto made = std::make_shared<Made>();
  made->hits = m_dialog.CollectedTreffer();
  made->connection = m_dialog.Connection();
  made->settings = ZorbExportSettings::FromProgram(HitListSettings().IsKiv(), m_dialog.GetRechercheType() == kPaneMonitoring,
                                                   m_dialog.OwnStationShortcut());
  // The service waits on the server: on a worker, never in the drop's request itself.
  const ProviderWorkEnd end = m_render.RunProviderWork([made] {
    CZorbExport exporter(made->settings);
    // The written files go however the export ends, a throw of any kind included.
    const auto deletesOnExit = qScopeGuard([&exporter] { exporter.DeleteTempFiles(); });
    std::vector<IZavTreffer*> hits(made->hits.begin(), made->hits.end());
    try {
      exporter.Export(made->connection, hits, nullptr, ZEKAdd, false, false);
    } catch (const _com_error&) {
      // No text from the service: the tasks' own texts, if any, still go.
    }
    if (!exporter.m_taskTexts.isEmpty()) made->text = exporter.m_taskTexts.front();
  });
  // An export that did not end (or broke) fails the request: the drop goes
  // with no half-made text. One without a task text goes without it.
  if (end != ProviderWorkEnd::Done) return false;
  if (!made->text.isEmpty()) out = made->text;
  return true;
}

namespace {

constexpr UINT kStringMailNotDropped = 22186;

QString HitText(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  return hit && SUCCEEDED((hit->*get)(&text)) ? TextOfBstr(text) : QString();
}

} // namespace

bool CTrefferListeDragData::IsMailHit(IZavTreffer* hit) {
  trefferTyp type{};
  if (!hit || FAILED(hit->get_m_Typ(&type)) || type != EMail) return false;
  return !HitText(hit, &IZavTreffer::get_m_EMailMessageId).isEmpty() && AppEmailConnection(true) != nullptr;
}

bool CTrefferListeDragData::WriteMailFile(IZavTreffer* hit, const QString& path) {
  const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(true);
  if (!connection || !hit) return false;
  const QString id = HitText(hit, &IZavTreffer::get_m_EMailMessageId);
  const QString mailbox = HitText(hit, &IZavTreffer::get_m_EMailMailBox);
  // The mail server is asked on a mail worker while the target's request waits.
  const std::optional<QString> error = RunAnswering<QString>(
      [connection, id, mailbox, path](const std::atomic<bool>&) {
        QString why;
        return connection->SaveHitToMsg(id, mailbox, path, &why).isEmpty() ? why : QString();
      },
      {}, [](std::function<void()> body) { return RunMailWork(std::move(body)); });
  if (error && error->isEmpty()) return true;
  const QString text = zui::loadString(kStringMailNotDropped).arg(error ? *error : QStringLiteral("no mail worker"));
  if (notifyMailNotDropped) notifyMailNotDropped(text);
  // Told once the drag is over, not inside the target's request.
  else QTimer::singleShot(0, qApp, [text] { zui::messageBox(nullptr, text, {}, MB_OK | MB_ICONERROR); });
  return false;
}

QString CTrefferListeDragData::GetDropFileBase(IZavTreffer* hit) {
  if (!hit) return {};
  COutputOptions options;
  AppServices().GetSaveFields(options);
  COutputTarget target(options);
  CTrefferOutputHit output{CComPtr<IZavTreffer>(hit)};
  const CString name = target.MakeExportFileName(CString(), &output);
  // A drop has no saved file whose name the settings could take: where no
  // other field names the hit, its title does.
  const QString base = QString::fromStdU16String(name.str());
  return base == u"Anhang" || base == u"Anhang - %s" ? QString() : base;
}

IDDDataProvider* CZavTrefferListeDlg::GetDragDataProvider() {
  if (!m_DragData) m_DragData = std::make_shared<CTrefferListeDragData>(*this);
  return m_DragData.get();
}

void CZavTrefferListeDlg::StartTrefferDrag(QWidget* source, int hitIndex) {
  if (!m_DragData) m_DragData = std::make_shared<CTrefferListeDragData>(*this);
  m_DragData->StartDrag(source, GetTrefferFromSearch(hitIndex));
}
