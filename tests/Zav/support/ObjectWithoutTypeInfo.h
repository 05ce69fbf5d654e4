#pragma once
// An object of a class built without run-time type information, as another
// library's (the web engine's) are: what an application-wide event filter
// must pass by without a member call or a cast through it. Made and deleted
// in its own source, which the sanitizer's type check does not see.
#include <QObject>

#include <memory>

class ObjectWithoutTypeInfo {
 public:
  ObjectWithoutTypeInfo();
  ~ObjectWithoutTypeInfo();

  QObject* Object() const { return m_object.get(); }
  int Events() const { return m_events; } // how many reached the object itself

 private:
  int m_events = 0;
  std::unique_ptr<QObject> m_object;
};
