// Draws the program's SVG icons at build time and writes their pixels as C++ source, so the editor
// shows its icons without parsing SVG, decoding pictures or loading image plugins at start.
// Usage: render-icons OUTPUT.cpp ICON.svg@SIZE[,SIZE...]...
// Each icon is drawn at every size given; the source defines IconPictures() (gui/app/IconPictures.h).

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <cstdio>

namespace {

using namespace Qt::StringLiterals;

bool Fail(const QString &message)
{
    std::fprintf(stderr, "render-icons: %s\n", qPrintable(message));
    return false;
}

struct Picture
{
    QString name;
    int size = 0;
    QImage image;
};

bool Render(const QString &argument, QList<Picture> &pictures)
{
    const qsizetype at = argument.lastIndexOf(u'@');
    if (at < 0)
        return Fail(u"no sizes given for "_s + argument);
    const QString svg = argument.first(at);
    for (const QString &text : argument.sliced(at + 1).split(u',')) {
        bool number = false;
        const int size = text.toInt(&number);
        if (!number || size <= 0)
            return Fail(u"not an icon size: "_s + text);
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        // The format the SVG icon engine draws into, so the pictures are the ones it would show.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return Fail(u"cannot draw "_s + svg + u" (is the Qt SVG image plugin installed?)"_s);
        pictures.append({QFileInfo(svg).completeBaseName(), size, image});
    }
    return true;
}

QByteArray Source(const QList<Picture> &pictures)
{
    QByteArray source = "// Written by render-icons from the SVG icons in resources/icons.\n"
                        "#include \"app/IconPictures.h\"\n\nnamespace velmora {\nnamespace {\n\n";
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QImage &image = pictures[i].image;
        source += "const unsigned int Pixels" + QByteArray::number(i) + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            source += "\n   ";
            for (int x = 0; x < image.width(); ++x)
                source += " 0x" + QByteArray::number(line[x], 16) + ',';
        }
        source += "\n};\n\n";
    }
    source += "const IconPicture Pictures[] = {\n";
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        source += "    {\"" + pictures[i].name.toUtf8() + "\", " + QByteArray::number(pictures[i].size) +
                  ", Pixels" + QByteArray::number(i) + "},\n";
    }
    source += "};\n\n} // namespace\n\nstd::span<const IconPicture> IconPictures()\n{\n    return "
              "Pictures;\n}\n\n} // namespace velmora\n";
    return source;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: render-icons OUTPUT.cpp ICON.svg@SIZE[,SIZE...]...\n");
        return 2;
    }
    QList<Picture> pictures;
    for (const QString &argument : arguments.mid(1)) {
        if (!Render(argument, pictures))
            return 1;
    }
    const QByteArray source = Source(pictures);
    QSaveFile file(arguments.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        Fail(u"cannot write "_s + arguments.first());
        return 1;
    }
    return 0;
}
