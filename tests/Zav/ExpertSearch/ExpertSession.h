#pragma once
// A cross search session of the demo user against a zavserver of the test,
// with the connection's field calculation, kept apart from the user
// interface's headers (the middleware's internals are not for them).
#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <string>
#include <vector>

struct IZavConnection;

class CExpertSession {
 public:
  virtual ~CExpertSession() = default;
  static std::unique_ptr<CExpertSession> Start();
  virtual bool SignedIn() const = 0;
  virtual IZavRecherche* Recherche() = 0;
  virtual IZavConnection* Connection() = 0;
  // The general fields of the server (no source chosen).
  virtual CComPtr<IZavExpertenTyp> Fields() = 0;
  // A relative search time ("BEGIN", "JETZT" …) of the middleware.
  virtual CComPtr<IUnknown> RelativeTime(const char16_t* keyword) = 0;
  // How often the server has answered the procedure so far.
  virtual long long ServerCalls(const char* procedure) = 0;
};

// A field of the middleware made here: its values (code, name, count, values
// of their own) and type numbers.
struct TestValue {
  TestValue(std::u16string c, std::u16string n, long k = -1, std::vector<TestValue> v = {})
      : code(std::move(c)), name(std::move(n)), count(k), values(std::move(v)) {}
  std::u16string code, name;
  long count = -1;
  std::vector<TestValue> values;
  bool allowed = true;
};
CComPtr<IZavDBEntry> MakeTestField(const std::u16string& code, const std::u16string& name, std::vector<long> types,
                                   const std::vector<TestValue>& values, bool numeric = false,
                                   const std::u16string& valueOperator = u"");

#include <QString>
#include <ostream>
// Readable QStrings in the failures of these tests.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
