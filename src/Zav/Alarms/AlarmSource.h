#pragma once
// What an alarm manager reads of the search it watches: its hit count, one
// hit's texts and filter, and the lock that keeps the middleware's poller
// from changing the search while a hit is handled. CSucheAlarmSource reads
// a middleware search; tests give hits of their own.
#include "app/events/SucheEventHandler.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <optional>

struct AlarmHit {
  CComPtr<IZavTreffer> treffer; // null where the hit is no middleware object
  QString key;                  // the message key
  QString title;                // message markup
  std::optional<QString> preview; // none: the hit delivers no preview
  QString note;                 // the monitoring note (inbox hits)
  QString filterName;
  LONG filterTyp = AFTNotValid;
};

class IAlarmSource {
 public:
  virtual ~IAlarmSource() = default;
  virtual int Count() = 0;
  // The hit at the index; none outside the search or when it cannot be read.
  virtual std::optional<AlarmHit> Hit(int index) = 0;
  // Holds the poller's messages back (lock) or lets them go: true when done.
  // Taking them never waits for a poller that is delivering: false then,
  // and the caller goes on without the hold (and gives nothing back).
  virtual bool LockPoller(bool lock) = 0;
  // The search's recherche id (the application filters alarm events by it).
  virtual LONG RechercheId() = 0;
  // The preview kind the search loads its hits with.
  virtual void SetWantVorschau(int kind) = 0;
  // The middleware's search, null where there is none.
  virtual IZavSuche* Suche() = 0;
};

class IZavConnection;

// A middleware search; the poller lock through its connection. Advised, it
// hands the search's alarm and inbox events to the owner (the application,
// which posts them to the main window) until it goes.
class CSucheAlarmSource : public IAlarmSource {
 public:
  // readNote: the hits' monitoring notes are read (the inbox; asked of the server).
  CSucheAlarmSource(IZavSuche* suche, IZavConnection* connection, bool readNote = false);
  ~CSucheAlarmSource() override;
  // False when the search's events cannot be advised.
  bool Advise(ISucheEventOwner* owner);
  int Count() override;
  std::optional<AlarmHit> Hit(int index) override;
  bool LockPoller(bool lock) override;
  LONG RechercheId() override;
  void SetWantVorschau(int kind) override;
  IZavSuche* Suche() override { return m_suche; }

 private:
  CComPtr<IZavSuche> m_suche;
  CComPtr<IZavConnection> m_connection;
  CComPtr<CComObject<CZavSucheEventHandler>> m_sink;
  bool m_advised = false;
  bool m_readNote = false;
};
