#pragma once
// An event-date hit with its own source and time, and a progress window
// that records what it shows and cancels when told.
#include "Output/OutputServices.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "support/TrefferStub.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

class CFakeEventTime : public CComObjectRootEx<CComMultiThreadModel>, public IZavSuchzeit {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuchzeit>>;
  HRESULT get_m_Tag(LONG* v) override { return *v = day, S_OK; }
  HRESULT get_m_Monat(LONG* v) override { return *v = month, S_OK; }
  HRESULT get_m_Jahr(LONG* v) override { return *v = year, S_OK; }
  HRESULT get_m_Stunde(LONG* v) override { return *v = hour, S_OK; }
  HRESULT get_m_Minute(LONG* v) override { return *v = minute, S_OK; }
  HRESULT get_m_CalendarWeek(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Quarter(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Halfyear(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Name(BSTR* v) override { return *v = ::SysAllocString(name.toStdU16String().c_str()), S_OK; }
  HRESULT get_m_Kuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Absolut(LONG*) override { return E_NOTIMPL; }
  HRESULT Init(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT InitRelativ(BSTR) override { return E_NOTIMPL; }
  HRESULT Copy(IZavSuchzeit**) override { return E_NOTIMPL; }
  HRESULT Compare(IZavSuchzeit*, LONG*) override { return E_NOTIMPL; }
  HRESULT IsIdentical(IZavSuchzeit*, LONG*) override { return E_NOTIMPL; }
  LONG day = 5, month = 3, year = 2027, hour = 19, minute = 30;
  QString name;
};

class CFakeSource : public CComObjectRootEx<CComMultiThreadModel>, public IZavQuelle {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavQuelle>>;
  HRESULT get_m_QuellenTyp(QuellenTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_Kuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Titelanzeige(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Bezeichnung(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_VerfuegbarkeitFrom(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_VerfuegbarkeitTo(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Berechtigt(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Typ(char* v) override { return *v = type, S_OK; }
  HRESULT get_m_Medium(trefferTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_Hidden(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Icon(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_PreisInfo(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfRessorts(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Ressort(LONG, IZavDBEntry**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMetaRessorts(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_MetaRessort(LONG, IZavDBEntry**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfServiceMeldungRessorts(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_ServiceMeldungRessort(LONG, IZavDBEntry**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMutationen(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Mutation(LONG, IZavDBEntry**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfFields(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Field(LONG, IZavDBEntry**) override { return E_NOTIMPL; }
  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT IsDirty() override { return E_NOTIMPL; }
  HRESULT Load(IStream*) override { return E_NOTIMPL; }
  HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT PersistData(IStream*, LONG) override { return E_NOTIMPL; }
  char type = 'T';
};

class CFakeEventHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  static CComPtr<CComObject<CFakeEventHit>> Make(const QString& title, const QString& key) {
    CComObject<CFakeEventHit>* made = nullptr;
    CComObject<CFakeEventHit>::CreateInstance(&made);
    made->title = title;
    made->key = key;
    CComObject<CFakeEventTime>::CreateInstance(&made->time);
    made->timeRef = made->time;
    CComObject<CFakeSource>::CreateInstance(&made->source);
    made->sourceRef = made->source;
    return CComPtr<CComObject<CFakeEventHit>>(made);
  }
  HRESULT get_m_Titel(BSTR* v) override { return Text(title, v); }
  HRESULT get_m_UniKey(BSTR* v) override { return Text(key, v); }
  HRESULT get_m_MeldungsKey(BSTR* v) override { return Text(key, v); }
  HRESULT get_m_Ort(BSTR* v) override { return Text(place, v); }
  HRESULT get_m_Veranstaltungsart(BSTR* v) override { return Text(kind, v); }
  HRESULT get_m_Time(IZavSuchzeit** v) override {
    if (!withTime) return *v = nullptr, S_OK;
    return timeRef.CopyTo(v);
  }
  HRESULT get_m_Quelle(IZavQuelle** v) override { return sourceRef.CopyTo(v); }
  HRESULT get_m_MeldungsFormat(MeldungsFormat* v) override { return *v = format, S_OK; }
  HRESULT get_m_MetaText(LONG* v) override { return *v = meta, S_OK; }
  // The message text, as the server would give it; who asked is kept.
  HRESULT GetTextInFormat(MeldungsFormat asked, LONG askedMeta, BSTR* v) override {
    std::lock_guard lock(readMutex);
    reads.push_back({asked, askedMeta, std::this_thread::get_id()});
    if (throwOnText) throw std::bad_alloc();
    return Text(text, v);
  }

  struct Read {
    MeldungsFormat format;
    LONG meta;
    std::thread::id thread;
  };
  QString title, key, place = QStringLiteral("Berlin"), kind = QStringLiteral("Konzert"), text;
  MeldungsFormat format = VollFormat;
  LONG meta = 1;
  std::mutex readMutex;
  std::vector<Read> reads;
  bool throwOnText = false;
  bool withTime = true;
  CComObject<CFakeEventTime>* time = nullptr;
  CComObject<CFakeSource>* source = nullptr;

 private:
  static HRESULT Text(const QString& text, BSTR* out) {
    *out = ::SysAllocString(text.toStdU16String().c_str());
    return S_OK;
  }
  CComPtr<IZavSuchzeit> timeRef;
  CComPtr<IZavQuelle> sourceRef;
};

class CRecordingProgress : public IOutputProgress {
 public:
  bool IsCancelled() override { return ++asked > cancelAfter; }
  // Cancel as the window's thread polls it; a worker may wait until it was asked twice.
  bool CancelPressed() const override {
    if (!pressed.load()) return false;
    {
      std::lock_guard lock(pollMutex);
      ++pressedPolls;
    }
    polled.notify_all();
    return true;
  }
  bool WaitForPressedPolls(int n) const {
    std::unique_lock lock(pollMutex);
    return polled.wait_for(lock, std::chrono::seconds(20), [&] { return pressedPolls >= n; });
  }
  std::atomic<bool> pressed{false};
  mutable std::mutex pollMutex;
  mutable std::condition_variable polled;
  mutable int pressedPolls = 0;
  void SetTextAndPosition(const QString& text, int position) override {
    texts << text;
    positions.push_back(position);
    maxDepth = std::max(maxDepth, ++depth);
    if (onStep) onStep(); // a real window lets events through here
    --depth;
  }
  std::function<void()> onStep;
  int depth = 0, maxDepth = 0;
  int asked = 0;
  int cancelAfter = 1 << 30;
  QStringList texts;
  std::vector<int> positions;
};
