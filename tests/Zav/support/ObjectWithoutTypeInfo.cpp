// Compiled without run-time type information (tests/CMakeLists.txt): the
// class's vtable carries none.
#include "ObjectWithoutTypeInfo.h"

#include <QEvent>

namespace {

class CountingObject : public QObject {
 public:
  explicit CountingObject(int& events) : m_events(events) {}
  bool event(QEvent* event) override {
    ++m_events;
    return QObject::event(event);
  }

 private:
  int& m_events;
};

} // namespace

ObjectWithoutTypeInfo::ObjectWithoutTypeInfo() : m_object(std::make_unique<CountingObject>(m_events)) {}

ObjectWithoutTypeInfo::~ObjectWithoutTypeInfo() = default;
