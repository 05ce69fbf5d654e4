/*
 * Turns a page's enumerator into a new page that the caller owns. COptionPageBase keeps the
 * context as a reference, so the context has to outlive any page built on that class.
 */
#include "Options/OptionPageFactory.h"

#include "Options/OptAblage.h"
#include "Options/OptAlarm.h"
#include "Options/OptColors.h"
#include "Options/OptDesign.h"
#include "Options/OptFonts.h"
#include "Options/OptFtp.h"
#include "Options/OptGeneral.h"
#include "Options/OptMessage.h"
#include "Options/OptNevo.h"
#include "Options/OptStart.h"
#include "Options/OptTrefferliste.h"
#include "Options/OptTrefferlisteDisplay.h"
#include "Options/OptionsContext.h"

std::unique_ptr<IOptionPage> MakeOptionPage(OptionPage page, const COptionsContext& context) {
  switch (page) {
    case OptionPage::General: return std::make_unique<COptGeneral>(context);
    case OptionPage::Start: return std::make_unique<COptStart>(context);
    case OptionPage::Alarm: return std::make_unique<COptAlarm>(context);
    case OptionPage::Ablage: return std::make_unique<COptAblage>(context);
    case OptionPage::Trefferliste: return std::make_unique<COptTrefferliste>(context);
    case OptionPage::TrefferlisteDisplay: return std::make_unique<COptTrefferlisteDisplay>(context);
    case OptionPage::Message: return std::make_unique<COptMessage>(context);
    case OptionPage::Colors: return std::make_unique<COptColors>(context);
    case OptionPage::Fonts: return std::make_unique<COptFonts>(context);
    case OptionPage::Ftp: return std::make_unique<COptFtp>(context);
    case OptionPage::Design: return std::make_unique<COptDesign>(context);
    case OptionPage::Nevo: return std::make_unique<COptNevo>(context);
    // Named although they make nothing: without a default label, a compiler can warn when an
    // enumerator added later has no case here.
    case OptionPage::DragDrop:
    case OptionPage::Count: break;
  }
  // Reached by the two cases above and by a value outside the enumeration, so the caller has to
  // test the result.
  return nullptr;
}
