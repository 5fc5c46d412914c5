/*
 * A dialog for choosing one form path. The dialog keeps the full paths, and the model holds their
 * base names in the same order, so a name's position in the model is also its index in m_paths.
 * Typing in the filter box refilters the model and moves the current row to the first match.
 * Enter, the open button, activation and a double click all go through chooseRow, which stores the
 * path and accepts. setForms must be called before the dialog is shown, and each show clears the
 * previous choice.
 */
#include "app/FormChooserDialog.h"

#include "app/FilteredNameModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The base name of a form file's path, without asking the file system.
QString BaseName(const QString &path)
{
    // Both separators are considered, so "C:\forms\张三.lrm" and "/forms/张三.lrm" both give "张三".
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 is kept, so a name such as ".lrm" stays whole instead of becoming empty.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

FormChooserDialog::FormChooserDialog(PinyinKeys &keys, QWidget *parent)
    : QDialog(parent), m_filter(new QLineEdit(this)), m_list(new QListView(this)), m_count(new QLabel(this)),
      m_model(new FilteredNameModel(keys, this))
{
    setWindowTitle(u"选择任免表"_s);
    // Never taller than the screen, also when it is scaled up.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 420, 520);
    // The margins of 16 and 48 pixels leave room for the frame and title bar. Without any screen,
    // the fixed 420 by 520 area is used.
    resize(qMin(420, available.width() - 16), qMin(520, available.height() - 48));

    m_filter->setObjectName(u"formFilter"_s);
    m_filter->setPlaceholderText(u"输入姓名、拼音或拼音首字母"_s);
    m_filter->setClearButtonEnabled(true);
    // Key presses in the box are seen first by eventFilter, which forwards the navigation keys to
    // the list.
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &FormChooserDialog::applyFilter);
    // With no current row, Enter picks row 0. chooseRow ignores that choice when the list is
    // empty.
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        chooseRow(current.isValid() ? current.row() : 0);
    });

    m_list->setObjectName(u"formChoices"_s);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true); // 100,000 rows are not measured one by one
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { chooseRow(index.row()); });
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseRow(index.row()); });

    auto *open = new QPushButton(u"打开"_s, this);
    auto *cancel = new QPushButton(u"取消"_s, this);
    // Neither button becomes the dialog's default, so Enter in the filter box reaches
    // returnPressed instead of a focused button.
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
    // Signals are blocked so that clearing the box does not run applyFilter. The code below then
    // resets the list itself.
    m_filter->blockSignals(true);
    m_filter->clear();
    m_filter->blockSignals(false);
    // An unchanged list keeps the model and its pinyin keys already built, and only shows every
    // name again.
    if (paths != m_paths) {
        m_paths = paths;
        QStringList names;
        names.reserve(paths.size());
        for (const QString &path : paths)
            names.append(BaseName(path));
        m_model->setNames(std::move(names));
    } else {
        m_model->filter({});
    }
    // On an empty list index(0) is invalid, which leaves no current row.
    m_list->setCurrentIndex(m_model->index(0));
    showCount();
}

QStringList FormChooserDialog::shownNames() const
{
    QStringList names;
    // Only the rows that pass the current filter are listed, in their shown order.
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->nameAt(row));
    return names;
}

void FormChooserDialog::showEvent(QShowEvent *event)
{
    // Clearing the choice on every show means a dialog cancelled after an earlier accept reports
    // no form.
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
            // The list handles the forwarded key. Returning true keeps the line edit from acting
            // on it too.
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
    m_model->filter(typed);
    m_list->setCurrentIndex(m_model->index(0));
    showCount();
}

void FormChooserDialog::showCount()
{
    // The first number counts the rows shown now, and the second counts all the forms.
    m_count->setText(u"显示 %1 / 共 %2 份"_s.arg(m_model->rowCount()).arg(m_model->nameCount()));
}

void FormChooserDialog::chooseRow(int row)
{
    // This guards the Enter and open paths, which pass row 0 even when no row exists.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // nameIndex maps the shown row back to its position among all the names, which is also its
    // position in m_paths.
    m_chosen = m_paths[m_model->nameIndex(row)];
    accept();
}

} // namespace velmora
