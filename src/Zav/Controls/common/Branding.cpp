/*
 * Swaps edition-dependent words in strings and widget texts. One shared state holds the edition
 * flag and the loaded word pairs; it is filled on first use or by constructing a CBranding. The
 * text functions and the window function all end in Brand, which picks the direction of the swap
 * from the flag.
 */
#include "Controls/common/Branding.h"

#include "Controls/common/ControlServices.h"
#include "uikit/Strings.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <array>

namespace {

// String ids of the pairs: standard word, Kiv word. The first three are
// replaced as they stand; the day and night words also in lower case.
constexpr std::array<std::pair<UINT, UINT>, 5> kPairIds = {{{1006, 1009}, {1010, 1011}, {840, 971}, {866, 970}, {867, 972}}};
// The order of kPairIds matters: pairs from this index on also get the lower-case pass, and
// GetProductName relies on pair 0.
constexpr std::size_t kCaseSensitivePairs = 3;

struct BrandingState {
  bool kiv = false;
  bool loaded = false;
  std::array<std::pair<QString, QString>, kPairIds.size()> words;
};

BrandingState& State() {
  static BrandingState state; // shared by every CBranding, as the edition is one per run
  return state;
}

// Reads only the words and leaves the edition flag alone, so it can run again after a language
// switch.
void LoadWords() {
  BrandingState& s = State();
  for (std::size_t i = 0; i < kPairIds.size(); ++i)
    s.words[i] = {zui::loadString(kPairIds[i].first), zui::loadString(kPairIds[i].second)};
  s.loaded = true;
}

// The temporary object is made for its constructor, which sets the flag and loads the words into
// the shared state.
void EnsureLoaded() {
  if (!State().loaded) CBranding();
}

// Replaces all occurrences; returns their count.
int ReplaceAll(QString& text, const QString& from, const QString& to) {
  // An empty search text matches at every position, so a missing string would otherwise scatter
  // the replacement through the whole text.
  if (from.isEmpty()) return 0;
  const int count = static_cast<int>(text.count(from));
  if (count) text.replace(from, to);
  return count;
}

// Pairs are applied one after another to the same text, so a later pair also sees what an earlier
// one inserted. A lower-case match is replaced by the word in its stored case.
int Brand(QString& text) {
  EnsureLoaded();
  const BrandingState& s = State();
  int replaced = 0;
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    const QString& from = s.kiv ? s.words[i].first : s.words[i].second;
    const QString& to = s.kiv ? s.words[i].second : s.words[i].first;
    replaced += ReplaceAll(text, from, to);
    if (i >= kCaseSensitivePairs) replaced += ReplaceAll(text, from.toLower(), to);
  }
  return replaced;
}

// A child widget of another kind yields an empty text, which makes BrandOne skip it; SetWindowText
// must test the same classes in the same order.
QString WindowText(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return w->isWindow() ? w->windowTitle() : QString();
}

void SetWindowText(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else w->setWindowTitle(text);
}

void BrandOne(QWidget* w) {
  QString text = WindowText(w);
  if (text.isEmpty()) return;
  // Writing only after a replacement spares unchanged widgets a needless text update.
  if (Brand(text) > 0) SetWindowText(w, text);
}

} // namespace

CBranding::CBranding() {
  State().kiv = ControlServices().GetSessionType() == QLatin1String("KIV");
  LoadWords();
}

bool CBranding::IsKivEdition() {
  EnsureLoaded();
  return State().kiv;
}

QString CBranding::GetProductName() {
  EnsureLoaded();
  return State().kiv ? State().words[0].second : State().words[0].first;
}

void ReloadBrandingWords() { LoadWords(); }

QString ApplyBranding(const QString& text) {
  QString out = text;
  Brand(out);
  return out;
}

QString LoadBrandedString(UINT id) { return ApplyBranding(zui::loadString(id)); }

bool ApplyBrandingToWindow(QWidget* window) {
  if (!window) return true;
  BrandOne(window);
  // findChildren searches recursively by default, so nested widgets are reached as well.
  for (QWidget* child : window->findChildren<QWidget*>()) BrandOne(child);
  return true;
}
