// The shared text shortener against the rule it stands for: drop the last
// character until the rest followed by the mark fits.
#include "controls/TextElision.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace {

QString oneCharacterAtATime(const QString &text, const QFontMetrics &metrics, int width, const QString &mark)
{
    QString result = text;
    if (metrics.horizontalAdvance(result) <= width)
        return result;
    do {
        result.chop(1);
    } while (!result.isEmpty() && metrics.horizontalAdvance(result + mark) > width);
    return result + mark;
}

} // namespace

TEST(TextElisionTest, SearchOverTheLengthAgreesWithDroppingOneCharacterAtATime)
{
    const QFontMetrics metrics{QFont()};
    const QStringList texts = {
        QString(),
        QStringLiteral("W"),
        QStringLiteral("Cutoff"),
        QStringLiteral("Filter Envelope Amount"),
        QStringLiteral("iiiiiiiiWWWWWWWWiiiiiiiiWWWWWWWW"),
        QStringLiteral("Oscillator 2 Fine Tune (cents) with a long parameter name for the host, ")
            + QStringLiteral("repeated until it is about one hundred and twenty characters long"),
        QStringLiteral("Mix  ..  ,,  ::  mm  MM  ##"),
    };
    for (const QString &mark : {QString(QChar(0xFB02)), QStringLiteral("..."), QString()}) {
        for (const QString &text : texts) {
            const int full = metrics.horizontalAdvance(text);
            for (int width : {-1, 0, 1, 5, 12, 30, 57, 100, full / 2, full - 1, full, full + 10}) {
                EXPECT_EQ(elidedToWidth(text, metrics, width, mark),
                          oneCharacterAtATime(text, metrics, width, mark))
                    << qPrintable(text) << " at " << width << " with mark " << qPrintable(mark);
            }
        }
    }
}
