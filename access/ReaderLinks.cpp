// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReaderLinks.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
using Relations = QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>;

// What this file's interfaces share, so that one of Qt's own can be told from them.
struct Linked {
    virtual ~Linked() = default;
};

// The label that shows a message box's text; Qt names it so in every version.
QLabel* TextOf(const QWidget* window) {
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
}

// An element's name, which labels its cell for a screen reader without a widget of its own.
class CellName : public QObject {
public:
    CellName(QPushButton* cell, const QString& name_)
        : QObject(cell)
        , name(name_) {
        setObjectName(cell->objectName() + QStringLiteral("Name"));
    }
    const QString name;

    static CellName* Of(const QObject* cell) {
        for (QObject* child : cell->children())
            if (auto* name = dynamic_cast<CellName*>(child))
                return name;
        return nullptr;
    }
};

class CellNameInterface : public QAccessibleObject, public Linked {
public:
    explicit CellNameInterface(CellName* name)
        : QAccessibleObject(name) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const CellName*>(object())->name : QString();
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
    Relations relations(QAccessible::Relation match) const override {
        if (!(match & QAccessible::Labelled))
            return {};
        return {{parent(), QAccessible::Labelled}};
    }
};

// A push button as Qt's own interface presents it, labelled by the text of its message box or
// by its element's name. The message box's text label names the button as its buddy in turn, so
// that the text no longer counts among the box's loose labels: it is read once, with the button.
class LabelledButton : public QAccessibleWidget, public Linked {
public:
    explicit LabelledButton(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {
        if (QLabel* text = TextOf(button->window()); text && !text->buddy())
            text->setBuddy(button);
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? Button()->text().remove(u'&') : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }

    Relations relations(QAccessible::Relation match) const override {
        Relations found = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Label))
            return found;
        if (QLabel* text = TextOf(Button()->window()); text && text->buddy() == Button())
            found.prepend({QAccessible::queryAccessibleInterface(text), QAccessible::Label});
        else if (CellName* name = CellName::Of(Button()))
            found.prepend({QAccessible::queryAccessibleInterface(name), QAccessible::Label});
        return found;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// The options' own area. It takes no name of its own: Qt would give each child of a frame the
// frame's title.
class OptionsAreaWidget : public QWidget {
public:
    OptionsAreaWidget(QGroupBox* frame, const QLabel* question_)
        : QWidget(frame)
        , question(question_) {
        setObjectName(frame->objectName() + QStringLiteral("Options"));
    }
    const QPointer<const QLabel> question;
    QString posed;
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// From Qt 6.8 on the open question is the area's text. Orca 48 shows an ancestor's text on the
// braille line and reads it afresh, but does not speak it; a description it would speak as the
// name of a nameless ancestor, and one that a relation gives it keeps for good. The text has no
// place on the screen, so flat review does not show it beside the question's label.
class OptionsAreaInterface : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public Linked {
public:
    explicit OptionsAreaInterface(OptionsAreaWidget* area)
        : QAccessibleWidget(area, QAccessible::List) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface: the question, read only, nowhere on the screen.
    QString text(int startOffset, int endOffset) const override {
        return Posed().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Posed().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
#else
class OptionsAreaInterface : public QAccessibleWidget, public Linked {
public:
    explicit OptionsAreaInterface(OptionsAreaWidget* area)
        : QAccessibleWidget(area, QAccessible::Client) {}
#endif

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    Relations relations(QAccessible::Relation match) const override {
        // Qt names every child of a titled frame as labelled by the frame: not this area, which
        // is the frame's inside.
        Relations found;
        for (const auto& relation : QAccessibleWidget::relations(match))
            if (relation.first->object() != widget()->parentWidget())
                found << relation;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        const QLabel* question = static_cast<const OptionsAreaWidget*>(widget())->question;
        if ((match & QAccessible::Label) && question)
            found.prepend({QAccessible::queryAccessibleInterface(const_cast<QLabel*>(question)),
                           QAccessible::Label});
#endif
        return found;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
private:
    const QString& Posed() const {
        return static_cast<const OptionsAreaWidget*>(widget())->posed;
    }
#endif
};

QAccessibleInterface* Interfaces(const QString&, QObject* object) {
    if (auto* area = dynamic_cast<OptionsAreaWidget*>(object))
        return new OptionsAreaInterface(area);
    if (auto* name = dynamic_cast<CellName*>(object))
        return new CellNameInterface(name);
    if (auto* button = qobject_cast<QPushButton*>(object)) {
        if (TextOf(button->window()) || CellName::Of(button))
            return new LabelledButton(button);
    }
    return nullptr;
}

// Qt may have made an object's interface before the object was what the factory looks for:
// while it was still being built, or before its name was given to it. Forgotten, the next one
// comes from the factory.
void Renew(QObject* object) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<const Linked*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
} // namespace

void ReaderLinks::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(Interfaces);
        return true;
    }();
    Q_UNUSED(installed);
}

QWidget* ReaderLinks::OptionsArea(QGroupBox* frame, const QLabel* question) {
    Install();
    auto* area = new OptionsAreaWidget(frame, question);
    Renew(area);
    return area;
}

void ReaderLinks::Pose(QWidget* area, const QString& question) {
    // Not announced as a change: the question is announced already.
    if (auto* options = dynamic_cast<OptionsAreaWidget*>(area))
        options->posed = question;
}

void ReaderLinks::NameCell(QPushButton* cell, const QString& name) {
    cell->setToolTip(name);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (name.isEmpty())
        return;
    Install();
    new CellName(cell, name);
    Renew(cell);
#endif
}
