// Splitter geometry: clamping, pane sizes at a bar position, fitting a
// position and a size to what both panes accept, and the answers to a
// child's size request and size check.
#include "FrameManager/FMSplitterBase.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/PaneTitleWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Extra distance that overlap mode keeps between the bar and each end of the splitter, on top of
// the bar's own halves. ClampPosition adds it at both ends.
constexpr int kOverlapMargin = 50;
}

// A position is a line inside the bar: LowerHalf() lies before it and UpperHalf() after it. The
// result keeps the whole bar within the axis. With halves of 2 and an axis of 100, mode 0 admits 2
// to 98. Title heights are not part of this range.
int CFMSplitterBase::ClampPosition(zui::Size size, int position) const {
  const int L = std::max(0, Axis(size));
  int lo, hi;
  if (m_mode == 0) {
    lo = std::min(LowerHalf(), L);
    hi = L - UpperHalf();
  } else if (m_mode == 1) {
    lo = std::min(LowerHalf() + kOverlapMargin, L);
    hi = L - UpperHalf() - kOverlapMargin;
  } else {
    return 0;
  }
  // Limits can cross when the axis is short, and then the upper one wins. In overlap mode with
  // halves of 2 and an axis of 100, hi is 48 and lo is 52, so lo drops to 48 and each position
  // ends there.
  hi = std::clamp(hi, 0, L);
  lo = std::min(lo, hi);
  return std::max(lo, std::min(position, hi));
}

// Orientation 1 stacks the panes with a title above each one; otherwise they stand side by side
// and the title only reduces the height. Stacked with cy 200, titles of 20, halves of 2 and
// position 100, each pane gets 78, and 20+78+2+2+20+78 is 200 again. Nothing is clamped, so a
// position too near an edge gives a negative extent and callers must allow for that.
zui::Size CFMSplitterBase::PaneSizeAtFree(int index, zui::Size size, int state, int position) const {
  if (m_orientation == 1) {
    if (state == 0) return {size.cx, 0};
    const int h = index == 0 ? position - TitleHeight(0) - LowerHalf()
                             : size.cy - UpperHalf() - TitleHeight(1) - position;
    return {size.cx, h};
  }
  const int h = size.cy - TitleHeight(index);
  // A closed pane standing beside the other keeps a strip of m_closedExtent, whereas a closed
  // stacked pane above has height 0. Neither depends on the position.
  if (state == 0) return {m_closedExtent[index], h};
  const int w = index == 0 ? position - LowerHalf() : size.cx - UpperHalf() - position;
  return {w, h};
}

zui::Size CFMSplitterBase::PaneSizeAt(int index, zui::Size size, int state, int position, int foreground) const {
  zui::Size result = PaneSizeAtFree(index, size, state, position);
  // In overlap mode the pane behind keeps its stored extent along the axis, whatever the bar does,
  // because the bar position describes the foreground pane only. A closed pane is left as
  // computed.
  if (m_mode == 1 && foreground != index && state != 0) {
    if (m_orientation == 1) result.cy = m_overlapSize[index].cy;
    else result.cx = m_overlapSize[index].cx;
  }
  return result;
}

// Derives the bar position that a pair of states implies. Overlap mode ignores the states and
// works from the stored size of the foreground pane. In split mode the given position counts only
// when both panes are open; a closed pane pins the bar next to itself.
int CFMSplitterBase::PositionForStates(zui::Size size, int first, int second, int position, int foreground) const {
  int result = -1;
  const int W = size.cx, H = size.cy;
  if (m_mode == 1) {
    if (foreground == 1)
      result = m_orientation == 1 ? H - m_overlapSize[1].cy - UpperHalf() - TitleHeight(1)
                                  : W - m_overlapSize[1].cx - UpperHalf();
    else
      result = m_orientation == 1 ? TitleHeight(0) + LowerHalf() + m_overlapSize[0].cy
                                  : m_overlapSize[0].cx + LowerHalf();
  } else if (first == 1 && second == 1) {
    result = position;
  } else if (first == 0) {
    // Tested before the second pane's state, so with both panes closed the bar rests against the
    // first one. Side by side with a closed extent of 20 and a lower half of 2, that is position
    // 22.
    result = m_orientation == 1 ? TitleHeight(0) + LowerHalf() : m_closedExtent[0] + LowerHalf();
  } else if (first == 1 && second == 0) {
    result = m_orientation == 1 ? H - UpperHalf() - TitleHeight(1) : W - m_closedExtent[1] - UpperHalf();
  }
  // Clamping against an empty size would turn each position into 0, so before the splitter has a
  // size the raw value is handed back.
  if (size.cx == 0 && size.cy == 0) return result;
  return ClampPosition(size, result);
}

// The stored rule comes first and the child is consulted last, so a child is not asked about a
// closing that the rule already forbids. A pane without a child cannot close.
bool CFMSplitterBase::MayCloseNow(int index) const {
  return m_mayClose[index] && m_children[index] && m_children[index]->ChangePaneState(0);
}

// Offers pane index its size at the position (as an open pane) and reports
// the size it accepts and the state it proposes.
bool CFMSplitterBase::AskPaneSize(int index, zui::Size size, int position, int state, bool mayChangeStates,
                                  zui::Size& accepted, int& proposedState) {
  // The offer is computed for an open pane even when the pane is closed now. That gives a closed
  // pane real space to judge, so its answer can propose opening.
  const zui::Size offered = PaneSizeAtFree(index, size, 1, position);
  CFMFrameBase* child = m_children[index];
  if (!child) {
    accepted = offered;
    proposedState = state;
    return true;
  }
  // The child may answer with the closed alternative if it is closed already, or if state changes
  // are allowed and both the rule and the child agree to closing. The alternative's width is the
  // closed extent only when the pane has a title.
  const bool constrain = (mayChangeStates && m_mayClose[index] && child->ChangePaneState(0)) || state == 0;
  const zui::Size alt{TitleHeight(index) > 0 ? m_closedExtent[index] : 0, 0};
  int flag = 1;
  const bool ok = child->AdjustSize(offered, m_orientation, constrain, alt, accepted, flag);
  proposedState = flag ? 1 : 0;
  return ok;
}

// Negotiates a bar position near the wanted one. Each pane is offered its size there, its answer
// is turned into a candidate position, and both candidates are put to both panes. The states
// passed in are rewritten only when mayChangeStates is set, and not at all in overlap mode or for
// a fixed bar.
int CFMSplitterBase::FitPosition(zui::Size size, int& first, int& second, int wanted, bool mayChangeStates,
                                 int foreground) {
  const int v = ClampPosition(size, wanted);
  const int L = Axis(size);
  if (m_mode == 1) {
    const int index = foreground == 1 ? 1 : 0;
    CFMFrameBase* child = m_children[index];
    if (!child) return v;
    zui::Size accepted;
    int flag = 1;
    const int state = index == 0 ? first : second;
    const zui::Size alt{m_orientation == 0 ? m_closedExtent[index] : 0, 0};
    // Only the foreground pane has a say in overlap mode. Its yes or no is ignored because the
    // accepted size alone determines the position.
    child->AdjustSize(PaneSizeAtFree(index, size, 1, v), m_orientation, state == 0, alt, accepted, flag);
    return index == 0 ? ClampPosition(size, Axis(accepted) + LowerHalf())
                      : ClampPosition(size, L - Axis(accepted) - UpperHalf());
  }
  // A fixed bar returns the wanted position as it came, without clamping and without asking the
  // panes.
  if (!m_movable) return wanted;

  // The inverse of PaneSizeAtFree: the position at which a pane has exactly the accepted extent.
  // Stacked with a title of 20 and a lower half of 2, an accepted height of 78 leads back to
  // position 100.
  auto candidateFor = [&](int index, const zui::Size& accepted) {
    return index == 0 ? (m_orientation == 1 ? TitleHeight(0) + LowerHalf() + accepted.cy : LowerHalf() + accepted.cx)
                      : (m_orientation == 1 ? size.cy - UpperHalf() - TitleHeight(1) - accepted.cy
                                            : size.cx - UpperHalf() - accepted.cx);
  };
  const int current[2] = {first, second};
  zui::Size acc[2];
  int proposed[2];
  bool accepted[2];
  int c[2];
  for (int i = 0; i < 2; ++i) {
    accepted[i] = AskPaneSize(i, size, v, current[i], mayChangeStates, acc[i], proposed[i]);
    c[i] = candidateFor(i, acc[i]);
    const int clamped = ClampPosition(size, c[i]);
    // After clamping, the candidate no longer matches the size the pane agreed to. Its acceptance
    // is withdrawn so that the loop below asks again at the clamped position, unless both
    // candidates coincide.
    if (clamped != c[i]) {
      c[i] = clamped;
      accepted[i] = false;
    }
  }

  int result = wanted;
  int resultStates[2] = {current[0], current[1]};
  bool haveProposal = false;
  if (c[0] == c[1]) {
    result = c[0];
    resultStates[0] = proposed[0];
    resultStates[1] = proposed[1];
    haveProposal = true;
  } else {
    // acceptance and proposals of each pane at each candidate
    bool at[2][2];
    int st[2][2];
    zui::Size dummy;
    for (int cand = 0; cand < 2; ++cand)
      for (int pane = 0; pane < 2; ++pane) {
        // A pane that accepted its offer is not asked again at its own candidate; the earlier
        // answer is reused. The other combinations need a fresh question.
        if (pane == cand && accepted[pane]) {
          at[cand][pane] = true;
          st[cand][pane] = proposed[pane];
        } else {
          at[cand][pane] = AskPaneSize(pane, size, c[cand], current[pane], mayChangeStates, dummy, st[cand][pane]);
        }
      }
    // A candidate that suits both panes wins, the first pane's before the second's. If one pane
    // refuses both candidates, the other pane's candidate is used and the states stay as they are.
    if (at[0][0] && at[0][1]) {
      result = c[0];
      resultStates[0] = st[0][0];
      resultStates[1] = st[0][1];
      haveProposal = true;
    } else if (at[1][0] && at[1][1]) {
      result = c[1];
      resultStates[0] = st[1][0];
      resultStates[1] = st[1][1];
      haveProposal = true;
    } else if (!at[0][1] && !at[1][1]) {
      result = c[0];
    } else if (!at[0][0] && !at[1][0]) {
      result = c[1];
    } else if (mayChangeStates) {
      // Reached when each pane accepts only one candidate and not the same one, so closing a pane
      // may settle it. A pane closes if it may and its extent is below its minimum or no larger
      // than its closed form. With a minimum of 80 and a closed extent of 20, a width of 60 closes
      // it.
      auto statesAt = [&](int position, int out[2]) {
        for (int pane = 0; pane < 2; ++pane) {
          const zui::Size s = PaneSizeAtFree(pane, size, 1, position);
          zui::Size minimum, maximum;
          if (m_children[pane]) m_children[pane]->GetMinMaxSize(minimum, maximum);
          const int extent = Axis(s);
          const bool tooSmall = extent < Axis(minimum) ||
                                (m_orientation == 1 ? extent <= 0 : extent <= m_closedExtent[pane]);
          out[pane] = (MayCloseNow(pane) && tooSmall) ? 0 : 1;
        }
      };
      int s1[2], s2[2];
      statesAt(c[0], s1);
      statesAt(c[1], s2);
      // The first candidate whose space would change a state decides, and PositionForStates then
      // moves the bar to where those states put it. If neither changes anything, the first
      // candidate stands with the states proposed there.
      if (s1[0] == current[0] && s1[1] == current[1]) {
        if (s2[0] == current[0] && s2[1] == current[1]) {
          result = c[0];
          resultStates[0] = st[0][0];
          resultStates[1] = st[0][1];
          haveProposal = true;
        } else {
          first = s2[0];
          second = s2[1];
          return ClampPosition(size, PositionForStates(size, s2[0], s2[1], c[1], foreground));
        }
      } else {
        first = s1[0];
        second = s1[1];
        return ClampPosition(size, PositionForStates(size, s1[0], s1[1], c[0], foreground));
      }
    }
  }
  if (haveProposal) {
    if (mayChangeStates) {
      first = resultStates[0];
      // When states must not change, a position that was agreed on the strength of different
      // states is worthless, so the branch below returns to the wanted one.
      second = resultStates[1];
    } else if (resultStates[0] != current[0] || resultStates[1] != current[1]) {
      result = wanted;
    }
  }
  return ClampPosition(size, result);
}

// Combines the limits of both children with bar, titles and closed extents. Along the axis the
// extents add up; across it the larger one counts. The minimum assumes that panes close wherever
// the rules and the children allow it.
void CFMSplitterBase::GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) {
  zui::Size mn[2], mx[2];
  for (int i = 0; i < 2; ++i)
    if (m_children[i]) m_children[i]->GetMinMaxSize(mn[i], mx[i]);
  const bool may[2] = {MayCloseNow(0), MayCloseNow(1)};
  const int bar = GetBarGap();
  const int t1 = TitleHeight(0), t2 = TitleHeight(1);
  const int e1 = m_closedExtent[0], e2 = m_closedExtent[1];
  if (m_orientation == 1) {
    const int base = bar + t1 + t2;
    minimum.cx = std::max(mn[0].cx, mn[1].cx);
    // With a bar of 4, titles of 20 and minimum heights of 100 and 60, the base is 44. The minimum
    // is 204 if neither pane may close, 144 if only the second may, 104 if either may but not both
    // together, and 44 if both may at once.
    if (m_bothMayClose) minimum.cy = base + (may[0] ? 0 : mn[0].cy) + (may[1] ? 0 : mn[1].cy);
    else if (!may[0] && !may[1]) minimum.cy = base + mn[0].cy + mn[1].cy;
    else if (may[1] && !may[0]) minimum.cy = base + mn[0].cy;
    else if (may[0] && !may[1]) minimum.cy = base + mn[1].cy;
    else minimum.cy = base + std::min(mn[0].cy, mn[1].cy);
    maximum.cx = std::max(mx[0].cx, mx[1].cx);
    maximum.cy = base + (m_bothMayOpen ? mx[0].cy + mx[1].cy : std::max(mx[0].cy, mx[1].cy));
    return;
  }
  minimum.cy = std::max(t1 + mn[0].cy, t2 + mn[1].cy);
  maximum.cy = std::max(t1 + mx[0].cy, t2 + mx[1].cy);
  if (m_bothMayClose) {
    minimum.cx = bar + (may[0] ? e1 : mn[0].cx) + (may[1] ? e2 : mn[1].cx);
  } else {
    const int m1 = std::max(e1, mn[0].cx), m2 = std::max(e2, mn[1].cx);
    if (!may[0] && !may[1]) minimum.cx = bar + m1 + m2;
    else if (may[1] && !may[0]) minimum.cx = bar + m1 + e2;
    else if (may[0] && !may[1]) minimum.cx = bar + e1 + m2;
    else minimum.cx = m1 < m2 ? bar + e2 + m1 : bar + e1 + m2;
  }
  // If only one pane can be open at a time, the maximum is the wider pane open beside the closed
  // strip of the other, not the sum of both.
  if (m_bothMayOpen) {
    maximum.cx = bar + mx[0].cx + mx[1].cx;
  } else {
    const int x1 = std::max(e1, mx[0].cx), x2 = std::max(e2, mx[1].cx);
    maximum.cx = x1 <= x2 ? bar + e1 + x2 : bar + e2 + x1;
  }
}

// Answers a parent's size offer as a child frame. The result covers only the asked dimension; the
// other one is reported through out. outFlag 0 means the closed alternative was chosen. Since
// FitSize asks the children through this same call, nested splitters are worked through
// recursively.
bool CFMSplitterBase::AdjustSize(zui::Size requested, int dimension, bool constrain, zui::Size alternative,
                                 zui::Size& out, int& outFlag) {
  zui::Size minimum{0, 0}, maximum{10000, 10000};
  GetMinMaxSize(minimum, maximum);
  if (constrain) {
    minimum.cx = std::max(minimum.cx, alternative.cx);
    minimum.cy = std::max(minimum.cy, alternative.cy);
  }
  zui::Size fitted;
  int a = 0, b = 0, p = 0;
  // A trial with the present states and position. The proposed states and position are dropped and
  // only the fitted size is used, so asking changes no layout here.
  FitSize(requested, m_states[0], m_states[1], GetSplitPos(), m_foreground, fitted, a, b, p);
  outFlag = 1;
  if (dimension == 0 && constrain && (requested.cx < minimum.cx || requested.cx > maximum.cx)) {
    // Whichever is nearer to the request wins. With a minimum of 100 and an alternative of 20, a
    // request of 30 gives 20 and proposes closing, while a request of 70 gives 100 and stays open.
    if (std::abs(alternative.cx - requested.cx) < std::abs(minimum.cx - requested.cx)) {
      out.cx = alternative.cx;
      outFlag = 0;
    } else {
      out.cx = minimum.cx;
    }
  } else {
    out.cx = fitted.cx;
  }
  if (dimension == 1 && constrain &&
      (requested.cy < minimum.cy || requested.cy > maximum.cy || (m_keepHeight && requested.cy < 1))) {
    // Unlike the width test above, a tie closes: with a minimum of 100 and an alternative of 0, a
    // requested height of 50 gives 0.
    if (std::abs(alternative.cy - requested.cy) <= std::abs(minimum.cy - requested.cy)) {
      out.cy = alternative.cy;
      outFlag = 0;
    } else {
      out.cy = minimum.cy;
    }
  } else {
    out.cy = fitted.cy;
  }
  if (dimension == 0) return out.cx == requested.cx;
  if (dimension == 1) return out.cy == requested.cy;
  return false;
}

// Works out the layout that the panes would accept for a size, without applying it. It returns
// true only if size, position and both states come out unchanged. On false the out values hold the
// nearest arrangement found, which the caller can take to the parent.
bool CFMSplitterBase::FitSize(zui::Size size, int firstState, int secondState, int position, int foreground,
                              zui::Size& outSize, int& outFirst, int& outSecond, int& outPosition) {
  outFirst = firstState;
  outSecond = secondState;
  // A splitter that is itself closed does not question its panes; it takes the size as it is, with
  // negative extents raised to 0.
  if (GetPaneState() == 0) {
    outSize = {std::max(0, size.cx), std::max(0, size.cy)};
    outPosition = position;
    return outSize == size;
  }
  int a = firstState, b = secondState;
  int p = PositionForStates(size, firstState, secondState, position, foreground);
  p = FitPosition(size, a, b, p, false, foreground);
  const int states[2] = {firstState, secondState};
  zui::Size acc[2];
  int proposed[2] = {firstState, secondState};
  bool ok[2];
  // Asks one pane and records its size and proposed state. Closed panes and the overlap pane in
  // the background are not asked. Because a closed pane returns first, the child's own AdjustSize
  // runs here unconstrained.
  auto ask = [&](int i, zui::Size s, int at) {
    const zui::Size offered = PaneSizeAtFree(i, s, states[i], at);
    if (states[i] == 0) {
      acc[i] = offered;
      proposed[i] = 0;
      return true;
    }
    if (m_mode == 1 && foreground != i) {
      acc[i] = offered;
      if (m_orientation == 1) acc[i].cy = std::max(acc[i].cy, 50);
      else acc[i].cx = std::max(acc[i].cx, 50);
      proposed[i] = 1;
      return true;
    }
    if (!m_children[i]) {
      acc[i] = offered;
      return true;
    }
    int flag = 1;
    const zui::Size alt{TitleHeight(i) > 0 ? m_closedExtent[i] : 0, 0};
    const bool result = m_children[i]->AdjustSize(offered, m_orientation, states[i] == 0, alt, acc[i], flag);
    proposed[i] = flag ? 1 : 0;
    return result;
  };
  zui::Size s = size;
  // The order matters: if the first pane refuses, the bar moves to the size it accepted before the
  // second pane is offered the remainder.
  ok[0] = ask(0, s, p);
  if (!ok[0])
    p = ClampPosition(s, m_orientation == 1 ? TitleHeight(0) + LowerHalf() + acc[0].cy : LowerHalf() + acc[0].cx);
  ok[1] = ask(1, s, p);
  const int bar = GetBarGap();
  // Adds up the accepted extents and derives the position from the first pane. Side by side, a
  // pane counts with at least its closed extent: widths of 100 and 196 with a bar of 4 give 300.
  auto assemble = [&]() {
    zui::Size r;
    int q;
    if (m_orientation == 1) {
      r = {s.cx, TitleHeight(0) + acc[0].cy + bar + TitleHeight(1) + acc[1].cy};
      q = TitleHeight(0) + LowerHalf() + acc[0].cy;
    } else {
      r = {std::max(acc[0].cx, m_closedExtent[0]) + bar + std::max(acc[1].cx, m_closedExtent[1]), s.cy};
      q = LowerHalf() + std::max(acc[0].cx, m_closedExtent[0]);
    }
    outSize = r;
    outPosition = q;
  };
  assemble();
  outFirst = proposed[0];
  outSecond = proposed[1];
  if (ok[0] && ok[1])
    return outSize == size && outPosition == p && proposed[0] == firstState && proposed[1] == secondState;

  // Reconcile the cross size once.
  if (m_orientation == 1) {
    // The panes share one width when stacked. The first pane's width is tried on the second, and
    // if that is refused the second pane's width goes back to the first. States may shift in this
    // search, but only in the local copies x and y.
    if (acc[0].cx != acc[1].cx) {
      s.cx = acc[0].cx;
      int x = firstState, y = secondState;
      p = FitPosition(s, x, y, PositionForStates(s, x, y, position, foreground), true, foreground);
      if (!ask(1, s, p)) {
        s.cx = acc[1].cx;
        ask(0, s, p);
      }
    }
  } else {
    const zui::Size offered0 = PaneSizeAtFree(0, s, states[0], p);
    const zui::Size offered1 = PaneSizeAtFree(1, s, states[1], p);
    // Only one pane is asked again: the one beside the pane whose accepted width differed from its
    // offer, with the bar placed at the accepted width.
    if (acc[0].cx != offered0.cx) ask(1, s, LowerHalf() + acc[0].cx);
    else if (acc[1].cx != offered1.cx) ask(0, s, s.cx - UpperHalf() - acc[1].cx);
    const int h0 = TitleHeight(0) + acc[0].cy, h1 = TitleHeight(1) + acc[1].cy;
    if (h0 != h1) {
      s.cy = h0;
      if (!ask(1, s, p)) {
        s.cy = h1;
        ask(0, s, p);
      }
    }
  }
  // The repeated questions have changed the accepted sizes and proposals, so the totals are built
  // anew. The result stays false even if they now match, because a pane refused its first offer.
  assemble();
  outFirst = proposed[0];
  outSecond = proposed[1];
  return false;
}

// Computes the total size and bar position needed for one child to get its requested size while
// the other pane gets what it accepts at the given position. Nothing is applied. Side by side, the
// total height is the requested height plus the asking pane's title.
void CFMSplitterBase::SizeForChildRequest(int index, zui::Size requested, zui::Size size, int firstState,
                                          int secondState, int position, int foreground, zui::Size& result,
                                          int& resultPosition) {
  const int states[2] = {firstState, secondState};
  const int other = 1 - index;
  const bool overlapSide = m_mode == 1 && m_orientation == 0;
  int extent[2];
  // A side-by-side overlap pane in the background cannot set the bar, so its requested width is
  // replaced by the space it has at the given position.
  extent[index] = (overlapSide && foreground != index) ? Axis(PaneSizeAtFree(index, size, 1, position))
                                                        : Axis(requested);
  const zui::Size otherSize = PaneSizeAtFree(other, size, states[other], position);
  if (m_mode == 0 || (overlapSide && foreground == other)) {
    if (m_children[other]) {
      zui::Size accepted;
      int flag = 1;
      const zui::Size alt{TitleHeight(other) > 0 ? m_closedExtent[other] : 0, 0};
      m_children[other]->AdjustSize(otherSize, m_orientation, states[other] == 0, alt, accepted, flag);
      extent[other] = Axis(accepted);
    } else {
      extent[other] = -1;
    }
  } else {
    extent[other] = std::max(Axis(otherSize), 50);
  }
  const int bar = GetBarGap();
  if (m_orientation == 1) {
    result = {requested.cx, TitleHeight(0) + extent[0] + bar + TitleHeight(1) + extent[1]};
    resultPosition = TitleHeight(0) + extent[0] + LowerHalf();
  } else {
    result = {extent[0] + bar + extent[1], requested.cy + TitleHeight(index)};
    resultPosition = extent[0] + LowerHalf();
  }
}

bool CFMSplitterBase::OnChildSizeRequest(CFMFrameBase* child, zui::Size size) {
  const int index = IndexOf(child);
  if (!m_ready || index < 0) return false;
  const zui::Size now = ClientSizeNow();
  int p;
  // Places the bar so that the asking child gets exactly its size. For the second pane this is
  // measured back from the far edge of the current client area.
  if (index == 0) p = m_orientation == 1 ? size.cy + TitleHeight(0) + LowerHalf() : size.cx + LowerHalf();
  else p = m_orientation == 1 ? now.cy - size.cy - UpperHalf() - TitleHeight(1) : now.cx - size.cx - UpperHalf();
  int states[2] = {m_states[0], m_states[1]};
  // Asking for a size implies being shown, so the asking pane counts as open from here on; in
  // overlap mode both do.
  if (m_mode == 1) states[0] = states[1] = 1;
  else states[index] = 1;
  zui::Size R;
  int q;
  SizeForChildRequest(index, size, now, states[0], states[1], p, index, R, q);
  // If total and position already match, the splitter's own size is unaffected and the parent need
  // not be asked.
  if (R == now && q == p) return ApplyLayout(now, states[0], states[1], p, index, false, 0, 0);
  zui::Size answered;
  const bool agreed = AskParentSize(R, &answered);
  // The layout is applied whatever the parent answered, and its refusal shows only in the result.
  // Both calls are made before they are combined, so that neither is skipped.
  const bool applied = ApplyLayout(R, states[0], states[1], q, index, false, 0, 0);
  return agreed && applied;
}

// Tells a child what size it would end up with if it asked for this one. It follows the path of
// OnChildSizeRequest but applies no layout. The answer goes to out, if given, and the result is
// true when the child would get exactly what it asked for.
bool CFMSplitterBase::CompareClientSize(CFMFrameBase* child, zui::Size size, zui::Size* out) {
  const int index = IndexOf(child);
  if (!m_ready || index < 0) return false;
  auto answer = [&](zui::Size s) {
    if (out) *out = s;
    return s == size;
  };
  // A maximised pane fills the host window, so the requested size and the other pane play no part;
  // only its title is taken off.
  if (m_maximized[index]) {
    QWidget* host = GetWnd();
    const zui::Size client = host ? zui::Size{host->width(), host->height()} : ClientSizeNow();
    return answer({client.cx, client.cy - TitleHeight(index)});
  }
  const zui::Size now = ClientSizeNow();
  const int other = 1 - index;
  int a = m_states[0], b = m_states[1];
  int p = PositionForStates(now, a, b, GetSplitPos(), m_foreground);
  p = FitPosition(now, a, b, p, false, m_foreground);
  zui::Size R;
  int q;
  SizeForChildRequest(index, size, now, m_states[0], m_states[1], p, m_foreground, R, q);
  zui::Size A;
  // A is filled only when the parent is asked. If the parent agrees but the other pane does not, A
  // is set to R below, so the code after that has a total to work with in both cases.
  const bool parentAgrees = R == now || AskParentSize(R, &A);
  auto offerOther = [&](zui::Size in, int at, zui::Size& accepted) {
    if (!m_children[other]) return false;
    const bool constrain = MayCloseNow(other) || m_states[other] == 0;
    const zui::Size alt{TitleHeight(other) > 0 ? m_closedExtent[other] : 0, 0};
    int flag = 1;
    return m_children[other]->AdjustSize(PaneSizeAtFree(other, in, m_states[other], at), m_orientation, constrain,
                                         alt, accepted, flag);
  };
  if (parentAgrees) {
    zui::Size accepted;
    if (offerOther(R, q, accepted)) return answer(size);
    A = R;
  }
  // The parent's (or the other pane's) answer decides: place the bar to give
  // the child the size on A, then leave the other pane what it accepts there.
  zui::Size want = size;
  if (m_orientation == 0) want.cx = std::max(want.cx, m_closedExtent[index]);
  int pos = index == 0 ? (m_orientation == 1 ? want.cy + TitleHeight(0) + LowerHalf() : want.cx + LowerHalf())
                       : (m_orientation == 1 ? A.cy - want.cy - UpperHalf() - TitleHeight(1)
                                             : A.cx - want.cx - UpperHalf());
  pos = ClampPosition(A, pos);
  zui::Size accepted;
  const bool otherOk = offerOther(A, pos, accepted);
  // With a total width of 300 and halves of 2, a first pane wanting 200 puts the bar at 202 and
  // leaves 96. If the other pane insists on 120, the bar goes back to 178 and the first pane has
  // 176.
  if (m_children[other]) {
    int ext = Axis(accepted);
    if (m_orientation == 0) ext = std::max(ext, m_closedExtent[other]);
    pos = other == 0 ? (m_orientation == 1 ? ext + TitleHeight(0) + LowerHalf() : ext + LowerHalf())
                     : (m_orientation == 1 ? A.cy - ext - UpperHalf() - TitleHeight(1) : A.cx - ext - UpperHalf());
    pos = ClampPosition(A, pos);
  }
  if (otherOk) return answer(PaneSizeAtFree(index, A, m_states[index], pos));
  zui::Size childAccepted;
  int proposed = 1;
  // The other pane refused or does not exist, so the child itself is asked what it makes of the
  // remaining space. Its proposed state is dropped; only the size is answered.
  AskPaneSize(index, A, pos, 1, true, childAccepted, proposed);
  return answer(childAccepted);
}
