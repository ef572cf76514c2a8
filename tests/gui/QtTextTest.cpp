// SPDX-License-Identifier: MIT
// The text rule at the Qt boundary: file names keep their bytes, display texts their readable
// part. Qt 6 on Linux takes the file-name codec to be UTF-8 whatever the locale says
// (QFile::decodeName is fromLocal8Bit, which Qt 6 makes UTF-8 on Unix), so these hold under
// LC_ALL=C.UTF-8 as on these machines, and under LC_ALL=C too; the first test checks that.
#include <QFile>
#include <QTest>
#include <string>

#include "gui/QtText.h"

Q_DECLARE_METATYPE(std::string)

class QtTextTest : public QObject {
    Q_OBJECT
  private slots:
    // Where the bytes are UTF-8 the name is the codec's own, so Qt opens the same file.
    void utf8NamesAreTheCodecsNames() {
        for (const std::string name : {"/work/Gearbox.kam", "/work/caf\xc3\xa9.kpt",
                                       "/w/\xf0\x9f\x94\xa9.kpt", "/w/\xef\xbf\xbd.kpt"}) {
            const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
            QCOMPARE(QtFileName(name), QFile::decodeName(bytes));
            QCOMPARE(PlatformFileName(QFile::decodeName(bytes)), name);
        }
        QCOMPARE(QtFileName("caf\xc3\xa9"), QString::fromUtf16(u"caf\u00e9"));
    }

    void namesComeBackWithTheirBytes_data() {
        QTest::addColumn<std::string>("name");
        QTest::newRow("latin-1 letter") << std::string("/work/caf\xe9.kpt");
        QTest::newRow("cut sequence at the end") << std::string("/work/a\xc3");
        QTest::newRow("overlong slash") << std::string("/work/\xc0\xaf.kpt");
        QTest::newRow("encoded surrogate") << std::string("/w/\xed\xa0\x80.kpt");
        QTest::newRow("past U+10FFFF") << std::string("/w/\xf4\x90\x80\x80");
        QTest::newRow("stray continuation bytes") << std::string("\x80\xbf/x");
        // A pair whose low half is in the escapes' range stays a pair.
        QTest::newRow("valid character beside a bad byte")
            << std::string("/w/\xf0\x9f\x82\xa0\xe9");
        QTest::newRow("replacement character beside a bad byte")
            << std::string("/w/\xef\xbf\xbd\xe9");
        QTest::newRow("embedded nul") << std::string("a\0\xe9", 3);
    }
    void namesComeBackWithTheirBytes() {
        QFETCH(std::string, name);
        const QString shown = QtFileName(name);
        QCOMPARE(PlatformFileName(shown), name);
        // Each bad byte is one character; none is dropped, none is U+FFFD, which Qt's own
        // codec would give back as other bytes.
        QVERIFY(!shown.contains(QChar(0xFFFD)) || name.find("\xef\xbf\xbd") != std::string::npos);
        QVERIFY(shown.size() <= static_cast<qsizetype>(name.size()));
    }

    // Two names that differ only in a bad byte stay two names.
    void badBytesStayApart() {
        QVERIFY(QtFileName("caf\xe9") != QtFileName("caf\xe8"));
        QVERIFY(QtFileName("caf\xe9") != QtFileName("caf\xef\xbf\xbd"));
    }

    void displayTextsShowReplacementCharacters_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utf-8") << std::string("Gr\xc3\xbc\xc3\x9f Gott")
                               << u"Gr\u00fc\u00df Gott"_qs;
        QTest::newRow("latin-1 letter in the middle")
            << std::string("Cannot read caf\xe9.kpt now") << u"Cannot read caf\uFFFD.kpt now"_qs;
        QTest::newRow("cut sequence at the end") << std::string("user \xc3") << u"user \uFFFD"_qs;
        QTest::newRow("after a nul") << std::string("a\0b\xe9", 4) << u"a\0b\uFFFD"_qs;
    }
    void displayTextsShowReplacementCharacters() {
        QFETCH(std::string, text);
        QFETCH(QString, shown);
        QCOMPARE(ShownText(text), shown);
    }

    void typedTextIsUtf8() { QCOMPARE(TypedText(u"J\u00fcrgen"_qs), std::string("J\xc3\xbcrgen")); }
};

QTEST_MAIN(QtTextTest)
#include "QtTextTest.moc"
