// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Form01.h"
#include "ParentConsole.h"
#include "PeriodicTable.h"
#include "Program.h"
#include "Twips.h"
#include "WebPage.h"
#include "Zoom.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before QApplication, which would need a display: --help, --version and errors answer on a
    // text console, and a wrong option opens nothing.
    CommandLine commandLine = CommandLine::Parse(CommandLine::Arguments(argc, argv));
#ifdef Q_OS_WASM
    // In a browser the arguments come from the page's address (?zoom=150): a wrong one goes to
    // the browser's console and the program opens as without it, not as a blank page.
    if (commandLine.outcome == CommandLine::Outcome::Error) {
        commandLine.Answer();
        commandLine = CommandLine::Parse({QString::fromLocal8Bit(argv[0])});
    }
#endif
    if (commandLine.outcome != CommandLine::Outcome::Run) {
        ParentConsole::Attach();
        return commandLine.Answer();
    }

    // Before QApplication, which reads the scale once.
    WebPage::FitToPage(Twips::Size(Form01::ClientExtentTwips(), 1.0),
                       Twips::ToPixels(PeriodicTable::CellWidth));
    QApplication application(argc, argv);
    // After QApplication, whose fonts the zoom reads; before the first window, so it opens zoomed.
    if (commandLine.zoomPercent)
        Zoom::SetPercent(*commandLine.zoomPercent);
    Program program;
    program.Start();
    return application.exec();
}
