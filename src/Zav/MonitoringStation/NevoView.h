#pragma once
// CNevoView: the station window's only view. It shows one frame set at a
// time, the layout of panes of one folder (CNevoFrameSet), in the layout
// mode of the terminal: 1 "Standard", 0 "Redaktion". It owns the frame sets
// by folder index (the inbox's is that of folder 0, the new messages and the
// inbox share it), moves the one header into the layout on view, remembers
// the focus a frame set had when it was left, and keeps the splitters of
// each kind of frame set (NevoFrameSetKind) per layout mode for the session.
#include "MonitoringStation/NevoFrameSet.h"

#include <QByteArray>
#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CNevoView : public QStackedWidget {
  Q_OBJECT
 public:
  // The panes of a folder's frame set, made when a layout first needs them.
  using PaneMaker = std::function<QWidget*(int folderIndex, int frameId)>;
  CNevoView(QWidget* header, bool kiv, PaneMaker makePane, QWidget* parent = nullptr);
  ~CNevoView() override;

  int LayoutMode() const { return m_layoutMode; }
  // The mode the next ShowFolder uses; 1 or 0, others are ignored.
  void SetLayoutMode(int mode);

  // Switches to the folder's frame set (made when it is not there yet), in
  // the current mode: its layout's windows are made on first use, its panes
  // and the header placed, its splitters as its kind left them in this mode.
  // False when its layout cannot be made.
  bool ShowFolder(int folderIndex);
  CNevoFrameSet* GetFolderFrameSet(int folderIndex) const;
  CNevoFrameSet* Current() const { return m_current; }
  // The root window of the current frame set's layout on view, null before the first folder shows.
  QWidget* ShownRoot() const;
  // The folders that have a frame set, in index order.
  std::vector<int> Folders() const;
  // The frame set goes with its panes; the header stays the view's.
  void DropFolder(int folderIndex);

  // Every frame set whose layout in the current mode has been made keeps
  // the states of its splitters 771 and 772 under (kind, mode).
  void SaveAllSplitterStates();
  // The kept states of the frame set's kind in the mode; false when none are kept.
  bool RestoreSplitterStates(CNevoFrameSet& set, int mode);
  // The view goes: the splitters kept, every frame set deleted.
  void OnFrameDestroy();

 private:
  void KeepSplitterStates(CNevoFrameSet& set, int mode);
  void AdoptHeader();

  QPointer<QWidget> m_header;
  bool m_kiv;
  PaneMaker m_makePane;
  int m_layoutMode = 0;
  std::map<int, std::unique_ptr<CNevoFrameSet>> m_folderSets;
  CNevoFrameSet* m_current = nullptr;
  std::map<std::pair<int, int>, std::pair<QByteArray, QByteArray>> m_splitterStates;
};
