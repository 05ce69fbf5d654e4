#pragma once
// A service object that records what it is given and answers as told, and a
// hit that hands out its prepared text when asked in the custom format.
#include "support/TrefferStub.h"
#include "middleware/interfaces/IZavHttpService.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <utility>
#include <vector>

inline QString FromBstr(BSTR text) {
  return QString::fromStdU16String(std::u16string(text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view()));
}

class CFakeHttpService : public CComObjectRootEx<CComMultiThreadModel>, public IZavHttpService {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavHttpService>>;
  static CComPtr<CComObject<CFakeHttpService>> Make() {
    CComObject<CFakeHttpService>* made = nullptr;
    CComObject<CFakeHttpService>::CreateInstance(&made);
    return CComPtr<CComObject<CFakeHttpService>>(made);
  }

  HRESULT put_m_ServiceName(BSTR name) override {
    serviceName = FromBstr(name);
    return S_OK;
  }
  HRESULT get_m_NrOfParams(LONG* count) override {
    *count = static_cast<LONG>(params.size());
    return S_OK;
  }
  HRESULT ClearParams() override {
    params.clear();
    ++clears;
    return S_OK;
  }
  HRESULT SetParam(BSTR name, BSTR value) override {
    for (auto& [n, v] : params)
      if (n == FromBstr(name)) {
        v = FromBstr(value);
        return S_OK;
      }
    params.emplace_back(FromBstr(name), FromBstr(value));
    return S_OK;
  }
  HRESULT ClearFileList() override { return S_OK; }
  HRESULT AddFile(BSTR, BSTR) override { return S_OK; }
  HRESULT CallService(LONG* code, BSTR* type, BSTR* body) override {
    ++calls;
    sentParams = params;
    *code = answerCode;
    *type = ::SysAllocString(u"text/xml");
    *body = ::SysAllocString(answerBody.toStdU16String().c_str());
    return failCall ? E_FAIL : S_OK;
  }
  HRESULT AddParamMultiple(BSTR name, BSTR value) override {
    params.emplace_back(FromBstr(name), FromBstr(value));
    return S_OK;
  }

  QString serviceName;
  std::vector<std::pair<QString, QString>> params, sentParams;
  int clears = 0, calls = 0;
  LONG answerCode = 200;
  QString answerBody = QStringLiteral("<ok/>");
  bool failCall = false;
};

class CPreparedHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  static CComPtr<CComObject<CPreparedHit>> Make(QString prepared) {
    CComObject<CPreparedHit>* made = nullptr;
    CComObject<CPreparedHit>::CreateInstance(&made);
    made->prepared = std::move(prepared);
    return CComPtr<CComObject<CPreparedHit>>(made);
  }
  HRESULT get_m_MeldungsFormat(MeldungsFormat* out) override {
    *out = format;
    return S_OK;
  }
  HRESULT put_m_MeldungsFormat(MeldungsFormat value) override {
    format = value;
    ++formatPuts;
    return S_OK;
  }
  HRESULT get_m_MetaText(LONG* out) override {
    *out = 1;
    return S_OK;
  }
  HRESULT get_m_Text(BSTR* out) override { return GetTextInFormat(format, 1, out); }
  HRESULT GetTextInFormat(MeldungsFormat asked, LONG, BSTR* out) override {
    if (failText) return E_FAIL;
    *out = ::SysAllocString((asked == TavexCustom ? prepared : QStringLiteral("plain")).toStdU16String().c_str());
    return S_OK;
  }

  QString prepared;
  MeldungsFormat format = VollFormatHTML;
  // Switches of the hit's own format: a reader on a worker makes none, as
  // the windows may show the same hit meanwhile.
  int formatPuts = 0;
  bool failText = false;
};
