#include "app/FormChooserDialog.h"

#include "rules/NameFilter.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The names of the forms with their pinyin keys, and the rows of those the filter lets through. A
// list widget would make an item per form; this model only counts rows.
class FormNameModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(QStringList names, std::vector<NameKeys> keys)
    {
        beginResetModel();
        m_names = std::move(names);
        m_keys = std::move(keys);
        m_shown.resize(size_t(m_names.size()));
        for (size_t i = 0; i < m_shown.size(); ++i)
            m_shown[i] = int(i);
        endResetModel();
    }

    void filter(const QString &normalized)
    {
        beginResetModel();
        m_shown.clear();
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (NameMatches(m_names[i], m_keys[size_t(i)], normalized))
                m_shown.push_back(int(i));
        }
        endResetModel();
    }

    // The index into the names of a shown row.
    int nameIndex(int row) const { return m_shown[size_t(row)]; }
    qsizetype nameCount() const { return m_names.size(); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_shown.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return m_names[nameIndex(index.row())];
    }

private:
    QStringList m_names;
    std::vector<NameKeys> m_keys;
    std::vector<int> m_shown;
};

namespace {

// The base name of a form file's path, without asking the file system.
QString BaseName(const QString &path)
{
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

FormChooserDialog::FormChooserDialog(PinyinKeys &keys, QWidget *parent)
    : QDialog(parent), m_keys(keys), m_filter(new QLineEdit(this)), m_list(new QListView(this)),
      m_count(new QLabel(this)), m_model(new FormNameModel(this))
{
    setWindowTitle(u"选择任免表"_s);
    // Never taller than the screen, also when it is scaled up.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 420, 520);
    resize(qMin(420, available.width() - 16), qMin(520, available.height() - 48));

    m_filter->setObjectName(u"formFilter"_s);
    m_filter->setPlaceholderText(u"输入姓名、拼音或拼音首字母"_s);
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &FormChooserDialog::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        chooseRow(current.isValid() ? current.row() : 0);
    });

    m_list->setObjectName(u"formChoices"_s);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true); // 100,000 rows are not measured one by one
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { chooseRow(index.row()); });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) { chooseRow(index.row()); });

    auto *open = new QPushButton(u"打开"_s, this);
    auto *cancel = new QPushButton(u"取消"_s, this);
    open->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        chooseRow(current.isValid() ? current.row() : 0);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(open);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"姓名、拼音或拼音首字母："_s, this));
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void FormChooserDialog::setForms(const QStringList &paths)
{
    m_filter->blockSignals(true);
    m_filter->clear();
    m_filter->blockSignals(false);
    if (paths != m_paths) {
        m_paths = paths;
        QStringList names;
        std::vector<NameKeys> keys;
        names.reserve(paths.size());
        keys.reserve(size_t(paths.size()));
        for (const QString &path : paths) {
            names.append(BaseName(path));
            keys.push_back(m_keys.keysOf(names.last()));
        }
        m_model->setNames(std::move(names), std::move(keys));
    } else {
        m_model->filter({});
    }
    m_list->setCurrentIndex(m_model->index(0));
    showCount();
}

QStringList FormChooserDialog::shownNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->data(m_model->index(row), Qt::DisplayRole).toString());
    return names;
}

void FormChooserDialog::showEvent(QShowEvent *event)
{
    m_chosen.clear();
    QDialog::showEvent(event);
    m_filter->setFocus();
}

bool FormChooserDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow and page keys move through the list while the typing stays in the filter box.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_list, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormChooserDialog::applyFilter(const QString &typed)
{
    m_model->filter(NormalizedFilter(typed));
    m_list->setCurrentIndex(m_model->index(0));
    showCount();
}

void FormChooserDialog::showCount()
{
    m_count->setText(u"显示 %1 / 共 %2 份"_s.arg(m_model->rowCount()).arg(m_model->nameCount()));
}

void FormChooserDialog::chooseRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_chosen = m_paths[m_model->nameIndex(row)];
    accept();
}
