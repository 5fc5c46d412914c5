// The yardstick of the editor's start-up: the editor's first window as a stock Qt program would build
// it, linking Qt Widgets only. It shows what the editor shows at start (the two menus, the tool bar of
// ten captioned buttons, the form's grid with its labels, the usage text and the print options in a
// tab, the status line), built from the plain widgets a Qt developer would reach for: a QTableWidget
// with spans for the form, a wrapped rich-text QLabel for the usage text. With --first-paint it shows
// the window once and exits at its first paint, for velmora-gui-bench --startup to time as a whole
// process.
#include "FirstPaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

struct GridLabel
{
    int col;
    int row;
    QString text;
};

// The form's labels where the editor's sheet shows them (column, row).
const GridLabel Labels[] = {
    {1, 2, u"姓      名"_s},
    {3, 2, u"性    别"_s},
    {5, 2, u"出生年月"_s},
    {7, 2, u"照\n\n\n片"_s},
    {1, 3, u"民      族"_s},
    {3, 3, u"籍    贯"_s},
    {5, 3, u"出 生 地"_s},
    {1, 4, u"入党时间"_s},
    {3, 4, u"参加工作\n时    间"_s},
    {5, 4, u"健康状况"_s},
    {1, 5, u"专 业 技\n术 职 务"_s},
    {4, 5, u"熟悉专业\n有何专长"_s},
    {1, 6, u"学  历\n学  位"_s},
    {2, 6, u"全日制\n教  育"_s},
    {5, 6, u"毕业院校\n系及专业"_s},
    {2, 7, u"在  职\n教  育"_s},
    {5, 7, u"毕业院校\n系及专业"_s},
    {1, 8, u"现任职务"_s},
    {1, 9, u"拟任职务"_s},
    {1, 10, u"拟免职务"_s},
    {1, 11, u"简\n\n\n\n\n\n\n\n历"_s},
    {1, 12, u"奖惩\n情况"_s},
    {1, 13, u"年度\n考核\n结果"_s},
    {1, 14, u"任免\n理由"_s},
    {1, 15, u"家\n庭\n成\n员"_s},
    {2, 15, u"称谓"_s},
    {3, 15, u"姓名"_s},
    {4, 15, u"出生年月"_s},
    {5, 15, u"政治面貌"_s},
    {6, 15, u"工作单位及职务"_s},
    {1, 23, u"呈报\n单位"_s},
    {1, 24, u"填表\n时间"_s},
    {5, 24, u"计算年\n龄时间"_s},
};

// Merged cells: first column, first row, last column, last row.
const int Spans[][4] = {
    {1, 1, 7, 1},   {7, 2, 7, 5},   {2, 5, 3, 5},   {5, 5, 6, 5},   {1, 6, 1, 7},   {3, 6, 4, 6},
    {6, 6, 7, 6},   {3, 7, 4, 7},   {6, 7, 7, 7},   {2, 8, 7, 8},   {2, 9, 7, 9},   {2, 10, 7, 10},
    {2, 11, 7, 11}, {2, 12, 7, 12}, {2, 13, 7, 13}, {2, 14, 7, 14}, {1, 15, 1, 22}, {6, 15, 7, 15},
    {6, 16, 7, 16}, {6, 17, 7, 17}, {6, 18, 7, 18}, {6, 19, 7, 19}, {6, 20, 7, 20}, {6, 21, 7, 21},
    {6, 22, 7, 22}, {2, 23, 7, 23}, {2, 24, 4, 24}, {6, 24, 7, 24},
};
const int ColumnWidths[] = {40, 77, 82, 90, 99, 80, 95, 117};
const int RowHeights[] = {19, 42, 37, 37, 39, 40, 41, 41, 45, 45, 45, 493, 60,
                          67, 47, 43, 43, 43, 43, 43, 43, 43, 43, 59, 42};

QTableWidget *FormGrid(QWidget *parent)
{
    auto *grid = new QTableWidget(25, 8, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    for (int col = 0; col < 8; ++col)
        grid->setColumnWidth(col, ColumnWidths[col]);
    for (int row = 0; row < 25; ++row)
        grid->setRowHeight(row, RowHeights[row]);
    for (const auto &span : Spans)
        grid->setSpan(span[1], span[0], span[3] - span[1] + 1, span[2] - span[0] + 1);
    for (const GridLabel &label : Labels) {
        auto *item = new QTableWidgetItem(label.text);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(QColor(204, 255, 255));
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(label.row, label.col, item);
    }
    return grid;
}

QWidget *SidePanel(QWidget *parent)
{
    auto *tabs = new QTabWidget(parent);
    auto *scroller = new QScrollArea(tabs);
    scroller->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *usage = new QLabel(u"<p>"
                             u"1、表中\"出生年月\"、\"入党时间\"、\"参加工作时间\"及家庭成员中的\"出生年月\""
                             u"，数据格式为4位年度数字+2位"
                             "月份数字，例：1999年1月，格式为\"199901\"。</p><p>2、项目变换用TAB键;</"
                             "p><p>3、项目内换行用可用Alt+Enter"
                             "；</p><p>4、如发现打印出的表格不居中，请更换较新款的打印机。</"
                             "p><p>5、本软件所编辑任免表文件与中组部任免表编辑"
                             "软件的数据格式完全一致。</p>"_s,
                             page);
    usage->setWordWrap(true);
    usage->setMaximumWidth(190);
    layout->addWidget(usage);
    auto *group = new QGroupBox(u"任免表打印内容设置"_s, page);
    auto *options = new QVBoxLayout(group);
    for (const QString &caption :
         {u"打印拟任、拟免职务"_s, u"打印工作需要"_s, u"简历内容自动对齐"_s, u"使用设定的计算年龄截止日期"_s})
        options->addWidget(new QCheckBox(caption, group));
    auto *cutoff = new QLabel(u"2026-12-14"_s, group);
    cutoff->setStyleSheet(u"color: blue; font-weight: bold;"_s);
    options->addWidget(cutoff);
    layout->addWidget(group);
    layout->addStretch(1);
    scroller->setWidget(page);
    tabs->addTab(scroller, u"使用说明"_s);
    return tabs;
}

// A tool bar picture drawn in the program, as the editor's are made ready at build time: no icon theme
// is searched and no picture file decoded.
QIcon DrawnIcon(const QColor &colour)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(4, 2, 24, 28), 3, 3);
    return QIcon(picture);
}

void BuildEditorWindow(QMainWindow &window)
{
    window.setWindowTitle(u"Velmora"_s);
    QMenu *file = window.menuBar()->addMenu(u"文件"_s);
    for (const QString &title : {u"任免表调入"_s, u"保存"_s, u"另存为"_s, u"任免表预览"_s, u"批量打印"_s,
                                 u"任免呈报表"_s, u"任前资格审查表"_s, u"退出"_s})
        file->addAction(title);
    window.menuBar()->addMenu(u"当前路径下的任免表"_s);

    auto *bar = window.addToolBar(u"工具"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    const QString captions[] = {u"简历内容对齐"_s,   u"任免表调入"_s, u"选取照片"_s, u"任免呈报表"_s,
                                u"任前资格审查表"_s, u"另存为"_s,     u"保存"_s,     u"批量打印"_s,
                                u"任免表预览"_s,     u"退出"_s};
    for (int i = 0; i < 10; ++i)
        bar->addAction(DrawnIcon(QColor::fromHsv(i * 36, 160, 200)), captions[i]);

    auto *central = new QWidget(&window);
    auto *layout = new QHBoxLayout(central);
    layout->addWidget(FormGrid(central), 1);
    layout->addWidget(SidePanel(central));
    window.setCentralWidget(central);
    window.statusBar()->addWidget(new QLabel(u"当前编辑任免表文件："_s));
    window.statusBar()->addWidget(new QLabel, 1);
    window.resize(1115, 761);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    BuildEditorWindow(window);
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
