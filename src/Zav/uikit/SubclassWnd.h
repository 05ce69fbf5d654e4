#pragma once
// Hooks on an existing window for objects that are not windows themselves.
// Several objects may hook one window; they form a chain per window (the one
// hooked last sees each event first) and the window gets one shared event
// filter, installed with the first hook and removed with the last. When the
// window dies every object of its chain is unhooked, so none keeps a dead
// pointer. User-interface thread only.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

class CSubclassWnd {
 public:
  CSubclassWnd() = default;
  virtual ~CSubclassWnd();
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // Hooks this object into window's chain, or unhooks it with null. An
  // object hooks one window at a time: hooking it again first unhooks it.
  bool SubclassHwnd(QWidget* window);
  QWidget* HookedWindow() const { return m_hWnd; }

  // Answers one event of the hooked window; true when it is consumed (the
  // window's own handling is skipped). The base hands it down the chain.
  virtual bool WindowProc(QEvent* event);

 protected:
  // From inside WindowProc: hands the event now being handled down the chain.
  bool Default();

 private:
  friend class CSubclassWndMap;
  QWidget* m_hWnd = nullptr;
  CSubclassWnd* m_pNext = nullptr;
};

// Window → the first object of its chain (the one hooked last). Does not own
// the objects.
class CSubclassWndMap : public QObject {
 public:
  CSubclassWnd* Lookup(const QWidget* window) const;
  bool IsEmpty() const { return m_chains.empty(); }

  // The shared procedure of every hooked window: false (not consumed) for a
  // window without a chain.
  bool SubclassWndProc(QWidget* window, QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CSubclassWnd;
  struct Chain {
    CSubclassWnd* first = nullptr;
    QMetaObject::Connection destroyed;
  };
  void Hook(CSubclassWnd* object, QWidget* window);
  void Unhook(CSubclassWnd* object);
  void WindowDestroyed(QObject* window);
  std::unordered_map<const QObject*, Chain> m_chains;
};

// The one map of the process, built on first use.
CSubclassWndMap& GetSubclassWndMap();
