// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestionBank.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Checks the question bank's content in three ways: properties that hold for every question, the
// few places where wording or candidates vary by exercise kind, and complete rows for selected
// questions written out as literals. The _data slots build tables of question numbers, kinds and
// expected values, and their namesakes look the same question up in the bank and compare. Question
// numbers and right positions count from 1, while candidate arrays are indexed from 0. The tests
// keep no state between them, so a row can be run alone.
constexpr std::array AllKinds{ExerciseKind::MultipleChoiceLesson, ExerciseKind::SymbolLesson,
                              ExerciseKind::MultipleChoiceTest, ExerciseKind::SymbolTest};
// Each CandidatesFor call in these tests uses one of these two kinds.
constexpr std::array ChoiceKinds{ExerciseKind::MultipleChoiceLesson,
                                 ExerciseKind::MultipleChoiceTest};

// Written as an escape because the glyph looks just like the Latin O, and the tests depend on
// telling the two apart.
constexpr char16_t GreekCapitalOmicron = u'\u039F';

// Accepts ASCII letters only. QChar::isLetter would also let Greek letters through, and with them
// the omicron that must be told from O.
bool IsLatinLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The table column holds a QStringList, so the array is converted to let QCOMPARE work on two
// lists and report the first index that differs.
QStringList ToList(const std::array<QString, 6>& captions) {
    return QStringList(captions.begin(), captions.end());
}

// One row per question, named q01, q02 and so on, so that a failure names its question and the
// remaining rows still run.
void AddQuestionRows() {
    QTest::addColumn<int>("number");
    for (int n = 1; n <= QuestionBank::Count; ++n)
        QTest::addRow("q%02d", n) << n;
}

} // namespace

class TestQuestionBank : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its table by the _data suffix alone, so the two names must be
    // changed together.
    void everyQuestion_data() { AddQuestionRows(); }
    void everyQuestion();
    void kindsAgreeOutsideTheVariants_data() { AddQuestionRows(); }
    void kindsAgreeOutsideTheVariants();
    void lookAlikesStayDistinct();
    void questions16And17DifferOnlyInRightPosition();
    void exactlyFiveNamesBeginInLowerCase();

    void prompt_data();
    void prompt();
    void fourthCandidateOfQuestion10_data();
    void fourthCandidateOfQuestion10();
    void rightAnswerText_data();
    void rightAnswerText();

    void rowMatchesTheTable_data();
    void rowMatchesTheTable();
};

void TestQuestionBank::everyQuestion() {
    QFETCH(int, number);
    const Question& question = QuestionBank::At(number);

    QCOMPARE(question.Number, number);
    QCOMPARE(QuestionBank::RightPositionOf(number), question.RightPosition);
    // QVERIFY leaves the function on failure, so a position outside 1 to 6 never reaches the array
    // index below.
    QVERIFY(question.RightPosition >= 1 && question.RightPosition <= 6);

    const QString symbol = QuestionBank::SymbolOf(number);
    // The length is checked before the letters because all_of is true for an empty string.
    QVERIFY2(symbol.size() == 1 || symbol.size() == 2, qPrintable(symbol));
    QVERIFY2(std::ranges::all_of(symbol, IsLatinLetter), qPrintable(symbol));

    for (ExerciseKind kind : ChoiceKinds) {
        const std::array<QString, 6> candidates = QuestionBank::CandidatesFor(number, kind);
        // Positions count from 1 and the array from 0: for question 16 the position is 4, so
        // candidates[3] must be Ag.
        QCOMPARE(candidates[static_cast<std::size_t>(question.RightPosition - 1)], symbol);
        // A set drops duplicates, so six entries mean six different candidates, and the right
        // symbol sits in one slot only.
        QCOMPARE(QSet<QString>(candidates.begin(), candidates.end()).size(), 6);

        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const QString& candidate = candidates[i];
            QVERIFY(!candidate.isEmpty());
            // The sixth candidate of questions 7 and 8 is the Greek omicron, which the
            // Latin-letter check would reject, so that slot is compared exactly.
            const bool omicronSlot = (number == 7 || number == 8) && i == 5;
            if (omicronSlot)
                QCOMPARE(candidate, QString(QChar(GreekCapitalOmicron)));
            else
                QVERIFY2(std::ranges::all_of(candidate, IsLatinLetter), qPrintable(candidate));
        }
    }

    // Names are precomposed monotonic Greek, so a decomposed accent or a Latin look-alike
    // letter would show up here.
    const QString name = QString::fromUtf8(question.ElementName);
    // Without this an empty name would pass both the normalization and the range check.
    QVERIFY(!name.isEmpty());
    // Composing a name that is already composed changes nothing. An alpha followed by U+0301 would
    // become the single U+03AC and so differ from the stored name.
    QCOMPARE(name.normalized(QString::NormalizationForm_C), name);
    // The range is the Greek and Coptic block. It also shuts out spaces, combining accents and the
    // polytonic letters from U+1F00 on.
    for (QChar c : name)
        QVERIFY2(c.unicode() >= 0x0370 && c.unicode() <= 0x03FF, qPrintable(name));
}

void TestQuestionBank::kindsAgreeOutsideTheVariants() {
    QFETCH(int, number);
    // The symbol test serves as the reference because its prompt contains the stored name
    // unchanged even for question 1, whose lesson prompts inflect it.
    const QString prompt = QuestionBank::PromptFor(number, ExerciseKind::SymbolTest);
    const QString name = QString::fromUtf8(QuestionBank::At(number).ElementName);
    QCOMPARE(prompt, u"Το σύμβολο του στοιχείου "_s + name + u" είναι:"_s);

    // The numbers skipped below are those that vary by kind, and each has its own table: question
    // 1 in prompt, 2, 3 and 18 in rightAnswerText, 10 in fourthCandidateOfQuestion10. A new
    // variant needs both an exemption here and rows there.
    for (ExerciseKind kind : AllKinds) {
        if (number != 1)
            QCOMPARE(QuestionBank::PromptFor(number, kind), prompt);
        if (number != 2 && number != 3 && number != 18)
            QCOMPARE(QuestionBank::RightAnswerTextFor(number, kind), u"σωστά"_s);
    }
    if (number != 10)
        QCOMPARE(QuestionBank::CandidatesFor(number, ExerciseKind::MultipleChoiceTest),
                 QuestionBank::CandidatesFor(number, ExerciseKind::MultipleChoiceLesson));
}

void TestQuestionBank::lookAlikesStayDistinct() {
    const auto lesson = ExerciseKind::MultipleChoiceLesson;
    for (int number : {7, 8}) {
        const QString sixth = QuestionBank::CandidatesFor(number, lesson)[5];
        QCOMPARE(sixth.size(), 1);
        QCOMPARE(sixth.at(0).unicode(), char16_t(0x039F));
        // QString compares code units, so U+039F and the Latin O differ although they look alike
        // on screen.
        QVERIFY(sixth != QuestionBank::SymbolOf(4));
    }
    // The real oxygen symbol and the wrong "O" of question 30 are the Latin letter.
    QCOMPARE(QuestionBank::SymbolOf(4), u"O"_s);
    QCOMPARE(QuestionBank::CandidatesFor(4, lesson)[5], u"O"_s);
    QCOMPARE(QuestionBank::CandidatesFor(30, lesson)[0], u"O"_s);

    const QString lowerS = QuestionBank::CandidatesFor(22, lesson)[1];
    QCOMPARE(lowerS, u"s"_s);
    // The comparison is case-sensitive: the lower-case s offered in question 22 must not turn into
    // the symbol of question 10.
    QVERIFY(lowerS != QuestionBank::SymbolOf(10));
    QCOMPARE(QuestionBank::SymbolOf(10), u"S"_s);
}

// The two questions offer the same six candidates, so only the position tells them apart. Together
// with everyQuestion this puts Ag in the fourth slot and Ar in the first.
void TestQuestionBank::questions16And17DifferOnlyInRightPosition() {
    for (ExerciseKind kind : ChoiceKinds)
        QCOMPARE(QuestionBank::CandidatesFor(16, kind), QuestionBank::CandidatesFor(17, kind));
    QCOMPARE(QuestionBank::RightPositionOf(16), 4);
    QCOMPARE(QuestionBank::RightPositionOf(17), 1);
    QCOMPARE(QuestionBank::SymbolOf(16), u"Ag"_s);
    QCOMPARE(QuestionBank::SymbolOf(17), u"Ar"_s);
}

void TestQuestionBank::exactlyFiveNamesBeginInLowerCase() {
    QList<int> lowerCase;
    // Numbers are visited in ascending order, so the collected list can be compared directly,
    // order included. Reading at(0) relies on a non-empty name, which everyQuestion checks.
    for (int n = 1; n <= QuestionBank::Count; ++n)
        if (QString::fromUtf8(QuestionBank::At(n).ElementName).at(0).isLower())
            lowerCase << n;
    QCOMPARE(lowerCase, (QList<int>{1, 4, 5, 10, 23}));
}

void TestQuestionBank::prompt_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<ExerciseKind>("kind");
    QTest::addColumn<QString>("expected");

    const QString hydrogenLesson = u"Το σύμβολο του στοιχείου υδρογόνου είναι:"_s;
    // Differs from the lesson text by one letter: the lessons use the genitive ending, the tests
    // the name as stored.
    const QString hydrogenTest = u"Το σύμβολο του στοιχείου υδρογόνο είναι:"_s;
    const QString arsenic = u"Το σύμβολο του στοιχείου Αρσενικό είναι:"_s;
    const QString sodium = u"Το σύμβολο του στοιχείου Νάτριο είναι:"_s;

    QTest::newRow("q1 multiple-choice lesson")
        << 1 << ExerciseKind::MultipleChoiceLesson << hydrogenLesson;
    QTest::newRow("q1 symbol lesson") << 1 << ExerciseKind::SymbolLesson << hydrogenLesson;
    QTest::newRow("q1 multiple-choice test")
        << 1 << ExerciseKind::MultipleChoiceTest << hydrogenTest;
    QTest::newRow("q1 symbol test") << 1 << ExerciseKind::SymbolTest << hydrogenTest;
    QTest::newRow("q9 multiple-choice lesson") << 9 << ExerciseKind::MultipleChoiceLesson << sodium;
    QTest::newRow("q9 symbol test") << 9 << ExerciseKind::SymbolTest << sodium;
    QTest::newRow("q22 multiple-choice lesson")
        << 22 << ExerciseKind::MultipleChoiceLesson << arsenic;
    QTest::newRow("q22 symbol lesson") << 22 << ExerciseKind::SymbolLesson << arsenic;
    QTest::newRow("q22 multiple-choice test") << 22 << ExerciseKind::MultipleChoiceTest << arsenic;
    QTest::newRow("q22 symbol test") << 22 << ExerciseKind::SymbolTest << arsenic;
}

void TestQuestionBank::prompt() {
    QFETCH(int, number);
    QFETCH(ExerciseKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(QuestionBank::PromptFor(number, kind), expected);
}

void TestQuestionBank::fourthCandidateOfQuestion10_data() {
    QTest::addColumn<ExerciseKind>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("multiple-choice lesson") << ExerciseKind::MultipleChoiceLesson << u"Zn"_s;
    QTest::newRow("multiple-choice test") << ExerciseKind::MultipleChoiceTest << u"Sn"_s;
}

// Only the wrong fourth candidate changes with the kind; the right answer stays S in the second
// slot for both.
void TestQuestionBank::fourthCandidateOfQuestion10() {
    QFETCH(ExerciseKind, kind);
    QFETCH(QString, expected);
    const std::array<QString, 6> candidates = QuestionBank::CandidatesFor(10, kind);
    QCOMPARE(candidates[3], expected);
    QCOMPARE(QuestionBank::RightPositionOf(10), 2);
    QCOMPARE(candidates[1], u"S"_s);
}

void TestQuestionBank::rightAnswerText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<ExerciseKind>("kind");
    QTest::addColumn<QString>("expected");
    // The length is stated apart from the text so that the padding is pinned by a number: one
    // space, five letters and two spaces make 8. If the literal and the bank lost a space
    // together, this column would still catch it.
    QTest::addColumn<int>("length");

    const QString capital = u"Σωστά"_s;
    const QString plain = u"σωστά"_s;
    const QString padded = u" σωστά  "_s;

    QTest::newRow("q2 multiple-choice lesson")
        << 2 << ExerciseKind::MultipleChoiceLesson << capital << 5;
    // For questions 2, 3 and 18 the symbol lesson alone keeps the plain wording; the other three
    // kinds share the variant.
    QTest::newRow("q2 symbol lesson") << 2 << ExerciseKind::SymbolLesson << plain << 5;
    QTest::newRow("q2 multiple-choice test")
        << 2 << ExerciseKind::MultipleChoiceTest << capital << 5;
    QTest::newRow("q2 symbol test") << 2 << ExerciseKind::SymbolTest << capital << 5;
    QTest::newRow("q3 multiple-choice lesson")
        << 3 << ExerciseKind::MultipleChoiceLesson << capital << 5;
    QTest::newRow("q3 symbol lesson") << 3 << ExerciseKind::SymbolLesson << plain << 5;
    QTest::newRow("q3 multiple-choice test")
        << 3 << ExerciseKind::MultipleChoiceTest << capital << 5;
    QTest::newRow("q3 symbol test") << 3 << ExerciseKind::SymbolTest << capital << 5;
    QTest::newRow("q18 multiple-choice lesson")
        << 18 << ExerciseKind::MultipleChoiceLesson << padded << 8;
    QTest::newRow("q18 symbol lesson") << 18 << ExerciseKind::SymbolLesson << plain << 5;
    QTest::newRow("q18 multiple-choice test")
        << 18 << ExerciseKind::MultipleChoiceTest << padded << 8;
    QTest::newRow("q18 symbol test") << 18 << ExerciseKind::SymbolTest << padded << 8;
    // The last four rows are ordinary questions, one for each kind, to show that the variants do
    // not spread.
    QTest::newRow("q1 multiple-choice lesson")
        << 1 << ExerciseKind::MultipleChoiceLesson << plain << 5;
    QTest::newRow("q4 symbol lesson") << 4 << ExerciseKind::SymbolLesson << plain << 5;
    QTest::newRow("q17 multiple-choice test")
        << 17 << ExerciseKind::MultipleChoiceTest << plain << 5;
    QTest::newRow("q35 symbol test") << 35 << ExerciseKind::SymbolTest << plain << 5;
}

void TestQuestionBank::rightAnswerText() {
    QFETCH(int, number);
    QFETCH(ExerciseKind, kind);
    QFETCH(QString, expected);
    QFETCH(int, length);
    const QString text = QuestionBank::RightAnswerTextFor(number, kind);
    QCOMPARE(text, expected);
    // Counted in characters, not UTF-8 bytes.
    QCOMPARE(text.size(), length);
}

// Expected values are literals rather than lookups, so a bank entry that is wrong yet consistent
// with itself is still caught here, which everyQuestion could not do. Between them the rows place
// the right answer in each of the six positions.
void TestQuestionBank::rowMatchesTheTable_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("rightPosition");

    // The braces matter: with round brackets around the constant this line would declare a
    // function instead of a string.
    const QString omicron(QChar{GreekCapitalOmicron});

    QTest::newRow("q1 hydrogen") << 1 << u"υδρογόνο"_s << u"H"_s
                                 << QStringList{u"He"_s, u"H"_s, u"Hg"_s, u"I"_s, u"N"_s, u"Y"_s}
                                 << 2;
    QTest::newRow("q3 iodine") << 3 << u"Ιώδιο"_s << u"I"_s
                               << QStringList{u"He"_s, u"H"_s, u"Yt"_s, u"I"_s, u"Y"_s, u"C"_s}
                               << 4;
    QTest::newRow("q7 carbon") << 7 << u"Άνθρακας"_s << u"C"_s
                               << QStringList{u"C"_s, u"Ar"_s, u"Au"_s, u"Cu"_s, u"N"_s, omicron}
                               << 1;
    QTest::newRow("q8 nitrogen") << 8 << u"Άζωτο"_s << u"N"_s
                                 << QStringList{u"As"_s, u"H"_s, u"C"_s, u"Al"_s, u"N"_s, omicron}
                                 << 5;
    QTest::newRow("q12 iron") << 12 << u"Σίδηρος"_s << u"Fe"_s
                              << QStringList{u"Zn"_s, u"S"_s, u"Ce"_s, u"Sn"_s, u"Mg"_s, u"Fe"_s}
                              << 6;
    QTest::newRow("q19 manganese")
        << 19 << u"Μαγγάνιο"_s << u"Mn"_s
        << QStringList{u"Pb"_s, u"Mn"_s, u"Mg"_s, u"Au"_s, u"Zn"_s, u"Hg"_s} << 2;
    QTest::newRow("q22 arsenic") << 22 << u"Αρσενικό"_s << u"As"_s
                                 << QStringList{u"Ar"_s, u"s"_s, u"Sn"_s, u"Ag"_s, u"As"_s, u"Sr"_s}
                                 << 5;
    // Wrong candidates need not be real symbols. Sd names no element, and the row holds the
    // spelling exactly as offered.
    QTest::newRow("q25 tin") << 25 << u"Κασσίτερος"_s << u"Sn"_s
                             << QStringList{u"Mg"_s, u"Cr"_s, u"Sn"_s, u"Sd"_s, u"Zn"_s, u"Hg"_s}
                             << 3;
    QTest::newRow("q27 platinum") << 27 << u"Λευκόχρυσος"_s << u"Pt"_s
                                  << QStringList{u"Li"_s, u"Au"_s, u"Cu"_s,
                                                 u"Ag"_s, u"Pb"_s, u"Pt"_s}
                                  << 6;
    QTest::newRow("q31 silicon") << 31 << u"Πυρίτιο"_s << u"Si"_s
                                 << QStringList{u"Se"_s, u"P"_s, u"Pb"_s, u"Pd"_s, u"Si"_s, u"S"_s}
                                 << 5;
    QTest::newRow("q35 xenon") << 35 << u"Ξένο"_s << u"Xe"_s
                               << QStringList{u"Se"_s, u"Xe"_s, u"Ar"_s, u"Cl"_s, u"C"_s, u"Ca"_s}
                               << 2;
}

void TestQuestionBank::rowMatchesTheTable() {
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QFETCH(QStringList, candidates);
    QFETCH(int, rightPosition);

    QCOMPARE(QString::fromUtf8(QuestionBank::At(number).ElementName), name);
    QCOMPARE(QuestionBank::SymbolOf(number), symbol);
    QCOMPARE(QuestionBank::RightPositionOf(number), rightPosition);
    // One candidate list is expected for both kinds, so question 10, whose fourth candidate
    // varies, cannot be given a row without a column for the kind.
    for (ExerciseKind kind : ChoiceKinds)
        QCOMPARE(ToList(QuestionBank::CandidatesFor(number, kind)), candidates);
}

// No application object is created, since these tests handle only strings and numbers and need
// neither windows nor an event loop.
QTEST_APPLESS_MAIN(TestQuestionBank)
#include "tst_questionbank.moc"
