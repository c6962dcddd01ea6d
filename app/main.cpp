// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "ParentConsole.h"
#include "Program.h"
#include "Zoom.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before QApplication, which would need a display: --help, --version and errors answer on a
    // text console, and a wrong option opens nothing.
    const CommandLine commandLine = CommandLine::Parse(CommandLine::Arguments(argc, argv));
    if (commandLine.outcome != CommandLine::Outcome::Run) {
        ParentConsole::Attach();
        return commandLine.Answer();
    }

    QApplication application(argc, argv);
    // After QApplication, whose fonts the zoom reads; before the first window, so it opens zoomed.
    if (commandLine.zoomPercent)
        Zoom::SetPercent(*commandLine.zoomPercent);
    Program program;
    program.Start();
    return application.exec();
}
