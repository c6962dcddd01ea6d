// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include "ProgramInfo.h"

#include <QMessageBox>
#include <QPointer>
#include <utility>

namespace {
MessageBox::Handler& InstalledHandler() {
    static MessageBox::Handler handler;
    return handler;
}
} // namespace

void MessageBox::Show(QWidget* over, const QString& text) {
    if (const auto& handler = InstalledHandler()) {
        handler(over, text);
        return;
    }
    // On the heap and guarded: the parent may go while the nested loop runs, taking the box along.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, ProgramInfo::Title(), text, QMessageBox::Ok, over);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setTextFormat(Qt::PlainText); // the texts' runs of spaces are meant
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    delete box.data();
}

MessageBox::Handler MessageBox::Replace(Handler handler) {
    return std::exchange(InstalledHandler(), std::move(handler));
}
