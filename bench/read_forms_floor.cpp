// The floor of `velmora-cli show`: a QtCore program that reads each form file given and decodes it
// from GBK with Qt's own converter, and prints how many characters it got.
// Run: build/bench/velmora-read-floor FILE.lrm...
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qsizetype characters = 0;
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QStringDecoder decoder("GBK");
        characters += QString(decoder.decode(file.readAll())).size();
    }
    std::printf("%lld\n", static_cast<long long>(characters));
    return 0;
}
