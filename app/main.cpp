// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before QApplication, which would need a display: --help, --version and errors answer on a
    // text console, and a wrong option opens nothing.
    const CommandLine commandLine = CommandLine::Parse(CommandLine::Arguments(argc, argv));
    if (commandLine.outcome != CommandLine::Outcome::Run)
        return commandLine.Answer();

    QApplication application(argc, argv);
    Program program;
    // ZOOM: hand commandLine.zoomPercent (std::optional<int>, 100..400) to the zoom API here.
    program.Start();
    return application.exec();
}
