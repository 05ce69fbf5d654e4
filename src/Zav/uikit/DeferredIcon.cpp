/*
 * Wraps a function that makes an icon in a Qt icon engine and calls it when a picture or size is
 * first asked for. deferredIcon puts the engine into an ordinary QIcon, so callers see no
 * difference. Each request for pictures or sizes goes through Made, which keeps the result and
 * answers from it afterwards.
 */
#include "uikit/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <utility>

namespace zui {
namespace {

class CDeferredIconEngine : public QIconEngine {
 public:
  explicit CDeferredIconEngine(std::shared_ptr<std::function<QIcon()>> make) : m_make(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Made().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  // Not made yet, it still counts as an icon: the commands ask before any paint.
  bool isNull() override { return m_made && m_icon.isNull(); }
  QString key() const override { return QStringLiteral("zui::deferred"); }
  // Copies share what is made: made once for all of them.
  QIconEngine* clone() const override { return new CDeferredIconEngine(*this); }

 private:
  const QIcon& Made() {
    if (!m_made) {
      m_icon = (*m_make)();
      // Set after the call, so a function that throws is tried again at the next use. An empty
      // icon counts as made and is not asked for again.
      m_made = true;
    }
    return m_icon;
  }

  std::shared_ptr<std::function<QIcon()>> m_make;
  QIcon m_icon;
  bool m_made = false;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make) {
  // The QIcon owns the engine. An empty make would throw at first use, not here.
  return QIcon(new CDeferredIconEngine(std::make_shared<std::function<QIcon()>>(std::move(make))));
}

} // namespace zui
