// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionButton.h"
#include "PupilSession.h"
#include "QuestionBank.h"
#include "Zoom.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <cmath>

// Every text the windows can show, measured in the place it is shown: a caption, label or option
// text must not be cut off by its control nor run into another control's text. Run once per
// scale factor (QT_SCALE_FACTOR, set by CTest); fonts are in points and places in logical pixels,
// so what fits at one scale must fit at every other. Each run measures at the program's zoom
// steps named in ZARTELIO_ZOOM_STEPS (all of them when unset): the zoom multiplies places and
// fonts alike, but the style's bevels and margins stay as they are and every place is rounded
// to a pixel again.
namespace {
// Texts that need more room than their fixed place gives them with Liberation Sans, the font
// that stands in for Arial with the same metrics. Place and size stay as they are; any text that
// does not fit and is not listed here fails.
const QStringList KnownTight = {
    // The chooser's text field leaves 278 px beside the drop-down arrow; the list itself shows
    // every entry whole, the field cuts the end of the chosen one.
    QStringLiteral("Form01/Combo1 \"Εκμάθηση με ερωτήσεις πολλαπλής επιλογής\""),
    QStringLiteral("Form01/Combo1 \"Εκμάθηση στη γραφή των συμβόλων των στοιχείων\""),
    QStringLiteral("Form01/Combo1 \"Test στη γραφή των συμβόλων των στοιχείων\""),
    // Lines taller than their labels (21 px at 13.8 pt in 17 px, 18 px at 12 pt in 17 px): only
    // the empty bottom of the line is cut, the asterisk and the capitals show whole.
    QStringLiteral("Form01/Label5 \"*\""),
    QStringLiteral("Form01/Label25 \"VIIIB\""),
};

// A text that some control shows at some moment.
struct Shown {
    QWidget* control;
    QString text;
};

// Where a control draws its text, how, and the box that text takes there by the font's metrics,
// in the control's logical pixels.
struct Placed {
    QRect room;
    int flags = 0;
    QRect taken;
};

QRect LineEditRoom(const QLineEdit* edit) {
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit)
                          : 0;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                               .marginsRemoved(edit->textMargins());
    constexpr int InnerMargin = 2; // what a line edit keeps clear on either side of its text
    return contents.adjusted(InnerMargin, 0, -InnerMargin, 0);
}

Placed Place(const QWidget* control, const QString& text) {
    const QFontMetrics metrics = control->fontMetrics();
    QStyle* style = control->style();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // As the label lays out its text: inside its frame, indented when it has one.
        QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->indent() < 0 && label->frameWidth() > 0) {
            const int indent = metrics.horizontalAdvance(u'x') / 2 - label->margin();
            if (label->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (label->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return {room, flags, metrics.boundingRect(room, flags, text)};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = text;
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return {group->rect(), Qt::AlignLeft | Qt::TextShowMnemonic,
                metrics.boundingRect(title, Qt::AlignLeft | Qt::TextShowMnemonic, text) | title};
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(control);
        option.text = text;
        const bool radio = qobject_cast<const QRadioButton*>(control);
        const QRect room = style->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                       : QStyle::SE_PushButtonContents,
                                                 &option, control);
        // A caption too wide for one line wraps at its spaces.
        const auto* caption = dynamic_cast<const CaptionButton*>(control);
        const bool wraps = caption && caption->text() == text && caption->Wraps();
        const int flags = Qt::TextShowMnemonic |
                          (radio ? Qt::AlignLeft | Qt::AlignVCenter : int(Qt::AlignCenter)) |
                          (wraps ? Qt::TextWordWrap : 0);
        return {room, flags, metrics.boundingRect(room, flags, text)};
    }
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        edit = combo->lineEdit();
    if (!edit)
        return {};
    const QRect room = LineEditRoom(edit).translated(edit->mapTo(control, QPoint(0, 0)));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    return {room, flags, metrics.boundingRect(room, flags, text)};
}

// The pixels the text really covers when drawn at the window's scale, in logical pixels: the
// glyphs are drawn from a font scaled for the device, so their ink may differ from the metrics.
QRect InkOf(const QWidget* control, const Placed& placed, const QString& text) {
    const qreal scale = control->devicePixelRatioF();
    const QRect canvas = (placed.room | placed.taken).adjusted(-20, -20, 20, 20);
    QImage image((QSizeF(canvas.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.setDotsPerMeterX(qRound(control->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(control->logicalDpiY() / 0.0254));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(control->font());
    painter.setPen(Qt::black);
    painter.translate(-canvas.topLeft());
    painter.drawText(placed.room, placed.flags | Qt::TextDontClip, text); // all it needs
    painter.end();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 64) { // a quarter covered: visible
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    const auto logical = [&](int device) { return int(std::floor(device / scale)); };
    return QRect(QPoint(logical(left), logical(top)), QPoint(logical(right), logical(bottom)))
        .translated(canvas.topLeft());
}

// The texts the controls of a window show now, and those they show later on.
QList<Shown> TextsOf(const FixedWindow* window) {
    QList<Shown> shown;
    const auto add = [&](QWidget* control, const QString& text) {
        if (control)
            shown.append({control, text});
    };
    const QList<QWidget*> controls = window->Client()->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control))
            add(label, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            add(button, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            add(group, group->title());
        else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            add(combo, combo->currentText());
            for (int i = 0; i < combo->count(); ++i)
                add(combo, combo->itemText(i));
        }
    }
    const auto* exercise = qobject_cast<const ExerciseWindow*>(window);
    if (!exercise)
        return shown;
    const ExerciseKind kind = exercise->Design().Kind;
    const auto control = [&](const char* name) { return Find<QWidget>(window, name); };
    const auto withCount = [&](const char* name, const QString& count) {
        const QString now = Find<QLabel>(window, name)->text(); // the prefix and 0 or 1
        add(control(name), now.left(now.size() - 1) + count);
    };
    withCount("Label2", QStringLiteral("35"));
    withCount("Label4", QStringLiteral("35"));
    withCount("Label3", QStringLiteral("999"));
    withCount("Label6", QStringLiteral("999"));
    for (const char* feedback : {"Καλή επιτυχία", "λάθος ξαναπροσπάθησε", "  "})
        add(control("Label5"), QString::fromUtf8(feedback));
    add(control("Command36"), exercise->Design().Flow == ExerciseFlow::Lesson
                                  ? QStringLiteral("Τέλος")
                                  : QStringLiteral("Έναρξη"));
    for (int k = 1; k <= QuestionBank::Count; ++k) {
        add(control("Label1"), QuestionBank::PromptFor(k, kind));
        add(control("Label5"), QuestionBank::RightAnswerTextFor(k, kind));
        add(control("Text1"), QuestionBank::SymbolOf(k));
        if (Find<QWidget>(window, "Frame1")) {
            const auto candidates = QuestionBank::CandidatesFor(k, kind);
            for (int n = 1; n <= 6; ++n)
                add(Find<QWidget>(window, QStringLiteral("Option%1").arg(n)),
                    candidates[std::size_t(n - 1)]);
        }
    }
    return shown;
}

QString Key(const QWidget* window, const Shown& shown) {
    return QStringLiteral("%1/%2 \"%3\"")
        .arg(window->objectName(), shown.control->objectName(), shown.text);
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1×%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether `above` is painted over `below`: a child over its parent, a later sibling over an
// earlier one.
bool PaintedOver(const QWidget* above, const QWidget* below) {
    if (below->isAncestorOf(above))
        return true;
    if (above->isAncestorOf(below))
        return false;
    QList<const QWidget*> a, b;
    for (const QWidget* w = above; w; w = w->parentWidget())
        a.prepend(w);
    for (const QWidget* w = below; w; w = w->parentWidget())
        b.prepend(w);
    qsizetype i = 0;
    while (a[i] == b[i])
        ++i;
    const QObjectList& siblings = a[i - 1]->children();
    return siblings.indexOf(a[i]) > siblings.indexOf(b[i]);
}

bool Opaque(const QWidget* control) {
    return control->autoFillBackground() || qobject_cast<const QPushButton*>(control) ||
           qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control);
}

// The check buttons of an exercise window take turns at one spot; only one shows at a time.
bool TakeTurns(const QWidget* a, const QWidget* b) {
    return qobject_cast<const QPushButton*>(a) && qobject_cast<const QPushButton*>(b) &&
           a->geometry() == b->geometry() && a->parentWidget() == b->parentWidget();
}
} // namespace

class TestTextFit : public SessionTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        qInfo("scale factor %s", scale.isEmpty() ? "1 (unset)" : scale.constData());
        QFont arial(QStringLiteral("Arial"));
        const QString family = QFontInfo(arial).family();
        QVERIFY2(
            family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans"),
            qPrintable(
                QStringLiteral("Arial is served by %1; install fonts-liberation").arg(family)));
    }

    void theScaleIsInForce() {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        const qreal expected = scale.isEmpty() ? 1.0 : scale.toDouble();
        QCOMPARE(session->Main()->devicePixelRatio(), expected);
    }

    // Points and logical pixels grow together: a font takes the same logical room at every
    // scale as on an unscaled 96-dpi device.
    void fontsKeepTheirLogicalSize_data() {
        QTest::addColumn<double>("points");
        for (double points : {7.8, 10.2, 10.8, 12.0, 13.8, 16.2})
            QTest::addRow("%.1f pt", points) << points;
    }
    void fontsKeepTheirLogicalSize() {
        QFETCH(double, points);
        QImage unscaled(1, 1, QImage::Format_ARGB32);
        unscaled.setDotsPerMeterX(3780); // 96 dpi
        unscaled.setDotsPerMeterY(3780);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        const QFontMetricsF onScreen(font, session->Main());
        const QFontMetricsF at96(font, &unscaled);
        const QString sample = QStringLiteral("ΠΕΡΙΟΔΙΚΟΣ     ΠΙΝΑΚΑΣ Έλεγχος 87 Fr");
        QCOMPARE(onScreen.height(), at96.height());
        QCOMPARE(onScreen.horizontalAdvance(sample), at96.horizontalAdvance(sample));
    }

    void textsFit_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("zoom");
        QList<int> zooms(Zoom::Steps.begin(), Zoom::Steps.end());
        if (const QByteArray named = qgetenv("ZARTELIO_ZOOM_STEPS"); !named.isEmpty()) {
            zooms.clear();
            for (const QByteArray& step : named.split(','))
                zooms << step.toInt();
        }
        const std::pair<int, const char*> windows[] = {
            {-1, "Form01 main window"},
            {-2, "Form02 author"},
            {-3, "Form03 help"},
            {0, "Form1 multiple-choice lesson"},
            {1, "Form2 symbol-writing lesson"},
            {2, "Form4 multiple-choice test"},
            {3, "Form5 symbol-writing test"},
        };
        for (int zoom : zooms) {
            QVERIFY2(std::find(Zoom::Steps.begin(), Zoom::Steps.end(), zoom) != Zoom::Steps.end(),
                     qPrintable(QStringLiteral("%1 % is no zoom step").arg(zoom)));
            for (const auto& [window, name] : windows)
                QTest::addRow("%s at %d %%", name, zoom) << window << zoom;
        }
    }
    void textsFit() {
        QFETCH(int, window);
        QFETCH(int, zoom);
        const ZoomAt zoomed(zoom);
        QCOMPARE(Zoom::Percent(), zoom);
        FixedWindow* shownWindow = nullptr;
        if (window == -1)
            shownWindow = session->Main();
        else if (window == -2)
            shownWindow = session->program.Show<Form02>();
        else if (window == -3)
            shownWindow = session->program.Show<Form03>();
        else
            shownWindow = session->Open(window);
        QVERIFY(shownWindow);
        // The zoom multiplies the desktop's scale factor; it never takes its place.
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(shownWindow->devicePixelRatio(), scale.isEmpty() ? 1.0 : scale.toDouble());

        const QList<Shown> texts = TextsOf(shownWindow);
        QVERIFY(!texts.isEmpty());
        qInfo("%lld texts of %s measured", qlonglong(texts.size()),
              qPrintable(shownWindow->objectName()));
        QStringList misfits;
        // Where each control's texts reach, in the window's client area.
        QHash<QWidget*, QRect> reach;
        for (const Shown& shown : texts) {
            const Placed placed = Place(shown.control, shown.text);
            QVERIFY2(placed.room.isValid(), qPrintable(Key(shownWindow, shown)));
            if (shown.text.trimmed().isEmpty())
                continue;
            const QRect ink = InkOf(shown.control, placed, shown.text);
            // The ink may pass the line box by a pixel at 100 %, as much more as the zoom makes
            // of that pixel: an italic foot, an antialiased edge.
            const int slack = std::max(1, int(std::lround(zoom / 100.0)));
            const QRect inkRoom = placed.room.adjusted(-slack, -slack, slack, slack);
            if (!placed.room.contains(placed.taken) || !inkRoom.contains(ink)) {
                misfits << QStringLiteral("%1 takes %2 (ink %3), has %4")
                               .arg(Key(shownWindow, shown), Describe(placed.taken), Describe(ink),
                                    Describe(placed.room));
                continue; // told once; where it spills to follows from that
            }
            const QRect visible = placed.taken & shown.control->rect();
            reach[shown.control] |=
                visible.translated(shown.control->mapTo(shownWindow->Client(), QPoint(0, 0)));
        }
        for (auto a = reach.cbegin(); a != reach.cend(); ++a) {
            for (auto b = reach.cbegin(); b != reach.cend(); ++b) {
                if (a.key() == b.key() || TakeTurns(a.key(), b.key()) ||
                    a.key()->isAncestorOf(b.key()))
                    continue;
                const QRect over = Opaque(b.key()) && PaintedOver(b.key(), a.key())
                                       ? QRect(b.key()->mapTo(shownWindow->Client(), QPoint(0, 0)),
                                               b.key()->size())
                                       : b.value();
                if (a.value().intersects(over))
                    misfits << QStringLiteral("%1/%2 runs into %3")
                                   .arg(shownWindow->objectName(), a.key()->objectName(),
                                        b.key()->objectName());
            }
        }

        misfits.removeDuplicates();
        QStringList unexpected;
        QStringList stillTight;
        for (const QString& misfit : misfits) {
            const auto known =
                std::find_if(KnownTight.cbegin(), KnownTight.cend(),
                             [&](const QString& key) { return misfit.startsWith(key + u' '); });
            if (known == KnownTight.cend()) {
                unexpected << misfit;
                continue;
            }
            qInfo("known tight: %s", qPrintable(misfit));
            stillTight << *known;
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
        // The list stays true: a text that fits now comes off it. Zoomed, the style's margins
        // leave relatively more room, so a tight text may fit there.
        if (zoom != 100)
            return;
        for (const QString& key : KnownTight)
            if (key.startsWith(shownWindow->objectName() + u'/'))
                QVERIFY2(stillTight.contains(key), qPrintable(key + QStringLiteral(" fits now")));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_text_fit.moc"
