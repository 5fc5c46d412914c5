#pragma once

#include "rules/NameFilter.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace velmora {

// Form names for a list view, and the rows a typed filter lets through: the names that contain it,
// or whose pinyin or pinyin initials do. A list widget would make an item per name; a folder of
// 100,000 forms shows and filters here in a fraction of a second. The names' pinyin is worked out
// when the first filter is typed.
class FilteredNameModel : public QAbstractListModel
{
public:
    FilteredNameModel(PinyinKeys &keys, QObject *parent);

    // The names, every one shown.
    void setNames(QStringList names);
    // Shows the names that match the filter as typed; the empty filter shows all.
    void filter(const QString &typed);

    qsizetype nameCount() const { return m_names.size(); }
    // The position among the names of the name on a shown row, and that name.
    int nameIndex(int row) const { return m_shown[size_t(row)]; }
    const QString &nameAt(int row) const { return m_names[nameIndex(row)]; }
    // The row that shows the name, or -1.
    int rowOf(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The name, also as the tooltip: a name wider than its column shows whole.
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    const std::vector<int> &shownNames() const { return m_shown; }

private:
    void showAll();

    PinyinKeys &m_keys;
    QStringList m_names;
    std::vector<NameKeys> m_nameKeys; // parallel to m_names once a filter has been typed
    std::vector<int> m_shown;         // positions in m_names
};

} // namespace velmora
