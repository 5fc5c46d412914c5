/*
 * Keeps every name in m_names and, in m_shown, the positions of the names on view, so row r shows
 * m_names[m_shown[r]]. Each change resets the whole model rather than inserting or removing rows.
 * The pinyin keys are built on the first non-empty filter after setNames and then reused for later
 * filters. setNames clears them, which keeps them parallel to the current names.
 */
#include "app/FilteredNameModel.h"

namespace velmora {

FilteredNameModel::FilteredNameModel(PinyinKeys &keys, QObject *parent)
    : QAbstractListModel(parent), m_keys(keys)
{
}

// The keys are cleared so that the next filter rebuilds them for the new names.
void FilteredNameModel::setNames(QStringList names)
{
    beginResetModel();
    m_names = std::move(names);
    m_nameKeys.clear();
    showAll();
    endResetModel();
}

void FilteredNameModel::filter(const QString &typed)
{
    const QString normalized = NormalizedFilter(typed);
    beginResetModel();
    // An empty filter after normalizing skips the pinyin work entirely.
    if (normalized.isEmpty()) {
        showAll();
    } else {
        // Keys are built once per set of names, at the cost of one keysOf call per name.
        if (m_nameKeys.empty()) {
            m_nameKeys.reserve(size_t(m_names.size()));
            for (const QString &name : std::as_const(m_names))
                m_nameKeys.push_back(m_keys.keysOf(name));
        }
        m_shown.clear();
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (NameMatches(m_names[i], m_nameKeys[size_t(i)], normalized))
                m_shown.push_back(int(i));
        }
    }
    endResetModel();
}

int FilteredNameModel::rowOf(const QString &name) const
{
    // This is a linear scan of the shown rows. It returns a row in the filtered list, not a
    // position among all the names.
    for (size_t row = 0; row < m_shown.size(); ++row) {
        if (m_names[m_shown[row]] == name)
            return int(row);
    }
    return -1;
}

int FilteredNameModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant FilteredNameModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return nameAt(index.row());
}

void FilteredNameModel::showAll()
{
    // An identity mapping: three names give m_shown = {0, 1, 2}.
    m_shown.resize(size_t(m_names.size()));
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_shown[i] = int(i);
}

} // namespace velmora
