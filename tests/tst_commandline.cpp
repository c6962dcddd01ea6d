// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QTest>

// No application object: the command line is read before one exists.
class TestCommandLine : public QObject {
    Q_OBJECT
    using Outcome = CommandLine::Outcome;

private slots:
    // QTest runs answers() once per row of this table. These are the accepted command lines; the
    // rejected ones are in errors_data(). A row holds only what follows the program name, which
    // answers() puts in front.
    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("zoom");     // 0: none given
        QTest::addColumn<QString>("says"); // a piece of the text, empty for Run

        const Outcome run = Outcome::Run, help = Outcome::Help, version = Outcome::Version;
        QTest::newRow("no arguments") << QStringList{} << run << 0 << QString();
        QTest::newRow("--help") << QStringList{"--help"} << help << 0 << "Χρήση: zartelio";
        QTest::newRow("-h") << QStringList{"-h"} << help << 0 << "Χρήση: zartelio";
        QTest::newRow("--version")
            << QStringList{"--version"} << version << 0 << "zartelio (Ζαρτέλιο) ";
        QTest::newRow("-v") << QStringList{"-v"} << version << 0 << "zartelio (Ζαρτέλιο) ";
        // Help outranks version whatever their order: --version comes first here and the outcome
        // is still Help.
        QTest::newRow("help before version")
            << QStringList{"--version", "--help"} << help << 0 << "Χρήση";
        // One dash may carry several letters, so this reads as -h and -v, and help wins again.
        QTest::newRow("-hv clustered") << QStringList{"-hv"} << help << 0 << "Χρήση";
        // A value of 5 is outside 100 to 400 and would be an error alone, but a request for help
        // overrides it. No zoom is reported then, hence the 0. Unknown options and stray arguments
        // do not yield in this way; see errors_data().
        QTest::newRow("help despite a bad zoom")
            << QStringList{"--zoom=5", "--help"} << help << 0 << "Χρήση";
        // Both ends of the range are accepted; 99 and 401 in errors_data() are their rejected
        // neighbours.
        QTest::newRow("zoom lowest") << QStringList{"--zoom=100"} << run << 100 << QString();
        QTest::newRow("zoom highest") << QStringList{"--zoom=400"} << run << 400 << QString();
        QTest::newRow("zoom as the next argument")
            << QStringList{"--zoom", "250"} << run << 250 << QString();
        // Read as decimal. Taken as octal, 0150 would be 104, which is also in range and so would
        // pass unnoticed without this row.
        QTest::newRow("zoom leading zero") << QStringList{"--zoom=0150"} << run << 150 << QString();
        QTest::newRow("zoom given twice, the last wins")
            << QStringList{"--zoom=150", "--zoom=200"} << run << 200 << QString();
    }
    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(Outcome, outcome);
        QFETCH(int, zoom);
        QFETCH(QString, says);
        arguments.prepend(QStringLiteral("zartelio"));

        const CommandLine line = CommandLine::Parse(arguments);
        QCOMPARE(line.outcome, outcome);
        // A missing zoom is folded into 0. That cannot hide a real value, because --zoom=0 is
        // itself an error.
        QCOMPARE(line.zoomPercent.value_or(0), zoom);
        // Every string contains the empty string, so contains() would prove nothing for the Run
        // rows. They are held to having no text at all.
        if (says.isEmpty())
            QVERIFY(line.text.isEmpty());
        else
            QVERIFY2(line.text.contains(says), qPrintable(line.text));
    }

    // Unlike the "no arguments" row, where the program name is still in the list, this list has no
    // first element to skip.
    void noProgramNameRuns() {
        // execve may hand over an empty argv.
        const CommandLine line = CommandLine::Parse({});
        QCOMPARE(line.outcome, Outcome::Run);
        QVERIFY(!line.zoomPercent);
    }

    // Each row must end in Error, with its fragment in the first line of the text. The fragments
    // tell a whole number outside the range from a value that is no plain number.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("names"); // what the first line must say

        QTest::newRow("zoom below range")
            << QStringList{"--zoom=99"} << "«99» της --zoom είναι εκτός";
        QTest::newRow("zoom above range")
            << QStringList{"--zoom=401"} << "«401» της --zoom είναι εκτός";
        QTest::newRow("zoom zero") << QStringList{"--zoom=0"} << "«0» της --zoom είναι εκτός";
        // Larger than a 32-bit int can hold (2147483647). A failed conversion must still be
        // reported as out of range, not as a malformed number.
        QTest::newRow("zoom beyond int")
            << QStringList{"--zoom=99999999999"} << "«99999999999» της --zoom είναι εκτός";
        // The sign makes the value malformed, so the message differs from the one for 0, which is
        // well formed but too small.
        QTest::newRow("zoom negative") << QStringList{"--zoom=-150"} << "μη έγκυρη τιμή «-150»";
        // The argument after --zoom is its value even when it starts with a dash; -150 must not be
        // read as a cluster of short options.
        QTest::newRow("zoom negative as next argument")
            << QStringList{"--zoom", "-150"} << "μη έγκυρη τιμή «-150»";
        QTest::newRow("zoom plus sign") << QStringList{"--zoom=+150"} << "μη έγκυρη τιμή «+150»";
        QTest::newRow("zoom percent sign") << QStringList{"--zoom=150%"} << "μη έγκυρη τιμή «150%»";
        QTest::newRow("zoom fraction") << QStringList{"--zoom=150.5"} << "μη έγκυρη τιμή «150.5»";
        QTest::newRow("zoom with spaces")
            << QStringList{"--zoom= 150 "} << "μη έγκυρη τιμή « 150 »";
        // 0x96 is 150, which would be in range, so the notation alone is what gets it rejected.
        QTest::newRow("zoom hexadecimal") << QStringList{"--zoom=0x96"} << "μη έγκυρη τιμή «0x96»";
        QTest::newRow("zoom word") << QStringList{"--zoom=big"} << "μη έγκυρη τιμή «big»";
        // These digits spell 150 and count as digits in Unicode, so a check with QChar::isDigit()
        // would let them through. The zoom takes ASCII digits only.
        QTest::newRow("zoom Arabic-Indic digits")
            << QStringList{"--zoom=١٥٠"} << "μη έγκυρη τιμή «١٥٠»";
        // With chained QString::arg() calls, a %2 coming from the value would be replaced by the
        // next argument. The fragment runs on past the option name to show that both land in their
        // own places.
        QTest::newRow("zoom with a placeholder")
            << QStringList{"--zoom=%2"} << "μη έγκυρη τιμή «%2» της --zoom: χρειάζεται ακέραιος";
        QTest::newRow("zoom empty") << QStringList{"--zoom="} << "μη έγκυρη τιμή «»";
        // No value at all gets its own message, unlike the empty value of --zoom= above.
        QTest::newRow("zoom without value") << QStringList{"--zoom"} << "«--zoom» χρειάζεται τιμή";
        // --help is used up as the value here, so it no longer counts as a request for help.
        QTest::newRow("zoom swallowing an option")
            << QStringList{"--zoom", "--help"} << "μη έγκυρη τιμή «--help»";
        // The last zoom wins only among valid ones: the later 150 does not excuse the earlier abc.
        QTest::newRow("a bad zoom before a good one")
            << QStringList{"--zoom=abc", "--zoom=150"} << "μη έγκυρη τιμή «abc»";
        QTest::newRow("unknown long option")
            << QStringList{"--frobnicate"} << "άγνωστη επιλογή «--frobnicate»";
        // The message names the option alone, without the "=1".
        QTest::newRow("unknown option with a value")
            << QStringList{"--frobnicate=1"} << "άγνωστη επιλογή «--frobnicate»";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "άγνωστη επιλογή «-x»";
        // Only the unknown letter is named, not the whole cluster, and the valid -h beside it does
        // not turn the outcome into Help.
        QTest::newRow("unknown letter in a cluster")
            << QStringList{"-hx"} << "άγνωστη επιλογή «-x»";
        QTest::newRow("option names are case-sensitive")
            << QStringList{"--Help"} << "άγνωστη επιλογή «--Help»";
        QTest::newRow("unknown option beats help")
            << QStringList{"--help", "--frobnicate"} << "άγνωστη επιλογή «--frobnicate»";
        QTest::newRow("switch given a value")
            << QStringList{"--help=yes"} << "«--help» δεν δέχεται τιμή";
        QTest::newRow("short switch given a value")
            << QStringList{"-v=1"} << "«-v» δεν δέχεται τιμή";
        QTest::newRow("stray argument") << QStringList{"lesson"} << "περιττό όρισμα «lesson»";
        QTest::newRow("stray argument after a good zoom")
            << QStringList{"--zoom=150", "150"} << "περιττό όρισμα «150»";
        // After the double dash everything is a plain argument, and the program accepts none.
        QTest::newRow("option after the double dash")
            << QStringList{"--", "--help"} << "περιττό όρισμα «--help»";
        QTest::newRow("stray placeholder") << QStringList{"%1"} << "περιττό όρισμα «%1»";
        QTest::newRow("lone dash") << QStringList{"-"} << "περιττό όρισμα «-»";
        QTest::newRow("stray argument beats help")
            << QStringList{"--help", "file.txt"} << "περιττό όρισμα «file.txt»";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, names);
        arguments.prepend(QStringLiteral("zartelio"));

        const CommandLine line = CommandLine::Parse(arguments);
        QCOMPARE(line.outcome, Outcome::Error);
        // No zoom comes with an error, even when a valid one was given first, as in "stray
        // argument after a good zoom".
        QVERIFY(!line.zoomPercent);
        // Short: the fault on one line, then where to read more.
        const QStringList lines = line.text.split(u'\n');
        // Two lines, each ended by a newline, split into three pieces, the last one empty. A
        // missing final newline would give two.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("zartelio: ")), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(names), qPrintable(lines[0]));
        QCOMPARE(lines[1],
                 QStringLiteral("Δοκιμάστε «zartelio --help» για περισσότερες πληροφορίες."));
        QVERIFY(lines[2].isEmpty());
    }

    // size() counts UTF-16 code units. That equals columns as long as the help keeps to characters
    // of one unit and one column; combining marks or wide characters would need another measure.
    void helpFitsAConsoleLine() {
        // 80 columns, each Greek letter one column.
        const QStringList lines = CommandLine::HelpText().split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }
};

// Runs without an event loop too, so a test that needs one, or an application object, cannot
// simply be added here.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
