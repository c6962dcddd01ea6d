// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"
#include "Scoring.h"

#include <QTest>
#include <array>
#include <limits>

// Checks the arithmetic behind marks, restarts and random question choice, then the generator that
// feeds that choice. Each table-driven test takes its rows from the slot of the same name ending
// in _data, and fetches them by column name and exact type, so both halves must change together.
// The last two slots use real RandomSource objects: floats from Next go through DrawnIndexFor, and
// NamesAQuestion decides whether to keep the index or draw again. No state passes between the
// tests.
class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void successPercent_data() {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("percent");
        // The expected mark is 100 * (questions - wrong) / questions, rounded: 4 wrong of 35 gives
        // 88.57, so 89. More wrong answers than questions take it below zero.
        QTest::newRow("lesson 0") << 0 << 35 << 100;
        QTest::newRow("lesson 1") << 1 << 35 << 97;
        QTest::newRow("lesson 4") << 4 << 35 << 89;
        QTest::newRow("lesson 5") << 5 << 35 << 86;
        QTest::newRow("lesson 12") << 12 << 35 << 66;
        QTest::newRow("lesson 35") << 35 << 35 << 0;
        QTest::newRow("lesson 50") << 50 << 35 << -43;
        QTest::newRow("test 1") << 1 << 15 << 93;
        QTest::newRow("test 2") << 2 << 15 << 87;
        QTest::newRow("test 3") << 3 << 15 << 80;
        QTest::newRow("test 5") << 5 << 15 << 67;
        QTest::newRow("test 15") << 15 << 15 << 0;
        QTest::newRow("test 16") << 16 << 15 << -7;
        QTest::newRow("test 30") << 30 << 15 << -100;
        // Exact halves go to the even neighbour: 87.5 -> 88, 62.5 -> 62, -12.5 -> -12.
        QTest::newRow("half up to even") << 1 << 8 << 88;
        QTest::newRow("half down to even") << 3 << 8 << 62;
        QTest::newRow("negative half") << 9 << 8 << -12;
        // 100 * (15 - 32767) / 15 is about -218,347, far outside qint16, so the result must stop
        // at -32768 and not wrap round.
        QTest::newRow("clamped below") << 32767 << 15 << -32768;
        // Zero questions would mean a division by zero; the agreed answer is 0, not 100.
        QTest::newRow("no questions") << 0 << 0 << 0;
    }
    void successPercent() {
        QFETCH(int, wrong);
        QFETCH(int, questions);
        QFETCH(int, percent);
        QCOMPARE(int(Scoring::SuccessPercent(qint16(wrong), qint16(questions))), percent);
    }

    void incrementStopsAtTheTop() {
        QCOMPARE(Scoring::Increment(0), qint16(1));
        QCOMPARE(Scoring::Increment(32766), qint16(32767));
        // Wrapping to -32768 here would turn a huge count into a negative one, and a negative
        // wrong count would push the percentage above 100.
        QCOMPARE(Scoring::Increment(32767), qint16(32767));
    }

    void checkpoints_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("restart");
        // Each pair of rows straddles a limit: 4 wrong may go on to question 11, 5 may not.
        QTest::newRow("11 at 4") << 11 << 4 << false;
        QTest::newRow("11 at 5") << 11 << 5 << true;
        QTest::newRow("21 at 8") << 21 << 8 << false;
        QTest::newRow("21 at 9") << 21 << 9 << true;
        QTest::newRow("31 at 12") << 31 << 12 << false;
        QTest::newRow("31 at 13") << 31 << 13 << true;
        // Even 100 wrong answers force no restart here, which pins the check to questions 11, 21
        // and 31 alone.
        QTest::newRow("10 has none") << 10 << 100 << false;
        QTest::newRow("12 has none") << 12 << 100 << false;
        QTest::newRow("32 has none") << 32 << 100 << false;
    }
    void checkpoints() {
        QFETCH(int, question);
        QFETCH(int, wrong);
        QFETCH(bool, restart);
        QCOMPARE(Scoring::MustRestartBefore(question, qint16(wrong)), restart);
    }

    void drawnIndex_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("question");
        QTest::newRow("zero draws again") << 0.0f << 0 << false;
        QTest::newRow("just under 1/36") << std::nextafter(1.0f / 36.0f, 0.0f) << 0 << false;
        // The added 1e-7 outweighs float rounding near 1/36, so 36 times the value lands just
        // above 1.
        QTest::newRow("1/36 is question 1") << float(1.0 / 36.0 + 1e-7) << 1 << true;
        // 36 times the value is 9.5; cutting off the fraction gives 9, where rounding would give
        // 10.
        QTest::newRow("middle of 9") << 9.5f / 36.0f << 9 << true;
        QTest::newRow("largest below one") << std::nextafter(1.0f, 0.0f) << 35 << true;
        QTest::newRow("one draws again") << 1.0f << 36 << false;
        // Converting NaN to an integer is undefined in C++, so it needs a result of its own, and
        // one that names no question.
        QTest::newRow("NaN draws again") << std::numeric_limits<float>::quiet_NaN() << -1 << false;
    }
    void drawnIndex() {
        QFETCH(float, value);
        QFETCH(int, index);
        QFETCH(bool, question);
        const qint16 drawn = Scoring::DrawnIndexFor(value);
        QCOMPARE(int(drawn), index);
        QCOMPARE(Scoring::NamesAQuestion(drawn), question);
    }

    void realSourceIsUniformOverTheQuestions() {
        // 350,000 draws from a fixed seed: each question is expected 10,000 times. The
        // chi-square statistic with 34 degrees of freedom stays below 65.25 at the 0.001 level.
        RandomSource source;
        source.Seed(20261222u);
        // Slots match question numbers directly, so slot 0 must stay empty; an accepted index of
        // 36 would write past the end.
        std::array<int, 36> counts{};
        int outside = 0;
        for (int draw = 0; draw < 350000; ++draw) {
            qint16 index;
            do {
                const float value = source.Next();
                // The negated form also counts NaN, for which both comparisons are false.
                if (!(value >= 0.0f && value < 1.0f))
                    ++outside;
                index = Scoring::DrawnIndexFor(value);
            } while (!Scoring::NamesAQuestion(index));
            ++counts[std::size_t(index)];
        }
        QCOMPARE(outside, 0);
        QCOMPARE(counts[0], 0);
        double chiSquare = 0;
        for (int k = 1; k <= 35; ++k) {
            // Names the question that never came up, which the single chi-square figure could not.
            QVERIFY2(counts[std::size_t(k)] > 0, qPrintable(QString::number(k)));
            const double difference = counts[std::size_t(k)] - 10000.0;
            // A question drawn 10,100 times adds 100 * 100 / 10,000 = 1.
            chiSquare += difference * difference / 10000.0;
        }
        QVERIFY2(chiSquare < 65.25, qPrintable(QString::number(chiSquare)));
    }

    void reseedingChangesTheSequence() {
        RandomSource a, b;
        a.Seed(1);
        b.Seed(2);
        // The second pair is drawn only if the first is equal, so one chance match between the
        // seeds does not fail the test.
        QVERIFY(a.Next() != b.Next() || a.Next() != b.Next());
        a.Seed(7);
        const float first = a.Next();
        // One value has been drawn since the last seeding, so this passes only if Seed restarts
        // the sequence from its beginning.
        a.Seed(7);
        QCOMPARE(a.Next(), first);
    }
};

QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"
