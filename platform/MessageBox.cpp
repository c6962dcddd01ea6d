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

bool& WithoutNestedLoop() {
#ifdef Q_OS_WASM
    static bool without = true; // a nested loop there needs asyncify, which doubles the download
#else
    static bool without = false;
#endif
    return without;
}

QMessageBox* NewBox(QWidget* over, const QString& text) {
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, ProgramInfo::Title(), text, QMessageBox::Ok, over);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setTextFormat(Qt::PlainText); // the texts' runs of spaces are meant
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}
} // namespace

void MessageBox::Show(QWidget* over, const QString& text, const std::function<void()>& then) {
    // A box over no window has nothing that can go before OK.
    const bool overNothing = over == nullptr;
    QPointer<QWidget> window = over;
    if (const auto& handler = InstalledHandler()) {
        handler(over, text);
        if (then && (overNothing || window))
            then();
        return;
    }
    QPointer<QMessageBox> box = NewBox(over, text);
    if (WithoutNestedLoop()) {
        // The window as the connection's context: with it gone, what followed the box is void.
        QObject::connect(box, &QDialog::finished, over ? static_cast<QObject*>(over) : box.data(),
                         [box, then] {
                             box->deleteLater();
                             if (then)
                                 then();
                         });
        box->show(); // not open(), which would make it modal over its own window only
        return;
    }
    // On the heap and guarded: the parent may go while the nested loop runs, taking the box along.
    box->exec();
    delete box.data();
    if (then && (overNothing || window))
        then();
}

MessageBox::Handler MessageBox::Replace(Handler handler) {
    return std::exchange(InstalledHandler(), std::move(handler));
}

bool MessageBox::WaitWithoutNestedLoop(bool without) {
    return std::exchange(WithoutNestedLoop(), without);
}
