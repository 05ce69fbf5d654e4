#pragma once
// CSuchzeit (coclass ZavSuchzeit): a search time, absolute or a relative
// keyword resolved anew at every read against the workstation's local clock
// (or a clock the owner gives it, such as a test's).
#include "middleware/interfaces/ZavnetClasses.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/persist/PersistStream.h"
#include "middleware/rpc/wire/SearchTimeKeywords.h"
#include "middleware/rpc/wire/WireTypes.h"

#include <functional>

// Reads the clock once per resolution: local calendar fields and weekday.
using SuchzeitClock = std::function<zav::rpc::ClockReading()>;

// The workstation's local time.
zav::rpc::ClockReading LocalClockReading();

class CSuchzeit : public CPersistStream<IZavSuchzeit>,
                  public CComObjectRootEx<CComMultiThreadModel>,
                  public CComCoClass<CSuchzeit, &CLSID_ZavSuchzeit> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuchzeit>>;

  // IZavSuchzeit
  HRESULT get_m_Tag(LONG* val) override;
  HRESULT get_m_Monat(LONG* val) override;
  HRESULT get_m_Jahr(LONG* val) override;
  HRESULT get_m_Stunde(LONG* val) override;
  HRESULT get_m_Minute(LONG* val) override;
  HRESULT get_m_CalendarWeek(LONG* val) override;
  HRESULT get_m_Quarter(LONG* val) override;
  HRESULT get_m_Halfyear(LONG* val) override;
  HRESULT get_m_Name(BSTR* val) override;
  HRESULT get_m_Kuerzel(BSTR* val) override;
  HRESULT get_m_Absolut(LONG* val) override;
  HRESULT Init(LONG jahr, LONG monat, LONG tag, LONG stunde, LONG minute) override;
  HRESULT InitRelativ(BSTR kuerzel) override;
  HRESULT Copy(IZavSuchzeit** pVal) override;
  HRESULT Compare(IZavSuchzeit* rhs, LONG* retVal) override;
  HRESULT IsIdentical(IZavSuchzeit* cmp, LONG* retVal) override;

  // The stream form after the interface identifier.
  HRESULT PersistData(IStream* pstm, LONG save) override;
  virtual HRESULT SetAbsolut(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second);

  // --- operations of the middleware -----------------------------------------
  // True for an absolute time and a resolved keyword; false (fields kept) for
  // a keyword outside the table.
  bool ResolveRelativ();
  void SetNormalized(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second);
  void SetKuerzel(const CString& kuerzel);
  // The name m_Name reports (a hit names an all-day date "GANZTÄGIG").
  void SetName(const CString& name) { m_Name = name; }
  // Year, month and day in fixed-width digits, optionally hour, minute and second.
  HRESULT InitFromText(const CString& text, LONG minuteOffset);
  HRESULT InitFromTextOrKuerzel(const CString& text, LONG minuteOffset);
  void InitFromWire(const zav::wire::_CDateTime& dateTime);
  void InitFromWireObject(const CString& date, const CString& time, char kind);
  // The keyword of a record of predefined search times; false for a keyword
  // no search time understands, which would never resolve.
  bool InitFromWireKuerzel(const zav::wire::_CRelZeitLOV& record);
  // Seconds since 1970 UTC, taken as local time; the conversion's error when it fails.
  HRESULT InitFromTime(ULONG seconds);
  int CompareTo(CSuchzeit& other);
  bool CopyTo(CSuchzeit* target) const;
  CString GetDatumText() const;
  CString GetResolvedDatumText();
  CString GetZeitText();
  CString GetKeyText();
  bool AddTimeInterval(TimeInterval interval);
  // The display name of the keyword in the language of the string table.
  static CString GetKuerzelName(const CString& kuerzel, LONG year);

  bool IsAbsolut() const { return m_Absolut; }
  bool HasTimeOfDay() const { return m_HasTime; }
  const CString& Kuerzel() const { return m_Kuerzel; }
  const CString& Name() const { return m_Name; }
  zav::rpc::SearchTimeFields Fields() const { return {m_Year, m_Month, m_Day, m_Hour, m_Minute, m_Second}; }
  // Resolutions read this clock from now on; an empty one is the local clock.
  void SetClock(SuchzeitClock clock) { m_Clock = std::move(clock); }

 private:
  LONG m_Year = 1902, m_Month = 1, m_Day = 1, m_Hour = 0, m_Minute = 0, m_Second = 0;
  CString m_Name;
  CString m_Kuerzel;
  bool m_HasTime = true;
  // Every creator initialises a search time; until then it counts as absolute.
  bool m_Absolut = true;
  SuchzeitClock m_Clock;

  template <class F>
  HRESULT Resolved(LONG* val, F&& field);
};

// The first search time whose keyword equals kuerzel exactly, or null (no reference added).
CSuchzeit* FindSuchzeitByKuerzel(const std::vector<CComPtr<CComObject<CSuchzeit>>>& times, const CString& kuerzel);
