// What the drag-and-drop code reads from outside: byte 0 chooses, the rest is
// the input. 0: the bytes a drop of another program puts under the program-
// window formats (only a drag of this process may name a window); 1: a
// message text as it goes into a drag's XML documents (the document must
// stay well-formed and give the text back); 2: a title, a prefix and an
// extension (split at NUL) as a drop file's name (it must stay one name
// inside the drop folder).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QStringList>
#include <QXmlStreamReader>

#include <unistd.h>

#include "CommandBars/DroppedWindowData.h"
#include "DragDrop/DDXmlText.h"
#include "DragDrop/DropFileNames.h"

namespace {

void Window(const QByteArray& bytes) {
  const qint64 own = ::getpid();
  const HWND window = DroppedWindowId(bytes, own);
  if (window && DroppedWindowBytes(window, own) != bytes) __builtin_trap();
}

void Xml(const QString& text) {
  QXmlStreamReader reader(TitleXml(text));
  QString read;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isCharacters()) read += reader.text();
  }
  if (reader.hasError()) __builtin_trap();
  // Only what XML cannot carry is left out.
  if (read.size() > text.size()) __builtin_trap();
}

void FileName(const QString& input) {
  const QStringList parts = input.split(QChar(0));
  const QString folder = QStringLiteral("/tmp/Zav-1000/ZAV/1/");
  int taken = 0;
  const QString path = BuildDropFileName(folder, parts.value(1), parts.value(0), parts.size() > 3, parts.value(2),
                                         [&](const QString&) { return ++taken < 3; });
  if (!path.startsWith(folder)) __builtin_trap();
  const QString name = path.mid(folder.size());
  if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.') || name.contains(QChar(0))) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  switch (data[0] % 3) {
    case 0: Window(bytes); break;
    case 1: { // UTF-16 units as they come, lone surrogates and all
      QString text(bytes.size() / 2, Qt::Uninitialized);
      std::memcpy(text.data(), bytes.constData(), static_cast<std::size_t>(text.size()) * 2);
      Xml(text);
      break;
    }
    default: FileName(QString::fromUtf8(bytes)); break;
  }
  return 0;
}
