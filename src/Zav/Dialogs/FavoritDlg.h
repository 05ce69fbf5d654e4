#pragma once
// The name check of a set of favourite sources about to be saved, shared by
// the source selection and the monitoring profile dialog: they save (and
// replace) the favourite themselves once the name passes.
#include <QString>
#include <QStringList>

class QWidget;

// The favourite name rules: empty, longer than 100 characters, or the name
// of an existing favourite (which may be replaced after asking). Names are
// compared exactly: another letter case is another favourite.
enum class FavouriteNameVerdict { Take, Empty, TooLong, Exists };
constexpr int kMaxFavouriteNameLength = 100;
FavouriteNameVerdict CheckFavouriteName(const QString& name, const QStringList& existing);

class CFavoritDlg {
 public:
  // The existing favourites' names in index order, the name as typed, and the
  // window the boxes belong to.
  CFavoritDlg(QStringList existing, QString name, QWidget* parent);
  // Whether the name may be used; says why not in a box. Trailing blanks go
  // first. With ask, a name that exists is used only when the user agrees to
  // replace that favourite.
  bool CheckName(bool askBeforeReplace);
  const QString& Name() const { return m_name; }
  // The existing favourite of the same name the new one replaces, -1 for a new one.
  int ReplaceIndex() const { return m_replaceIndex; }

 private:
  QStringList m_existing;
  QString m_name;
  QWidget* m_parent;
  int m_replaceIndex = -1;
};
