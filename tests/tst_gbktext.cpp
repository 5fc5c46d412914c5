/*
 * Checks the code page 936 helpers in Gbk against fixed cases and against Qt's own GBK converter.
 * Each _data function defines columns and rows that QTest feeds one at a time to the slot of the
 * same name, which reads them with QFETCH. Encoding rows pair text with the exact bytes expected,
 * decoding rows include malformed byte runs, a random test compares both directions over generated
 * input, and the last cases check CharWidth's column counts.
 */
#include "text/GbkText.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

class TestGbkText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesAsCodePage936_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"abc 123"_s << QByteArray("abc 123");
        QTest::newRow("chinese") << u"中文"_s << QByteArray("\xD6\xD0\xCE\xC4");
        QTest::newRow("middle dot of minority names") << u"\u00B7"_s << QByteArray("\xA1\xA4");
        QTest::newRow("em dash") << u"\u2014"_s << QByteArray("\xA1\xAA");
        QTest::newRow("horizontal bar") << u"\u2015"_s << QByteArray("\xA8\x44");
        QTest::newRow("full-width hyphen") << u"\uFF0D"_s << QByteArray("\xA3\xAD");
        QTest::newRow("ideographic space") << u"\u3000"_s << QByteArray("\xA1\xA1");
        QTest::newRow("euro sign") << u"\u20AC"_s << QByteArray("\x80");
        // A character with no GBK form becomes a single '?' byte, and the characters around it are
        // kept.
        QTest::newRow("outside gbk") << u"a\u20A9b"_s << QByteArray("a?b");
        QTest::newRow("invisible without gbk form") << u"a\u00ADb"_s << QByteArray("a?b");
        // A character beyond the BMP is two UTF-16 units in the QString, yet it still becomes one
        // '?', not two.
        QTest::newRow("outside the BMP") << u"x\U00020BB7y"_s << QByteArray("x?y");
    }
    void encodesAsCodePage936()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::Encode(text), bytes);
        // ByteLength has to count the same substitutions as Encode, so "a?b" from the row "outside
        // gbk" gives 3.
        QCOMPARE(Gbk::ByteLength(text), bytes.size());
    }

    void decodesAsCodePage936_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("round trip") << QByteArray("\xD6\xD0\xA1\xA4\xA8\x44\x80")
                                    << u"中\u00B7\u2015\u20AC"_s;
        // The lead byte with an unacceptable second byte becomes '?', and that second byte is read
        // again on its own, so the quote is not swallowed.
        QTest::newRow("bad trail byte keeps the quote") << QByteArray("\x81\x22x") << u"?\"x"_s;
        QTest::newRow("lone lead byte at the end") << QByteArray("ab\x81") << u"ab?"_s;
        // Each lead byte meets a digit it cannot pair with, so the four bytes read as '?', '0',
        // '?', '0'.
        QTest::newRow("four-byte gb18030 form is not gbk") << QByteArray("\x81\x30\x81\x30") << u"?0?0"_s;
    }
    void decodesAsCodePage936()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Gbk::Decode(bytes), text);
    }

    // The lookup tables give what the system's own GBK converter gives, byte for byte.
    void agreesWithTheSystemConverter()
    {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        // A fixed seed draws the same inputs on every run, so a failure repeats.
        QRandomGenerator random(936);
        for (int round = 0; round < 2000; ++round) {
            // Lengths run from 1 to 39, as bounded excludes its upper end; about half the bytes
            // are drawn from 0x81 up, so lead bytes and broken pairs are frequent.
            QByteArray bytes(int(random.bounded(1, 40)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(2) ? random.bounded(0x81, 0x100) : random.bounded(0x100));
            // A line feed after the bytes makes the converter settle a lead byte left at the end.
            QString expected = decoder.decode(bytes + '\n');
            decoder.resetState();
            // Drops the decoded line feed again, and turns the converter's replacement characters
            // into the '?' that Gbk::Decode gives.
            expected.chop(1);
            expected.replace(QChar::ReplacementCharacter, u'?');
            QCOMPARE(Gbk::Decode(bytes), expected);

            QString text;
            while (text.size() < 20) {
                // Code units from 0x20 to 0xFFFD; surrogates are skipped below, since one alone is
                // not a character.
                const QChar c(char16_t(random.bounded(0x20, 0xFFFE)));
                // Leave out what the converter drops without a trace; the tables make it "?".
                if (!c.isSurrogate() && !QByteArray(encoder.encode(QStringView(&c, 1))).isEmpty())
                    text.append(c);
                encoder.resetState();
            }
            const QByteArray encoded = encoder.encode(text);
            encoder.resetState();
            QCOMPARE(Gbk::Encode(text), encoded);
        }
    }

    void charWidthCountsColumns_data()
    {
        QTest::addColumn<uint>("ch");
        QTest::addColumn<int>("width");
        QTest::newRow("ascii") << uint('a') << 1;
        QTest::newRow("chinese") << uint(0x4E2D) << 2;
        QTest::newRow("middle dot") << uint(0xB7) << 2;
        // A code point above the BMP is passed whole as a uint; although it encodes as '?', it
        // still counts two columns.
        QTest::newRow("rare character outside gbk") << uint(0x20BB7) << 2;
    }
    void charWidthCountsColumns()
    {
        QFETCH(uint, ch);
        QFETCH(int, width);
        QCOMPARE(Gbk::CharWidth(ch), width);
    }
};

QTEST_APPLESS_MAIN(TestGbkText)
#include "tst_gbktext.moc"
