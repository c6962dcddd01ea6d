// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Manual.h"
#include "ProgramInfo.h"
#include "Zoom.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace {

// Turns the program's arguments into a CommandLine value, then prints that value's text and gives
// the exit status. Parse feeds the Options table to Qt's parser and tests in a fixed order: errors
// of spelling, then help, then version, then the zoom values. HelpText lists the same table, so a
// new row is accepted and listed at once, but has no effect until Parse asks for it. Answer only
// writes what Parse has stored.
const QString ProgramName = QStringLiteral("zartelio");

QString Spelled(const QString& name) {
    // The parser drops the dashes; short options are one letter, as in the table.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Both places are filled by one call of arg(), so a "%1" typed by the user and quoted in the
// message stays as it is.
CommandLine Failure(const QString& message) {
    CommandLine result;
    result.outcome = CommandLine::Outcome::Error;
    result.text = QStringLiteral("%1: %2\nΔοκιμάστε «%1 --help» για περισσότερες πληροφορίες.\n")
                      .arg(ProgramName, message);
    return result;
}

QString WholeNumberInRange() {
    return QStringLiteral("ακέραιος από %1 έως %2").arg(Zoom::MinPercent).arg(Zoom::MaxPercent);
}

// The value goes into the message in one pass of arg(): chained, a "%2" typed by the user would
// be filled in by the next call. Only digits: toInt alone would also take "+150", " 150" and "150
// ".
std::optional<int> ZoomPercent(const QString& value, QString& error) {
    // An empty value, as in "--zoom=", stops here too, since the pattern needs at least one digit.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(value).hasMatch()) {
        error = QStringLiteral("μη έγκυρη τιμή «%1» της --zoom: χρειάζεται %2")
                    .arg(value, WholeNumberInRange());
        return std::nullopt;
    }
    // Digits too many for an int, such as 99999999999, leave fits false and are reported as out of
    // range, as 99 and 401 are; 100 and 400 pass, and 0150 counts as 150.
    bool fits = false;
    const int percent = value.toInt(&fits);
    if (!fits || percent < Zoom::MinPercent || percent > Zoom::MaxPercent) {
        error = QStringLiteral("η τιμή «%1» της --zoom είναι εκτός ορίων: χρειάζεται %2")
                    .arg(value, WholeNumberInRange());
        return std::nullopt;
    }
    return percent;
}

} // namespace

QStringList CommandLine::Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A spelling error wins over --help, but "--help --zoom=999" still shows the help, because zoom
// values are judged last.
CommandLine CommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    for (const OptionRow& row : Options) {
        QStringList names;
        if (row.Short)
            names << QString::fromUtf8(row.Short);
        names << QString::fromUtf8(row.Long);
        QCommandLineOption option(names, QString::fromUtf8(row.Description));
        if (row.ValueName)
            option.setValueName(QString::fromUtf8(row.ValueName));
        parser.addOption(option);
    }
    // The parser skips the first entry as the program's name; execve may pass none at all.
    const bool parsed = parser.parse(arguments.isEmpty() ? QStringList{ProgramName} : arguments);

    // Must come before the test of parsed: an unknown option also makes parse() fail, and would be
    // reported below as a switch given a value.
    if (!parser.unknownOptionNames().isEmpty())
        return Failure(QStringLiteral("άγνωστη επιλογή «%1»")
                           .arg(Spelled(parser.unknownOptionNames().constFirst())));
    if (!parsed) {
        // The one option with a value met without one, or a switch given a value. The parser
        // names the latter only in its own English message, in quotes.
        const QString zoom = QStringLiteral("zoom");
        // Each --zoom adds a name, but a value only if one follows: "--zoom 150 --zoom" gives two
        // names and one value.
        if (parser.optionNames().count(zoom) > parser.values(zoom).size())
            return Failure(QStringLiteral("η επιλογή «--zoom» χρειάζεται τιμή"));
        static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
        const QRegularExpressionMatch match = quoted.match(parser.errorText());
        // The quoted part already has its dashes, so Spelled is not needed; without a match the
        // parser's whole message stands in.
        return Failure(QStringLiteral("η επιλογή «%1» δεν δέχεται τιμή")
                           .arg(match.hasMatch() ? match.captured(1) : parser.errorText()));
    }
    if (!parser.positionalArguments().isEmpty())
        return Failure(QStringLiteral("περιττό όρισμα «%1»: το πρόγραμμα δέχεται μόνο επιλογές")
                           .arg(parser.positionalArguments().constFirst()));

    CommandLine result;
    if (parser.isSet(QStringLiteral("help"))) {
        result.outcome = Outcome::Help;
        result.text = HelpText();
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.outcome = Outcome::Version;
        result.text = VersionText();
        return result;
    }
    // Every --zoom must be sound, though the last one given wins.
    for (const QString& value : parser.values(QStringLiteral("zoom"))) {
        QString error;
        result.zoomPercent = ZoomPercent(value, error);
        if (!result.zoomPercent)
            return Failure(error);
    }
    return result;
}

// Two passes: the first builds the left column and finds its greatest width, the second pads to
// it. "--zoom=ΠΟΣΟΣΤΟ" with its indent takes 18 characters, so "-h, --help", with 10, gets 8
// spaces more.
QString CommandLine::HelpText() {
    QStringList columns;
    qsizetype width = 0;
    for (const OptionRow& row : Options) {
        // Four spaces are as wide as "-h, ", which keeps the long names in line.
        QString column = row.Short ? QStringLiteral("-%1, ").arg(QString::fromUtf8(row.Short))
                                   : QStringLiteral("    ");
        column += QStringLiteral("--") + QString::fromUtf8(row.Long);
        if (row.ValueName)
            column += QStringLiteral("=") + QString::fromUtf8(row.ValueName);
        width = std::max(width, column.size());
        columns << column;
    }
    QString text = QStringLiteral("Χρήση: %1 [ΕΠΙΛΟΓΗ]...\n"
                                  "%2: ο περιοδικός πίνακας και ασκήσεις στα σύμβολα των χημικών "
                                  "στοιχείων.\nΧωρίς επιλογές ανοίγει το κύριο παράθυρο.\n\n"
                                  "Επιλογές:\n")
                       .arg(ProgramName, ProgramInfo::Title());
    for (std::size_t i = 0; i < Options.size(); ++i)
        text += QStringLiteral("  %1  %2\n")
                    .arg(columns[static_cast<qsizetype>(i)].leftJustified(width),
                         QString::fromUtf8(Options[i].Description));
    if (const QString manual = Manual::Command(ProgramName); !manual.isEmpty())
        text += QStringLiteral("\nΤεκμηρίωση: %1\n").arg(manual);
    return text;
}

// ZARTELIO_VERSION must expand to a string literal, as QStringLiteral works at compile time.
QString CommandLine::VersionText() {
    return QStringLiteral("%1 (%2) %3\n"
                          "Πνευματικά δικαιώματα © 2026 Ομάδα ανάπτυξης του Ζαρτέλιου\n"
                          "Άδεια GPLv3+: GNU GPL έκδοση 3 ή νεότερη "
                          "<https://gnu.org/licenses/gpl.html>.\n"
                          "Αυτό είναι ελεύθερο λογισμικό: μπορείτε να το αλλάξετε και να το "
                          "αναδιανείμετε.\n"
                          "Δεν παρέχεται ΚΑΜΙΑ ΕΓΓΥΗΣΗ, στο βαθμό που επιτρέπει ο νόμος.\n")
        .arg(ProgramName, ProgramInfo::Title(), QStringLiteral(ZARTELIO_VERSION));
}

// The output is UTF-8 whatever the locale, whereas Arguments decodes its input by the locale.
int CommandLine::Answer() const {
    const QByteArray bytes = text.toUtf8();
    std::FILE* stream = outcome == Outcome::Error ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
    return outcome == Outcome::Error ? UsageError : 0;
}
