// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The program's command line, read before QApplication exists: --help and --version answer on
// a text console without a display, and a wrong option opens nothing.
class CommandLine {
public:
    enum class Outcome {
        Run,     // open the main window
        Help,    // Text goes to standard output, exit status 0
        Version, // likewise
        Error,   // Text goes to standard error, exit status UsageError
    };

    // As for GNU tools and Python's argparse: 1 would read as a failure of the program itself.
    static constexpr int UsageError = 2;

    struct OptionRow {
        const char* Short; // nullptr: none
        const char* Long;
        const char* ValueName; // nullptr: a switch without a value
        const char* Description;
    };
    // The options in the order --help lists them.
    // clang-format off
    static constexpr std::array<OptionRow, 3> Options{{
    // short  long       value      description
    {"h", "help", nullptr, "δείχνει αυτή τη βοήθεια και τερματίζει"},
    {"v", "version", nullptr, "δείχνει την έκδοση και τερματίζει"},
    {nullptr, "zoom", "ΠΟΣΟΣΤΟ", "ανοίγει τα παράθυρα με μεγέθυνση ΠΟΣΟΣΤΟ % (100 έως 400)"},
    }};
    // clang-format on

    // arguments[0] is the program's own name, as in argv.
    static CommandLine Parse(const QStringList& arguments);
    static QStringList Arguments(int argc, char* argv[]);

    Outcome outcome = Outcome::Run;
    // Given only by --zoom; without it the windows open at their ordinary size.
    std::optional<int> zoomPercent;
    // The help or version text, or the error message; empty for Run. Ends in a newline.
    QString text;

    // Writes the text where it belongs and returns the exit status; for anything but Run.
    int Answer() const;

    static QString HelpText();
    static QString VersionText();
};
