/*
 * Turns COM-style calls on the connection and its recipients into plain return values, with a
 * failing HRESULT thrown as _com_error. Each adapter holds its object through a CComPtr, so the
 * caller may release its own reference once the adapter is made. Nothing is cached: each read
 * calls the object again.
 */
#include "app/bridges/ConnectionBridges.h"

#include "app/helpers/MiddlewareInterfaces.h"
#include "platform/com/ComError.h"

namespace {

// FAILED is true for negative codes only, so S_FALSE and other success codes pass and the caller
// goes on with its out value.
void CheckResult(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

QString FromBstr(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

class CConnectionCostCentres : public ICostCentres {
 public:
  explicit CConnectionCostCentres(IZavConnection* connection) : m_connection(connection) {}
  long GetCount() override {
    LONG count = 0;
    CheckResult(m_connection->get_m_NrOfKostenstellen(&count));
    return count;
  }
  QString GetName(long index) override {
    CComBSTR name;
    CheckResult(m_connection->get_m_Kostenstelle(static_cast<LONG>(index), &name));
    return FromBstr(name);
  }
  long Add(const QString& name) override {
    ErrorLevel level = None;
    // The temporary string lives until the whole statement ends, so the view is valid while the
    // CComBSTR is built from it. A view kept in a variable of its own would dangle.
    CheckResult(m_connection->AddKostenstelle(CComBSTR(std::u16string_view(name.toStdU16String())), &level));
    // Two kinds of outcome: a failed call throws, while the level the connection reports is
    // returned as a number.
    return level;
  }
  // An index outside the list is answered with a code that is no failure: nothing was deleted.
  long Delete(long index) override {
    ErrorLevel level = None;
    CheckResult(m_connection->DeleteKostenstelle(static_cast<LONG>(index), &level));
    return level;
  }

 private:
  CComPtr<IZavConnection> m_connection;
};

class CRecipientUserReader : public IRecipientUser {
 public:
  explicit CRecipientUserReader(IZavRecipientUser* user) : m_user(user) {}
  QString Benutzername() override { return Read(&IZavRecipientUser::get_m_Benutzername); }
  QString DisplayBenutzername() override { return Read(&IZavRecipientUser::get_m_DisplayBenutzername); }
  QString Vorname() override { return Read(&IZavRecipientUser::get_m_Vorname); }
  QString Nachname() override { return Read(&IZavRecipientUser::get_m_Nachname); }
  QString Email() override { return Read(&IZavRecipientUser::get_m_Email); }
  QString UserShortcut() override { return Read(&IZavRecipientUser::get_m_UserShortcut); }
  QString Kuerzel() override { return Read(&IZavRecipientUser::get_m_Kuerzel); }
  QString Beschreibung() override { return Read(&IZavRecipientUser::get_m_Beschreibung); }

 private:
  QString Read(HRESULT (IZavRecipientUser::*getter)(BSTR*)) {
    // A reader can be made on a null recipient; the error comes with the first read.
    if (!m_user) throw _com_error(E_POINTER);
    CComBSTR text;
    CheckResult((m_user.get()->*getter)(&text));
    return FromBstr(text);
  }
  CComPtr<IZavRecipientUser> m_user;
};

} // namespace

std::unique_ptr<ICostCentres> MakeConnectionCostCentres(IZavConnection* connection) {
  return std::make_unique<CConnectionCostCentres>(connection);
}

std::unique_ptr<IRecipientUser> MakeRecipientUserReader(IZavRecipientUser* user) {
  return std::make_unique<CRecipientUserReader>(user);
}
