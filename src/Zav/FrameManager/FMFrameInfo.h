#pragma once
// The layout tree of one screen: pane dialogs at the leaves, two-pane
// splitters at the inner nodes. Built in code, instantiated once from its
// root; the nodes then find panes, move them between trees, re-parent the
// tree and store its state. Windows come from and go back to a factory.
#include "FrameManager/PaneTitleProperties.h"
#include "uikit/Archive.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>

class CFMFrameBase;
class CFMDialogBase;
class CFMSplitterBase;
class CFMPaneTitleWnd;

class IFrameFactory {
 public:
  virtual ~IFrameFactory() = default;
  // A pane dialog or splitter object for the frame id, or null.
  virtual QWidget* CreateFrame(int frameId) = 0;
  // Takes the object back; whether it is destroyed is the factory's choice.
  virtual void DestroyFrame(QWidget* object, int frameId) = 0;
};

constexpr int kDestroyedNodeId = -4711;

class CFMFrameInfo {
 public:
  CFMFrameInfo(int nodeId, const QString& name, IFrameFactory* factory, int frameId);
  virtual ~CFMFrameInfo();
  CFMFrameInfo(const CFMFrameInfo&) = delete;
  CFMFrameInfo& operator=(const CFMFrameInfo&) = delete;

  virtual CFMFrameBase* Create(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame) = 0;
  virtual QWidget* GetWindow() const = 0;
  virtual CFMFrameBase* GetFrame() const = 0;
  virtual void Attach(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame, QWidget* parentWnd) = 0;
  virtual CFMFrameInfo* FindById(int nodeId);
  virtual CFMFrameInfo* FindByFrameId(int frameId);
  virtual bool ContainsWnd(const QWidget* window) const;
  virtual bool Store(CArchive& ar, bool withPaneState, bool withLayout) = 0;
  virtual bool Load(CArchive& ar) = 0;
  virtual bool UpdateAppearance() { return true; }
  virtual void SetTitleWnd(CFMPaneTitleWnd* title) { m_titleWnd = title; }
  // Takes ownership; the previous properties are deleted.
  virtual void SetTitleProperties(CFMPaneTitleProperties* properties);

  int GetNodeId() const { return m_nodeId; }
  const QString& GetName() const { return m_name; }
  int GetFrameId() const { return m_frameId; }
  IFrameFactory* GetFactory() const { return m_factory; }
  QWidget* GetParentWnd() const { return m_parentWnd; }
  CFMPaneTitleProperties* GetTitleProperties() const { return m_titleProperties.get(); }
  CFMPaneTitleWnd* GetTitleWnd() const { return m_titleWnd; }

 protected:
  int m_nodeId;
  QString m_name;
  IFrameFactory* m_factory;
  int m_frameId;
  QPointer<QWidget> m_parentWnd;
  std::unique_ptr<CFMPaneTitleProperties> m_titleProperties;
  CFMPaneTitleWnd* m_titleWnd = nullptr;
};

class CFMFrameInfoDialog : public CFMFrameInfo {
 public:
  CFMFrameInfoDialog(int nodeId, const QString& name, IFrameFactory* factory, int frameId);
  ~CFMFrameInfoDialog() override;

  CFMFrameBase* Create(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame) override;
  QWidget* GetWindow() const override;
  CFMFrameBase* GetFrame() const override;
  void Attach(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame, QWidget* parentWnd) override;
  bool Store(CArchive& ar, bool withPaneState, bool withLayout) override;
  bool Load(CArchive& ar) override;
  bool UpdateAppearance() override;

  // Puts a fresh pane in place of the current one; the caller owns the old one.
  CFMDialogBase* Recreate();
  // Puts another pane of the same factory in place; the caller owns the old one.
  CFMDialogBase* Exchange(CFMDialogBase* other);
  CFMDialogBase* GetDialog() const { return m_dialog; }

  COLORREF m_bkColor; // applied to the pane once its window exists

 private:
  bool Instantiate();
  bool CreateWnd(CFMDialogBase* pane);
  CFMDialogBase* m_dialog = nullptr;
};

class CFMFrameInfoSplitter : public CFMFrameInfo {
 public:
  // Takes ownership of the children (and of the title properties given for them).
  CFMFrameInfoSplitter(int nodeId, const QString& name, IFrameFactory* factory, int frameId, int orientation,
                       int barWidth, CFMFrameInfo* first, CFMFrameInfo* second,
                       CFMPaneTitleProperties* firstTitle = nullptr, CFMPaneTitleProperties* secondTitle = nullptr);
  ~CFMFrameInfoSplitter() override;

  CFMFrameBase* Create(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame) override;
  QWidget* GetWindow() const override;
  CFMFrameBase* GetFrame() const override;
  void Attach(CFMFrameInfo* layoutRoot, CFMFrameBase* parentFrame, QWidget* parentWnd) override;
  CFMFrameInfo* FindById(int nodeId) override;
  CFMFrameInfo* FindByFrameId(int frameId) override;
  bool ContainsWnd(const QWidget* window) const override;
  bool Store(CArchive& ar, bool withPaneState, bool withLayout) override;
  bool Load(CArchive& ar) override;
  bool UpdateAppearance() override;

  void SetMovable(bool movable) { m_movable = movable; }
  void SetPaneRules(bool firstMayClose, bool secondMayClose, bool bothMayClose, bool bothMayOpen);
  // Accepted only for -1 or a position that is not negative.
  void SetSplitPos(int position);
  void SetPaneStates(int first, int second);

  CFMFrameInfo* GetFirst() const { return m_first.get(); }
  CFMFrameInfo* GetSecond() const { return m_second.get(); }
  CFMSplitterBase* GetSplitter() const { return m_splitter; }
  int GetSplitPosSetting() const { return m_initialPosition; }
  int GetOrientation() const { return m_orientation; }
  int GetBarWidth() const { return m_barWidth; }
  bool IsMovable() const { return m_movable; }
  // First may close, second may close, both may close, both may open.
  std::array<bool, 4> GetPaneRules() const { return {m_firstMayClose, m_secondMayClose, m_bothMayClose, m_bothMayOpen}; }
  std::pair<int, int> GetPaneStatesSetting() const { return {m_firstState, m_secondState}; }

  bool m_keepHeight = false; // written by the layouts right after construction

 private:
  std::unique_ptr<CFMFrameInfo> m_first;
  std::unique_ptr<CFMFrameInfo> m_second;
  CFMSplitterBase* m_splitter = nullptr;
  int m_orientation;
  int m_barWidth;
  bool m_movable = true;
  bool m_bothMayClose = true;
  bool m_bothMayOpen = true;
  bool m_firstMayClose = true;
  bool m_secondMayClose = true;
  int m_initialPosition = -1;
  int m_firstState = 1;
  int m_secondState = 1;
  CFMPaneTitleProperties* m_firstTitle;
  CFMPaneTitleProperties* m_secondTitle;
};
