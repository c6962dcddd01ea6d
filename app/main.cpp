// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Program program;
    program.Start();
    return application.exec();
}
