#pragma once
// The search-term entry of the search center as another pane embeds it:
// the panes own it through this interface; the program hands them a maker,
// so they need not know the entry's own class.
#include "uikit/Commands.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

class ISearchTermInput {
 public:
  virtual ~ISearchTermInput() = default;
  // The entry's window; its parent (the pane) owns it.
  virtual QWidget* Widget() = 0;
  // The edit that takes the keys now.
  virtual QWidget* EditWidget() = 0;
  virtual QString Text() = 0;
  // Sets the text without a change notice.
  virtual void SetText(const QString& text) = 0;
  virtual int PreferredHeight() = 0;
  // The focus is in the entry or one of its parts.
  virtual bool HasFocus() = 0;
  // Copy, cut, paste, select all and undo while the edit has the focus.
  virtual bool OnEditCommand(UINT id) = 0;
  virtual void OnUpdateEditCommand(zui::CmdUI* ui) = 0;
  // Colours as 0x00BBGGRR; true when one changed.
  virtual bool SetColors(std::uint32_t background, std::uint32_t text, std::uint32_t frame, std::uint32_t selectedText,
                         std::uint32_t selected, std::uint32_t selectedTextNoFocus, std::uint32_t selectedNoFocus) = 0;
  virtual bool IsFramed() = 0;
  virtual void SetFramed(bool framed) = 0;

  // The user changed the text; the edit lost the focus; Enter in the edit.
  std::function<void()> onChanged;
  std::function<void()> onFocusLost;
  std::function<void()> onEnter;
};

using SearchTermInputMaker = std::function<std::unique_ptr<ISearchTermInput>(QWidget* parent)>;
