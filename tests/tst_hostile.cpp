// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"
#include "QuestionBank.h"

#include <QTest>
#include <random>

namespace {
// Code unit by code unit: fromUtf16 would take a leading U+FEFF for a byte order mark.
QString Utf16(std::u16string_view text) {
    // The explicit length keeps an embedded NUL, and copying the units unconverted keeps lone
    // surrogates, which a decoder might replace.
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Pastes into Text1 what a pupil might bring from anywhere, as the clipboard holds it.
bool Paste(ExerciseWindow* window, const QString& text) {
    // Returns false if the box is missing, the clipboard cannot be set, or the box ends up with
    // anything but the exact text. A test therefore never goes on to judge an altered input.
    auto* box = Find<QLineEdit>(window, QStringLiteral("Text1"));
    if (!box)
        return false;
    // paste() inserts at the cursor, so text left from the last answer would otherwise mix with
    // the new one.
    box->clear();
    if (!PutOnClipboard(text))
        return false;
    box->paste();
    return box->text() == text; // the box keeps every character, so the verdict sees them all
}
} // namespace

// Text1 judged against hostile input: only the symbol itself is right, and a wrong answer
// changes nothing but the counters and the feedback.
class TestHostile : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so counters and windows never carry over from one row to the
    // next.
    void init() {
        session = std::make_unique<PupilSession>();
        QuietHeadlessWarnings();
    }
    void cleanup() {
        // The order matters: the session goes first, then the deletions still queued are carried
        // out, and only then is it fair to ask that no window is left.
        session.reset();
        RunDeferredDeletes();
        QVERIFY(OpenWindows().isEmpty());
    }

    void pastedLookalikesAreWrong_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pasted");
        const std::pair<const char*, QString> cases[] = {
            {"empty", QString()},
            {"spaces", QStringLiteral("   ")},
            {"Greek capital eta", Utf16(u"\u0397")},
            {"Cyrillic en", Utf16(u"\u041D")},
            {"fullwidth H", Utf16(u"\uFF28")},
            {"H with combining acute", Utf16(u"H\u0301")},
            {"right-to-left mark before", Utf16(u"\u200FH")},
            {"left-to-right mark after", Utf16(u"H\u200E")},
            {"zero-width space", Utf16(u"H\u200B")},
            {"zero-width joiner", Utf16(u"\u200DH")},
            {"byte order mark", Utf16(u"\uFEFFH")},
            {"NUL after", Utf16(std::u16string_view(u"H\0", 2))},
            {"tab", QStringLiteral("H\t")},
            {"newline", QStringLiteral("H\n")},
            {"carriage return", QStringLiteral("\rH")},
            {"escape", QStringLiteral("\x1bH")},
            {"lone high surrogate", Utf16(u"\xD800H")},
            {"lone low surrogate", Utf16(u"H\xDC00")},
            {"mathematical bold H", Utf16(u"\U0001D407")},
            {"lower case", QStringLiteral("h")},
            {"the name", QStringLiteral("υδρογόνο")},
        };
        // Kinds 1 and 3 are the windows where the symbol is typed, so each case gives two rows.
        for (int kind : {1, 3})
            for (const auto& [name, text] : cases)
                QTest::addRow("%s %s", kind == 1 ? "Form2" : "Form5", name) << kind << text;
    }
    void pastedLookalikesAreWrong() {
        QFETCH(int, kind);
        QFETCH(QString, pasted);
        ExerciseWindow* window = Open(kind);
        QVERIFY(window);
        PUPIL(Paste(window, pasted));
        PUPIL(PupilSession::Press(window));
        QCOMPARE(window->Wrong(), qint16(1));
        QCOMPARE(window->Correct(), qint16(0));
        // A wrong answer leaves question 1 in place, which is why "H" can still be the right
        // answer further down.
        QCOMPARE(PupilSession::QuestionOnScreen(window), 1);
        QCOMPARE(PupilSession::LabelText(window, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
        QCOMPARE(Find<QLineEdit>(window, "Text1")->text(), pasted);
        QVERIFY(!PupilSession::TimerArmed(window));
        // The symbol itself is still right afterwards.
        PUPIL(Paste(window, QStringLiteral("H")));
        PUPIL(PupilSession::Press(window));
        QCOMPARE(window->Correct(), qint16(1));
    }

    void megabytePasteIsJustWrong_data() { AddTypedKinds(); }
    // The text is 1 + 1048576 letters H, so it starts with the right symbol and a comparison of
    // the beginning alone would accept it. QLineEdit holds 32767 characters by default; Paste()
    // fails here unless the box allows more.
    void megabytePasteIsJustWrong() {
        QFETCH(int, kind);
        ExerciseWindow* window = Open(kind);
        const QString huge = QStringLiteral("H") + QString(1 << 20, u'H');
        PUPIL(Paste(window, huge));
        PUPIL(PupilSession::Press(window));
        QCOMPARE(window->Wrong(), qint16(1));
        QCOMPARE(Find<QLineEdit>(window, "Text1")->text().size(), huge.size());
    }

    void generatedTextsAreRightOnlyWhenExactlyTheSymbol_data() { AddTypedKinds(); }
    void generatedTextsAreRightOnlyWhenExactlyTheSymbol() {
        // A fixed seed keeps a failure reproducible; the row name and index say which text.
        QFETCH(int, kind);
        ExerciseWindow* window = Open(kind);
        // No piece is empty, so only a single "H" piece makes the right answer: one draw in 4 × 19
        // = 76, or about 26 of the 2000 texts. The two surrogates can also meet and form a valid
        // pair.
        const std::u16string_view pieces[] = {
            u"H",
            u"h",
            u"e",
            u" ",
            u"\u0397",
            u"\u041D",
            u"\u0301",
            u"\u200B",
            u"\u200F",
            u"\uFEFF",
            std::u16string_view(u"\0", 1),
            u"\t",
            u"\n",
            u"\xD800",
            u"\xDC00",
            u"\U0001F600",
            u"Ο",
            u"O",
            u"Σ",
        };
        // The standard fixes the output of mt19937 but not that of uniform_int_distribution, so
        // another standard library may build other texts from the same seed.
        std::mt19937 random(20261222u);
        std::uniform_int_distribution<int> length(0, 3), piece(0, int(std::size(pieces)) - 1);
        qint16 right = 0, wrong = 0;
        for (int i = 0; i < 2000; ++i) {
            QString text;
            // The length is drawn once, when the loop starts; 0 leaves the text empty, which must
            // count as wrong.
            for (int n = length(random); n > 0; --n)
                text += Utf16(pieces[piece(random)]);
            const bool expected = text == QLatin1String("H");
            PUPIL(Paste(window, text));
            // The expected verdict holds for question 1 only, so the question is checked before
            // the answer is given.
            const int question = PupilSession::QuestionOnScreen(window);
            QVERIFY2(question == 1, qPrintable(QString::number(i)));
            PUPIL(PupilSession::Press(window));
            expected ? ++right : ++wrong;
            // Comparing both running totals after each text also catches an answer counted twice
            // or on the wrong side.
            QVERIFY2(window->Correct() == right && window->Wrong() == wrong,
                     qPrintable(QStringLiteral("text %1").arg(i)));
            if (expected) {
                // Back to question 1 for the next text: reopen the window afresh.
                window->close();
                RunDeferredDeletes();
                // The new window counts from zero, so both expected totals start again with it.
                window = Open(kind);
                right = 0;
                wrong = 0;
            }
        }
    }

private:
    // Kind 3 draws its questions at random and must be started first. The draw is queued before
    // the press that uses it, so that question 1 comes up as in kind 1. Returns null if the window
    // does not open or the start fails.
    ExerciseWindow* Open(int kind) {
        ExerciseWindow* window = session->Open(kind);
        if (window && kind == 3) {
            session->randomValues = {Draws(1)}; // "H"
            if (!PupilSession::Press(window))
                return nullptr;
        }
        return window;
    }

    std::unique_ptr<PupilSession> session;
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
